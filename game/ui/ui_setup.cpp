// Registration of the game UI's components and installation of the UI into an app.
#include "game/ui/ui_setup.h"

#include "engine/scene/registry.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"
#include "game/ui/ui_animations.h"
#include "game/ui/ui_assets.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_resources_glue.h"
#include "game/ui/ui_test_page.h"
#include "game/ui/web_download.h"

namespace Common {

std::shared_ptr<engine::Sprite> LoadUISprite(const std::string& path) {
  return UIAssets::Ins().LoadSprite(path);
}

// Called by both InstallGameUI overloads and again by UIPage::Instance() for each new root, so it
// runs more than once in an app. Item classes passed to InitView register themselves there if they
// are not listed here.
void RegisterGameUIComponents() {
  engine::UISystem::RegisterComponents();
  auto& r = engine::ComponentRegistry::Global();
  r.Register<UIPage>();
  r.Register<UIButton>();
  r.Register<UIBehaviour>();
  r.Register<UIScaleAnim>();
  r.Register<UIAnim>();
  r.Register<UIRotate>();
  r.Register<ScrollItem>();
  r.Register<WebDownload>();
  r.Register<UITestItem>();
  r.Register<UITestScrollView>();
  r.Register<UITestEntry>();
}

namespace {
void AttachUI(engine::App& app, engine::RenderSystem* render) {
  if (render)
    engine::UISystem::Ins().Attach(app, *render);
  else
    engine::UISystem::Ins().Attach(app, static_cast<engine::RenderDevice*>(nullptr));
}
}  // namespace

void InstallGameUI(engine::App& app, engine::RenderSystem* render, std::vector<std::filesystem::path> roots) {
  RegisterGameUIComponents();
  engine::UIResources::Ins().SetFileRoots(std::move(roots));
  UIAssets::UseGameFonts();
  AttachUI(app, render);
}

void InstallGameUI(engine::App& app, engine::RenderSystem* render) {
  RegisterGameUIComponents();
  // Switches layouts, sprites and textures to AssetsManager and empties the layout cache, so
  // layouts requested afterwards are loaded from the bundles. Pages already made keep their views.
  UIAssets::Ins().UseBundles();
  AttachUI(app, render);
}

}  // namespace Common
