/*
 * Builds a playable game around a page test and gives it helpers to drive pages and read the
 * results. Start wires an app, a renderer, in-memory tables and the game's callbacks, then loads
 * the play scene; TearDown undoes this in an order that matters. Tests open pages, find widgets by
 * path, tap them by injected pointer events and step frames by hand. The callbacks write into the
 * fixture's own members, so they must not outlive it.
 */
#include "tests/game/ui/screens/over/over_fixture.h"

#include "engine/platform/settings.h"
#include "engine/scene/document.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/class_registry.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/data/data_links.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/screens_setup.h"
#include "game/ui/screens/ui_quick_buy.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_setup.h"
#include "tests/game/ui/game_ui_fixture.h"
#include "tests/game/ui/page_shot.h"
#include "tests/game/ui/screens/snake_fixture.h"
#include "tests/support/temp_dir.h"

namespace overtest {

EventLog::EventLog(std::initializer_list<Common::GameEventID> ids) {
  for (Common::GameEventID id : ids)
    Common::GameEvent::AddListener(id, this, &EventLog::On);
}

// Stores 1 or 0 for a boolean payload and -1 when the event carries none, so Flags can tell
// "false" from "no flag".
void EventLog::On(const Common::IEventData& evt) {
  const bool* flag = evt.Get<bool>();
  entries.emplace_back(evt.GetType(), flag ? int(*flag) : -1);
}

int EventLog::Count(Common::GameEventID id) const {
  int n = 0;
  for (auto& [i, flag] : entries)
    n += i == id;
  return n;
}

std::vector<int> EventLog::Flags(Common::GameEventID id) const {
  std::vector<int> out;
  for (auto& [i, flag] : entries)
    if (i == id) out.push_back(flag);
  return out;
}

void OverPagesTest::Start(bool draw, int width, int height) {
  // Skipping returns before anything is built, so TearDown must also cope with a null app and
  // renderer.
  if (!sftest::UiSpritesBuilt()) GTEST_SKIP() << "the UI sprites are not built (target generated_ui)";
  // SetUp has already run Start once when a test calls it again with another size, so the old app
  // goes first.
  if (render || app) TearDown();
  app =
      std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 0.1, .contentDir = sftest::AssetRoot()});
  // Any scene name loads as an empty scene, so leaving for the menu works without scene files.
  app->scenes().SetSceneSource(
      [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
  sftest::RegisterSnakePart();
  Common::RegisterGameUIComponents();
  game::RegisterScreenComponents();

  render = sftest::AttachGameUI(*app, {width, height}, draw);
  // Asking to draw can still end on a null device; tests read this flag to know whether there is a
  // picture.
  drawing = sftest::Draws(*render);
  engine::UISystem::Ins().SetScreenSize(width, height);

  Common::ConfigManager::Dispose();
  // The snake with 3 hit points; one food type. The store, goods and equipment are shipped.
  tables = sftest::SnakeTables(3);
  tables["BundleRes/Config/Config_Food.csv"] =
      "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n10000,Food,0,3,a\n";
  // A shipped table that can't be read stays out of the map, and TableText then answers nullopt
  // for it.
  for (const char* shipped :
       {"Config_Player_Store.csv", "Config_Player_Goods.csv", "Config_Player_Equip.csv"})
    if (auto text = sftest::ReadText(sftest::AssetRoot() / "BundleRes/Config" / shipped))
      tables[std::string("BundleRes/Config/") + shipped] = *text;
  Common::ConfigManager::Instance().SetTextSource(
      [this](const std::string& path) { return TableText(path); });
  // Any prefab path gives one bare object named after the file's stem, so "a/Food.prefab" becomes
  // "Food".
  PlayerLinks::SetPrefabLoader([](const std::string& path) -> std::shared_ptr<engine::Prefab> {
    std::string name = std::filesystem::path(path).stem().string();
    std::string error;
    return engine::Prefab::FromDocument(R"({"root": {"name": ")" + name + R"("}})", path, error);
  });
  // As the game connects them.
  PlayerLinks::SetQuickBuy(
      [](int goodsId) { Common::UIPage::Instance()->Open<UIQuickBuy>(std::any(goodsId)); });
  DataLinks::SetTipBox(
      [](const std::string& text) { Common::UIPage::Instance()->Open<UITipBox>(std::any(text)); });
  Common::ButtonExt::SetSoundPlayer([this](const std::string& path) { sounds.push_back(path); });

  ASSERT_TRUE(app->scenes().LoadSceneNow(GameManager::kPlayScene));
  GameManager::Ins();
  ASSERT_TRUE(UserData::Instance().isInit());
  Frames(1);
}

// The sound callback holds this fixture, so it is cleared first. The UI system lets go of the
// renderer before that is destroyed, and the renderer goes before the app.
void OverPagesTest::TearDown() {
  Common::ButtonExt::SetSoundPlayer(nullptr);
  if (engine::UISystem::Exists()) engine::UISystem::Ins().Detach();
  render.reset();
  app.reset();
  sftest::UnregisterSnakePart();
  Common::ConfigManager::Dispose();
  Common::LanguageManager::Dispose();
}

std::optional<std::string> OverPagesTest::TableText(const std::string& path) const {
  auto it = tables.find(path);
  if (it == tables.end()) return std::nullopt;
  return it->second;
}

void OverPagesTest::Frames(int count) {
  for (int i = 0; i < count; ++i)
    app->RunFrame();
}

engine::GameObject* OverPagesTest::At(Common::UIBase* page, const std::string& path) {
  // EXPECT rather than ASSERT, because a function that returns a value can't use ASSERT; callers
  // get null after the failure.
  EXPECT_TRUE(page && page->view) << path;
  if (!page || !page->view) return nullptr;
  engine::Transform* t = page->view->transform().Find(path);
  EXPECT_TRUE(t) << "no " << path << " in " << page->path();
  return t ? t->gameObject() : nullptr;
}

engine::Text* OverPagesTest::TextAt(Common::UIBase* page, const std::string& path) {
  engine::GameObject* o = At(page, path);
  return o ? o->GetComponent<engine::Text>() : nullptr;
}

// Layout runs first so the centre is current. The tap lands on a screen point, not on the object
// itself, so a button in a hidden panel doesn't react.
void OverPagesTest::Tap(engine::GameObject* o) {
  ASSERT_TRUE(o);
  engine::UISystem::Ins().Layout();
  engine::Vector2 p = o->GetComponent<engine::RectTransform>()->pixelRect().center();
  engine::EventSystem::InjectPointer({-1, engine::PointerAction::Down, p});
  engine::EventSystem::InjectPointer({-1, engine::PointerAction::Up, p});
}

void OverPagesTest::HoldGoods(int goodsId, int count) {
  UserData& data = UserData::Instance();
  // Emptying the stock first makes the count absolute: with 10 held, a count of 0 removes 10 and
  // adds none.
  data.RemoveGoods(goodsId, data.GetGoodsCount(goodsId));
  data.AddGoods(goodsId, count);
}

void OverPagesTest::HoldGold(uint64_t gold) {
  UserData& data = UserData::Instance();
  data.UseGold(data.GetGold());
  data.AddGold(gold);
}

std::string OverPagesTest::Stored() {
  // Reads the settings rather than UserData, so a test can tell a saved balance from one held only
  // in memory.
  return engine::Settings::Current().GetString("UserData", "");
}

}  // namespace overtest
