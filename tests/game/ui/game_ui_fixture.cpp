#include "tests/game/ui/game_ui_fixture.h"

#include <fstream>
#include <iterator>

#include "engine/ui/rect_transform.h"
#include "game/core/language_manager.h"
#include "game/ui/ui_assets.h"
#include "game/ui/ui_page.h"
#include "tests/support/temp_dir.h"

namespace sftest {

std::string LayoutDocument(const std::string& name, const std::string& children, const std::string& extra) {
  return R"({"root": {"name": ")" + name +
         R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [1080, 1920]})" +
         (extra.empty() ? "" : ", " + extra) + R"(], "children": [)" + children + "]}}";
}

std::string ElementJson(const std::string& name, const std::string& rect, const std::string& components,
                        const std::string& children, bool active) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "RectTransform", )" + rect + "}" +
         (components.empty() ? "" : ", " + components) + R"(], "children": [)" + children + "]}";
}

void GameUiTest::SetUp() {
  app_ = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 0.1});
  app_->scenes().SetSceneSource(
      [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
  app_->scenes().LoadSceneNow("Test");
  engine::UISystem::Ins().SetScreenSize(1080, 1920);
  Common::UIAssets::Ins().SetLayoutSource([this](const std::string& path) -> std::optional<std::string> {
    auto it = layouts_.find(path);
    if (it == layouts_.end()) return std::nullopt;
    return it->second;
  });
}

void GameUiTest::TearDown() {
  app_.reset();
  Common::LanguageManager::Dispose();
}

std::string ShippedLayout(const std::string& path) {
  std::ifstream in(AssetRoot() / path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

engine::Vector2 GameUiTest::CentreOf(engine::GameObject* o) {
  engine::UISystem::Ins().Layout();
  return o->GetComponent<engine::RectTransform>()->pixelRect().center();
}

}  // namespace sftest
