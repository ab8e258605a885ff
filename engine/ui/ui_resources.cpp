// UI resource loaders and caches.
#include "engine/ui/ui_resources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/platform/log.h"

namespace engine {

namespace {
// Resolves paths to sprites, textures and fonts, and holds each loaded object for the life of the
// instance. A sprite or texture lookup tries the path cache, then the keys of objects made in
// code, then the record of failures, and only then a loader or the file roots. Failures of all
// three kinds share one map, kept apart by the prefixes "s:", "t:" and "f:". KeyFor goes the other
// way, from an object to a string that the matching load method accepts.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// Without a current app there are no roots, and ReadFile finds nothing until SetFileRoots is
// called.
UIResources::UIResources() {
  if (App* app = App::TryCurrent()) roots_.push_back(app->options().contentDir);
}

void UIResources::SetSpriteLoader(SpriteLoader loader) {
  spriteLoader_ = std::move(loader);
}
void UIResources::SetTextureLoader(TextureLoader loader) {
  textureLoader_ = std::move(loader);
}
void UIResources::SetFontLoader(FontLoader loader) {
  fontLoader_ = std::move(loader);
}
void UIResources::SetDefaultFonts(std::vector<std::string> paths) {
  defaultFonts_ = std::move(paths);
}
void UIResources::SetFileRoots(std::vector<std::filesystem::path> roots) {
  roots_ = std::move(roots);
}

std::optional<std::vector<uint8_t>> UIResources::ReadFile(const std::string& path) const {
  // The first root that can open the file wins, so earlier roots override later ones.
  for (const auto& root : roots_)
    if (auto bytes = ReadWholeFile(root / path)) return bytes;
  return std::nullopt;
}

std::shared_ptr<Sprite> UIResources::LoadSpriteFromFiles(const std::string& path) {
  auto image = ReadFile(path);
  if (!image) return nullptr;
  std::string sidecar;
  std::filesystem::path sidecarPath = std::filesystem::path(path).replace_extension(".sprite");
  if (auto text = ReadFile(sidecarPath.string())) sidecar.assign(text->begin(), text->end());
  auto sprite = Sprite::FromEncoded(*image, sidecar, std::filesystem::path(path).stem().string());
  // Drawn only: the pixels go once a device has them and are read from the file again if one needs them.
  if (sprite)
    sprite->texture()->SetGpuOnly([roots = roots_, path]() -> std::shared_ptr<Texture> {
      for (const auto& root : roots)
        if (auto again = ReadWholeFile(root / path)) return Texture::Decode(*again, path);
      return nullptr;
    });
  return sprite;
}

std::shared_ptr<Sprite> UIResources::LoadSprite(const std::string& path) {
  if (path.empty()) return nullptr;
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  // These entries are weak: once the last holder lets go, the key gives null without a log line or
  // a loader call.
  if (auto it = codeSprites_.find(path); it != codeSprites_.end()) return it->second.lock();
  if (failed_.count("s:" + path)) return nullptr;
  auto sprite = spriteLoader_ ? spriteLoader_(path) : LoadSpriteFromFiles(path);
  if (!sprite) {
    Log::Error(Cat("UI sprite not found: ", path));
    failed_["s:" + path] = true;
    return nullptr;
  }
  // Lets KeyFor return this path instead of making a new key.
  sprite->path = path;
  sprites_[path] = sprite;
  return sprite;
}

std::shared_ptr<Texture> UIResources::LoadTexture(const std::string& path) {
  if (path.empty()) return nullptr;
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  if (auto it = codeTextures_.find(path); it != codeTextures_.end()) return it->second.lock();
  if (failed_.count("t:" + path)) return nullptr;
  std::shared_ptr<Texture> texture;
  // A texture loader that returns null is final; files are not tried. LoadFont differs and falls
  // back to files.
  if (textureLoader_) {
    texture = textureLoader_(path);
  } else if (auto bytes = ReadFile(path)) {
    texture = Texture::Decode(*bytes, path);
  }
  if (!texture) {
    Log::Error(Cat("UI texture not found: ", path));
    failed_["t:" + path] = true;
    return nullptr;
  }
  textures_[path] = texture;
  return texture;
}

std::optional<FontFace> UIResources::LoadFace(const std::string& path) {
  FontFace face{nullptr, 0, path};
  std::string file = path;
  if (size_t hash = path.rfind('#'); hash != std::string::npos && hash + 1 < path.size()) {
    file = path.substr(0, hash);
    face.faceIndex = std::atoi(path.c_str() + hash + 1);
  }
  if (auto it = fontFiles_.find(file); it != fontFiles_.end()) {
    face.bytes = it->second;
  } else if (!failed_.count("ff:" + file)) {
    if (fontLoader_) {
      face.bytes = fontLoader_(file);
    } else {
      for (const auto& root : roots_)
        if ((face.bytes = ReadFontFile(root / file))) break;
    }
    if (face.bytes)
      fontFiles_[file] = face.bytes;
    else {
      Log::Error(Cat("UI font not found: ", file));
      failed_["ff:" + file] = true;
    }
  }
  if (!face.bytes) return std::nullopt;
  return face;
}

std::shared_ptr<Font> UIResources::LoadFont(const std::string& path) {
  if (auto it = fonts_.find(path); it != fonts_.end()) return it->second;
  if (failed_.count("f:" + path)) return path.empty() ? nullptr : LoadFont("");
  std::vector<std::string> chain;
  if (!path.empty()) chain.push_back(path);
  for (const std::string& fallback : defaultFonts_)
    if (fallback != path) chain.push_back(fallback);
  std::vector<FontFace> faces;
  for (const std::string& file : chain)
    if (auto face = LoadFace(file)) faces.push_back(std::move(*face));
  std::shared_ptr<Font> font =
      faces.empty() ? nullptr : Font::FromFaces(faces, path.empty() ? "default" : path);
  // A named font whose own file is missing or unreadable is the default font, not a chain without its first
  // choice.
  if (font && !path.empty() && font->faceName(0) != path) font = nullptr;
  if (!font) {
    if (path.empty()) Log::Error("UI: no default font (none of its files could be read)");
    failed_["f:" + path] = true;
    return path.empty() ? nullptr : LoadFont("");
  }
  fonts_[path] = font;
  return font;
}

std::vector<std::shared_ptr<Font>> UIResources::fonts() const {
  std::vector<std::shared_ptr<Font>> out;
  for (auto& [path, font] : fonts_)
    out.push_back(font);
  return out;
}

std::string UIResources::KeyFor(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite) return "";
  if (!sprite->path.empty()) return sprite->path;
  // The key is stored in the sprite itself, so asking again returns the same one. The counter is
  // shared with textures: "#sprite:1" may be followed by "#texture:2".
  sprite->path = Cat("#sprite:", nextKey_++);
  codeSprites_[sprite->path] = sprite;
  return sprite->path;
}

std::string UIResources::KeyFor(const std::shared_ptr<Texture>& texture) {
  if (!texture) return "";
  // Textures are found by comparing pointers in both maps, so the cost grows with the number of
  // entries.
  for (auto& [key, t] : textures_)
    if (t == texture) return key;
  for (auto& [key, t] : codeTextures_)
    if (t.lock() == texture) return key;
  std::string key = Cat("#texture:", nextKey_++);
  codeTextures_[key] = texture;
  return key;
}

const std::shared_ptr<Texture>& UIResources::whiteTexture() {
  if (!white_) {
    white_ = std::make_shared<Texture>(1, 1);
    white_->name = "UI white";
    white_->SetPixel(0, 0, Color::white());
    white_->Apply();
  }
  return white_;
}

}  // namespace engine
