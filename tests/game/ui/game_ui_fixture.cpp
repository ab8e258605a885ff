#include "tests/game/ui/game_ui_fixture.h"

#include <fstream>
#include <iterator>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_resources.h"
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
  // `rect` is spliced in after a comma, so it must hold at least one member, such as "sizeDelta":
  // [400, 400].
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "RectTransform", )" + rect + "}" +
         (components.empty() ? "" : ", " + components) + R"(], "children": [)" + children + "]}";
}

bool LoadEmptyScene(engine::App& app, const std::string& name) {
  app.scenes().SetSceneSource(
      [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
  return app.scenes().LoadSceneNow(name);
}

ClubButtonLog::ClubButtonLog() {
  Common::GameEvent::AddListener(Common::GameEventID::设置游戏圈按钮显示, this, &ClubButtonLog::On);
}

void ClubButtonLog::On(const Common::IEventData& evt) {
  if (const bool* show = std::get_if<bool>(&evt.GetData())) shown.push_back(*show);
}

void GameUiTest::SetUp() {
  app_ = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 0.1});
  LoadEmptyScene(*app_, "Test");
  engine::UISystem::Ins().SetScreenSize(1080, 1920);
  // The game's fonts, as the content build cut them, and its art, from the sources and the generated files.
  engine::UIResources::Ins().SetFileRoots({AssetRoot(), BuildRoot() / "generated"});
  Common::UIAssets::UseGameFonts();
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
  return ReadText(AssetRoot() / path).value_or("");
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

engine::Vector2 GameUiTest::CentreOf(engine::GameObject* o) {
  // pixelRect holds the result of a layout pass, so one runs first to take in changes since the
  // last.
  engine::UISystem::Ins().Layout();
  return o->GetComponent<engine::RectTransform>()->pixelRect().center();
}

}  // namespace sftest
