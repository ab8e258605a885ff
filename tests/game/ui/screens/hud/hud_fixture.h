#pragma once
// The play pages' fixture: the UI fixture's 1080 x 1920 app with the shipped HUD and controls layouts (their
// sprites from the assets and the generated art), small player tables, a snake that is the own player, and
// logs of the click sounds, quick-buy requests and input events.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/document.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_resources.h"
#include "game/core/class_registry.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/screens_setup.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_setup.h"
#include "tests/game/ui/game_ui_fixture.h"
#include "tests/game/ui/page_shot.h"
#include "tests/game/ui/screens/snake_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace hudtest {

// Food table of `types` node types.
inline std::string FoodTable(int types) {
  std::string text = "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n";
  for (int k = 0; k < types; ++k)
    text += std::to_string(10000 + k) + ",Food," + std::to_string(k) + ",3,food\n";
  return text;
}

// Records the input events the controls raise.
struct InputLog : Common::ListenerOwner {
  InputLog() {
    Common::GameEvent::AddListener(Common::GameEventID::InputFire,
                                   Common::EventCallback(this, &InputLog::OnFire));
    Common::GameEvent::AddListener(Common::GameEventID::InputMove,
                                   Common::EventCallback(this, &InputLog::OnMove));
  }
  void OnFire(const Common::IEventData& e) {
    if (auto* fire = e.Get<Common::EventData_Fire>()) fires.push_back(*fire);
  }
  void OnMove(const Common::IEventData& e) {
    if (auto* move = e.Get<Common::EventData_InputMove>()) moves.push_back(*move);
  }
  std::vector<Common::EventData_Fire> fires;
  std::vector<Common::EventData_InputMove> moves;
};

class PlayPagesTest : public sftest::GameUiTest {
 protected:
  void SetUp() override {
    GameUiTest::SetUp();
    sftest::RegisterSnakePart();
    Common::RegisterGameUIComponents();
    game::RegisterScreenComponents();
    engine::UIResources::Ins().SetFileRoots({sftest::AssetRoot(), sftest::BuildRoot() / "generated"});
    for (const char* page : {"UIPlay", "UIPlayerOpera", "UIOver", "UISetting", "UITipBox"}) {
      std::string path = std::string("BundleRes/UI/") + page + ".prefab";
      if (std::string text = sftest::ShippedLayout(path); !text.empty())
        AddLayout(path, text);
      else
        AddLayout(path, sftest::LayoutDocument(page));  // another page's stand-in until its layout lands
    }
    tables_["BundleRes/Config/Config_Food.csv"] = FoodTable(5);
    InstallTables();
    PlayerLinks::SetPrefabLoader([](const std::string& path) -> std::shared_ptr<engine::Prefab> {
      std::string error;
      return engine::Prefab::FromDocument(R"({"root": {"name": "Snake"}})", path, error);
    });
    PlayerLinks::SetQuickBuy([this](int goodsId) { quickBuys.push_back(goodsId); });
    Common::ButtonExt::SetSoundPlayer([this](const std::string& path) { sounds.push_back(path); });
  }
  void TearDown() override {
    Common::ButtonExt::SetSoundPlayer(nullptr);
    PlayerManager::Dispose();
    Common::ConfigManager::Dispose();
    sftest::UnregisterSnakePart();
    GameUiTest::TearDown();
  }

  // The snake's tables and four goods, the first healing 2.
  static std::map<std::string, std::string> WithGoods(std::map<std::string, std::string> tables) {
    tables["BundleRes/Config/Config_Player_Goods.csv"] =
        "Goods\nid,resName(string),effect(int[]),time(float),name(string),des(string)\n"
        "10000,goods_life,30001,0,life,hp +2\n10001,goods_revive,30002,0,revive,revive\n"
        "10002,goods_energy,30002,0,energy,energy\n10003,goods_clear,30002,0,clear,clear\n";
    return tables;
  }
  // A fresh table manager reading tables_ (rows read before are gone: make players after this).
  void InstallTables() {
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [this](const std::string& path) -> std::optional<std::string> {
          auto it = tables_.find(path);
          if (it == tables_.end()) return std::nullopt;
          return it->second;
        });
  }

  // The snake (3 of 5 hit points) as the own player.
  static PlayerSnake* MakeSnake() { return sftest::MakeOwnSnake(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      app_->RunFrame();
  }
  static engine::GameObject* At(Common::UIBase* page, const char* path) {
    engine::Transform* t = page && page->view ? page->view->transform().Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static std::string TextOf(engine::GameObject* o) {
    auto* text = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
    return text ? text->text() : "<no text>";
  }
  // No warning or error in the log; when this build has no generated art (the sanitizer builds), the
  // missing pictures' own messages are let through.
  static void ExpectNoProblems(const sftest::LogCapture& logs) {
    bool artBuilt = sftest::UiSpritesBuilt("heart_full.png");
    for (const auto& line : logs.Lines()) {
      bool missingArt =
          line.text.rfind("UI sprite not found", 0) == 0 || line.text.rfind("UI texture not found", 0) == 0;
      if (!artBuilt && missingArt) continue;
      EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    }
  }
  void Press(engine::Vector2 p) { engine::EventSystem::InjectPointer({-1, engine::PointerAction::Down, p}); }
  void Release(engine::Vector2 p) { engine::EventSystem::InjectPointer({-1, engine::PointerAction::Up, p}); }
  void Drag(engine::Vector2 p) { engine::EventSystem::InjectPointer({-1, engine::PointerAction::Move, p}); }

  std::map<std::string, std::string> tables_ = WithGoods(sftest::SnakeTables(5));
  std::vector<int> quickBuys;
  std::vector<std::string> sounds;
};

}  // namespace hudtest
