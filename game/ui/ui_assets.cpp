// Page layouts and sprites for the UI framework.
#include "game/ui/ui_assets.h"

#include <filesystem>

#include "engine/assets/asset_kinds.h"
#include "engine/platform/log.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_resources.h"
#include "game/content/assets_manager.h"

namespace Common {

namespace {
// A bundled picture as a sprite, decoded straight from its bundle: the pixels go once the GPU has them and
// come back from the bundle if a device needs them again.
std::shared_ptr<engine::Sprite> LoadPicture(const std::string& path) {
  std::string name = std::filesystem::path(path).stem().string();
  auto texture = AssetsManager::TakePrefetched<engine::Texture>(path);
  if (!texture)
    texture = engine::Texture::DecodeGpuOnly([path] { return AssetsManager::ReadBytes(path); }, name);
  if (!texture) return nullptr;
  texture->name = name;
  texture->SetWrapMode(engine::WrapMode::Clamp);
  auto sprite = engine::Sprite::Create(std::move(texture));
  sprite->name = std::move(name);
  return sprite;
}
}  // namespace

void UIAssets::SetLayoutSource(LayoutSource source) {
  source_ = std::move(source);
  bundles_ = false;
  layouts_.clear();
}

void UIAssets::UseGameFonts() {
  engine::UIResources::Ins().SetDefaultFonts({"BundleRes/Font/Latin.ttf", "BundleRes/Font/CJK.ttf"});
}

void UIAssets::UseBundles() {
  if (!engine::AssetKinds::Has(".prefab")) engine::RegisterPrefabAssetKind();
  engine::RegisterSpriteAssetKinds();
  engine::RegisterFontAssetKinds();
  engine::UIResources::Ins().SetFontLoader([](const std::string& path) -> engine::FontBytes {
    auto file = AssetsManager::Load<engine::FontFileAsset>(path);
    return file ? file->bytes : nullptr;
  });
  UseGameFonts();
  bundles_ = true;
  layouts_.clear();
  // A sprite is its picture plus its slice sidecar next to it; the UI kit ships one for every sprite.
  engine::UIResources::Ins().SetSpriteLoader([](const std::string& path) -> std::shared_ptr<engine::Sprite> {
    std::shared_ptr<engine::Sprite> picture = LoadPicture(path);
    if (!picture) return nullptr;
    std::string sidecar = std::filesystem::path(path).replace_extension(".sprite").string();
    auto slice = AssetsManager::Load<engine::SpriteSliceAsset>(sidecar);
    if (!slice) return picture;
    auto sprite = engine::Sprite::Create(picture->texture(), {}, slice->pivot, slice->border);
    sprite->name = picture->name;
    return sprite;
  });
  engine::UIResources::Ins().SetTextureLoader(
      [](const std::string& path) -> std::shared_ptr<engine::Texture> {
        std::shared_ptr<engine::Sprite> picture = LoadPicture(path);
        return picture ? picture->texture() : nullptr;
      });
}

std::shared_ptr<engine::Prefab> UIAssets::LoadLayout(const std::string& path) {
  if (auto it = layouts_.find(path); it != layouts_.end()) return it->second;
  if (bundles_) {
    auto prefab = AssetsManager::Load<engine::Prefab>(path);
    if (prefab) layouts_[path] = prefab;
    return prefab;
  }
  std::optional<std::string> text;
  if (source_) {
    text = source_(path);
  } else if (auto bytes = engine::UIResources::Ins().ReadFile(path)) {
    text = std::string(bytes->begin(), bytes->end());
  }
  if (!text) return nullptr;
  std::string error;
  auto prefab = engine::Prefab::FromDocument(*text, path, error);
  if (!prefab) {
    engine::Log::Error(error);
    return nullptr;
  }
  layouts_[path] = prefab;
  return prefab;
}

std::shared_ptr<engine::Sprite> UIAssets::LoadSprite(const std::string& path) {
  return engine::UIResources::Ins().LoadSprite(path);
}

}  // namespace Common
