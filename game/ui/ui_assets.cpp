// Page layouts and sprites for the UI framework.
#include "game/ui/ui_assets.h"

#include "engine/platform/log.h"
#include "engine/ui/ui_resources.h"

namespace Common {

void UIAssets::SetLayoutSource(LayoutSource source) {
  source_ = std::move(source);
  layouts_.clear();
}

std::shared_ptr<engine::Prefab> UIAssets::LoadLayout(const std::string& path) {
  if (auto it = layouts_.find(path); it != layouts_.end()) return it->second;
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
