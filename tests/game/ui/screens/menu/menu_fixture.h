#pragma once
// Shared set-up of the menu and task-detail page tests: the UI fixture with the shipped layouts and
// stand-in sprites, small tables, a local date on which ads run, the click sounds and the quick-buy requests
// as the player would hear and see them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/local_date.h"
#include "game/data/user_data.h"
#include "game/player/player_links.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/screens_setup.h"
#include "game/ui/screens/ui_goods.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_quick_buy.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/screens/ui_stand_ins.h"
#include "game/ui/screens/ui_store.h"
#include "game/ui/screens/ui_task_detail.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"
#include "tests/game/ui/game_ui_fixture.h"
#include "tests/game/ui/page_shot.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace menutest {

// The tables the menu's tests look at; the others as shipped.
// Online time: row 1 (100 gold and two energy items), row 2 (five item rewards, one of them equipment).
// One task each for games, unlocks and the login (whose target of 3 keeps the first day's login unpaid).
inline const char* const kTaskTable =
    "Tasks\n"
    "id,taskType(int),trigger(int),done(int),reward(int[]),rewardType(int[]),rewardCount(int[]),name(string),"
    "des(string)\n"
    "1,1,0,2,0|10002,2|0,100|2,online 2,play two minutes\n"
    "2,1,1,5,10000|20000|10001|10002|10003,0|1|0|0|0,1|1|1|3|1,online 5,play five minutes\n"
    "3,2,0,1,0,3,20,games 1,play a game\n"
    "4,3,0,1,0,2,50,unlock 1,unlock a node\n"
    "5,4,0,3,0,2,10,login 3,log in three times\n";

inline const char* const kGoodsTable =
    "Goods\nid,resName(string),effect(int[]),time(float),name(string),des(string)\n"
    "10000,goods_life,1,0,life,\n10001,goods_revive,1,0,revive,\n10002,goods_energy,1,0,energy,\n"
    "10003,goods_clear,1,0,clear,\n";

inline const char* const kEquipTable =
    "Equip\nid,resName(string),effect(int[]),type(int),name(string),des(string)\n"
    "20000,equip_weapon,1,0,sword,\n";

class MenuPagesTest : public sftest::GameUiTest {
 protected:
  void SetUp() override {
    GameUiTest::SetUp();
    auto when = LocalDate::LocalTime(2025, 9, 6);  // the first day ads run
    LocalDate::SetSource([when] { return when; });
    // Plain stand-in pictures named as the layouts name them, so these tests don't need the generated art
    // (the drawn tests use the real one).
    engine::UIResources::Ins().SetSpriteLoader([](const std::string& path) {
      auto sprite = engine::Sprite::Create(engine::UIResources::Ins().whiteTexture());
      sprite->name = std::filesystem::path(path).stem().string();
      return sprite;
    });
    for (const char* path : {UIMain::kLayoutPath, UITaskDetail::kLayoutPath, UISetting::kLayoutPath,
                             UIStore::kLayoutPath, UIGoods::kLayoutPath, UIAdStandIn::kLayoutPath,
                             UIShareStandIn::kLayoutPath, UITipBox::kLayoutPath}) {
      std::string shipped = sftest::ShippedLayout(path);
      ASSERT_FALSE(shipped.empty()) << path;
      AddLayout(path, shipped);
    }
    // The quick-buy page as shipped, or a bare stand-in while it has no layout.
    std::string quickBuy = sftest::ShippedLayout(UIQuickBuy::kLayoutPath);
    AddLayout(UIQuickBuy::kLayoutPath, quickBuy.empty() ? sftest::LayoutDocument("UIQuickBuy") : quickBuy);
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [](const std::string& path) -> std::optional<std::string> {
          if (path == "BundleRes/Config/Config_Player_Task.csv") return kTaskTable;
          if (path == "BundleRes/Config/Config_Player_Goods.csv") return kGoodsTable;
          if (path == "BundleRes/Config/Config_Player_Equip.csv") return kEquipTable;
          return sftest::ReadText(sftest::AssetRoot() / path);  // the other pages' tables as shipped
        });
    game::RegisterScreenComponents();
    Common::ButtonExt::SetSoundPlayer([this](const std::string& path) { sounds.push_back(path); });
    // As the boot connects it.
    PlayerLinks::SetQuickBuy([this](int goodsId) {
      quickBuys.push_back(goodsId);
      Common::UIPage::Instance()->Open<UIQuickBuy>(std::any(goodsId));
    });
  }
  void TearDown() override {
    game::RegisterScreenComponents();
    Common::ButtonExt::SetSoundPlayer(nullptr);
    GameUiTest::TearDown();
    Common::ConfigManager::Dispose();
  }

  UserData& data() { return UserData::Instance(); }
  void Frames(int n) { app_->RunFrames(n); }
  UIMain* OpenMenu() {
    UIMain* menu = Common::UIPage::Instance()->Open<UIMain>();
    EXPECT_NE(menu, nullptr);
    app_->RunFrame();  // the task panel's first frame
    return menu;
  }
  template <class T>
  static bool Shown() {
    T* page = Common::UIPage::Instance()->getView<T>(false);
    return page && page->view && page->view->activeInHierarchy();
  }
  // Taps the middle of a widget.
  void TapOn(engine::Component* widget) {
    ASSERT_NE(widget, nullptr);
    Tap(CentreOf(widget->gameObject()));
    app_->RunFrame();
  }
  static bool Visible(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static std::string TextOf(engine::Text* t) { return t ? t->text() : "<no text>"; }

  sftest::LogCapture log;
  std::vector<std::string> sounds;
  std::vector<int> quickBuys;
};

}  // namespace menutest
