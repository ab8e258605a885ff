#pragma once
// Where the UI gets its sprites, textures and fonts. Layouts name them by path ("BundleRes/Sprites/x.png");
// loaders turn a path into the object. The game points the loaders at its asset bundles; by default they
// read files below the file roots (sprites with their "<name>.sprite" sidecar). Results are cached by path;
// a path that fails is logged once and gives null.
//
// Fonts are chains of font files: the default font ("") is the chain set with SetDefaultFonts (say a Latin
// face, then a CJK face), and a font named by path is that file with the default chain behind it, so every
// label finds a glyph for every character some face has. Nothing is read from the system's font folders.
//
// Sprites and textures made in code (a downloaded avatar) get a key of their own ("#sprite:3") through
// KeyFor, so copies of an element that shows one keep showing it while anything holds the object.
//
// One instance per app (torn down with it). Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite.h"

namespace engine {

class UIResources : public Singleton<UIResources> {
 public:
  using SpriteLoader = std::function<std::shared_ptr<Sprite>(const std::string& path)>;
  using TextureLoader = std::function<std::shared_ptr<Texture>(const std::string& path)>;
  // A font file's bytes by path, shared (null when there is no such file).
  using FontLoader = std::function<FontBytes(const std::string& path)>;

  UIResources();

  // Replace the loaders (the game sends them to its bundles). A null loader restores the file default.
  void SetSpriteLoader(SpriteLoader loader);
  void SetTextureLoader(TextureLoader loader);
  void SetFontLoader(FontLoader loader);
  // The font files of the default chain, first choice first ("name.ttc#1" picks a face of a collection).
  // Fonts already made keep their chain.
  void SetDefaultFonts(std::vector<std::string> paths);
  const std::vector<std::string>& defaultFonts() const { return defaultFonts_; }
  // Folders the default loaders read from, in order (default: the app's content folder).
  void SetFileRoots(std::vector<std::filesystem::path> roots);

  std::shared_ptr<Sprite> LoadSprite(const std::string& path);
  std::shared_ptr<Texture> LoadTexture(const std::string& path);
  // "" is the default font.
  std::shared_ptr<Font> LoadFont(const std::string& path = "");
  // Every font loaded so far (the UI uploads their atlases once per frame).
  std::vector<std::shared_ptr<Font>> fonts() const;

  // The path of an object, or a fresh key for one made in code.
  std::string KeyFor(const std::shared_ptr<Sprite>& sprite);
  std::string KeyFor(const std::shared_ptr<Texture>& texture);

  // A 1 x 1 white texture: what an image without a sprite draws with.
  const std::shared_ptr<Texture>& whiteTexture();

  // Reads a file below the file roots; nullopt if no root has it.
  std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) const;

 private:
  std::shared_ptr<Sprite> LoadSpriteFromFiles(const std::string& path);
  // A face of the chain by path (with its "#face" suffix), read once; nullopt (logged once) if missing.
  std::optional<FontFace> LoadFace(const std::string& path);

  SpriteLoader spriteLoader_;
  TextureLoader textureLoader_;
  FontLoader fontLoader_;
  std::vector<std::string> defaultFonts_;
  std::map<std::string, FontBytes> fontFiles_;
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, std::shared_ptr<Font>> fonts_;
  std::map<std::string, std::weak_ptr<Sprite>> codeSprites_;
  std::map<std::string, std::weak_ptr<Texture>> codeTextures_;
  std::map<std::string, bool> failed_;
  std::shared_ptr<Texture> white_;
  int nextKey_ = 1;
};

}  // namespace engine
