#pragma once
// Where the UI framework gets its page layouts and sprites: "BundleRes/UI/<Page>.prefab" and
// "BundleRes/Sprites/<name>.png". UseBundles() sends both to AssetsManager (the game); by default layouts are
// read as prefab documents from the UI resource file roots (see engine/ui/ui_resources.h), and tests give
// fixture layout texts with SetLayoutSource. Loaded layouts are kept for the app's lifetime.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/scene/document.h"
#include "engine/ui/sprite.h"

namespace Common {

class UIAssets : public engine::Singleton<UIAssets> {
 public:
  // Returns a layout's document text by path, or nullopt when there is none.
  using LayoutSource = std::function<std::optional<std::string>(const std::string& path)>;

  void SetLayoutSource(LayoutSource source);
  // Layouts and sprites from the asset bundles through AssetsManager (registers the sprite asset kinds).
  void UseBundles();
  // The template of a layout; null when it is missing or broken (a broken one logs its parse error).
  std::shared_ptr<engine::Prefab> LoadLayout(const std::string& path);
  std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path);

 private:
  LayoutSource source_;
  bool bundles_ = false;
  std::map<std::string, std::shared_ptr<engine::Prefab>> layouts_;
};

}  // namespace Common
