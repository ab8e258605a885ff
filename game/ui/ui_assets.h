#pragma once
// Where the UI framework gets its page layouts, sprites and fonts: "BundleRes/UI/<Page>.prefab",
// "BundleRes/Sprites/<name>.png" and "BundleRes/Font/<face>.ttf". UseBundles() sends both to AssetsManager
// (the game); by default layouts are read as prefab documents from the UI resource file roots (see
// engine/ui/ui_resources.h), and tests give fixture layout texts with SetLayoutSource. Loaded layouts are
// kept for the app's lifetime.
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
  // Layouts, sprites and fonts from the asset bundles through AssetsManager (registers their asset kinds).
  void UseBundles();
  // Makes the game's fonts the UI's default chain: its Latin face, then its CJK face for what the Latin one
  // lacks (both cut down to the game's texts when the content is built). UseBundles does it too.
  static void UseGameFonts();
  // The template of a layout; null when it is missing or broken (a broken one logs its parse error).
  std::shared_ptr<engine::Prefab> LoadLayout(const std::string& path);
  std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path);

 private:
  LayoutSource source_;
  bool bundles_ = false;
  std::map<std::string, std::shared_ptr<engine::Prefab>> layouts_;
};

}  // namespace Common
