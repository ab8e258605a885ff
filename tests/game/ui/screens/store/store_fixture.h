#pragma once
// The store and bag tests' set-up: a fresh app on a 0.1 s clock with a 1080 x 1920 screen, the pages'
// shipped layouts and sprites read from the source tree (a small stand-in for the tip box), small fixture
// tables unless a test asks for the shipped ones, a player holding the balances the test sets, and
// recorders of the click sounds and of the bus events the pages raise.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/core/language_manager.h"
#include "game/data/user_data.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/screens_setup.h"
#include "game/ui/ui_assets.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_setup.h"
#include "tests/game/ui/game_ui_fixture.h"
#include "tests/game/ui/page_shot.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace storetest {

inline const char* const kStoreTable =
    "Store\n"
    "id,goodsType(int),goodsId(int),moneyType(int),money(float),name(string),des(string)\n"
    "10000,0,10000,0,100,life,gold\n"
    "10001,0,10001,1,30,revive,money\n"
    "10004,1,10100,1,20,pack,gold pack\n"
    "10005,1,10000,0,800,sword,gold\n"
    "10006,0,10002,0,2.5,energy,a fractional price\n";

inline const char* const kGoodsTable =
    "Goods\n"
    "id,resName(string),effect(int[]),time(float),name(string),des(string)\n"
    "10000,goods_life,10000,0,生命药水,恢复2点生命\n"
    "10001,goods_revive,10001,0,凤凰羽毛,死亡后复活\n"
    "10002,goods_energy,10001,0,能量瓶,每局消耗1个\n";

inline const char* const kEquipTable =
    "Equip\n"
    "id,resName(string),effect(int[]),type(int),name(string),des(string)\n"
    "10000,equip_weapon,10003,0,精钢剑,攻击伤害+1\n"
    "10100,gold_pack,,-1,金币袋,每袋100金币\n";

// Records the events the pages raise: the club-button flag (21) and the balance refresh (18).
class EventLog : public Common::ListenerOwner {
 public:
  EventLog() {
    Common::GameEvent::AddListener(Common::GameEventID::设置游戏圈按钮显示, this, &EventLog::On);
    Common::GameEvent::AddListener(Common::GameEventID::UserData, this, &EventLog::On);
  }
  void On(const Common::IEventData& evt) {
    if (evt.GetType() == Common::GameEventID::UserData) ++userData;
    if (const bool* show = std::get_if<bool>(&evt.GetData())) clubButton.push_back(*show);
  }
  int userData = 0;
  std::vector<bool> clubButton;
};

class StorePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 0.1});
    Common::InstallGameUI(*app_, nullptr, {sftest::AssetRoot(), sftest::BuildRoot() / "generated"});
    game::RegisterScreenComponents();
    sftest::LoadEmptyScene(*app_, "Test");
    engine::UISystem::Ins().SetScreenSize(1080, 1920);
    Common::UIAssets::Ins().SetLayoutSource([](const std::string& path) -> std::optional<std::string> {
      if (path == "BundleRes/UI/UITipBox.prefab")
        return std::string(R"({"root": {"name": "UITipBox", "components": [{"type": "RectTransform"}]}})");
      return sftest::ReadText(sftest::AssetRoot() / path);
    });
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [this](const std::string& path) -> std::optional<std::string> {
          if (shippedTables) return sftest::ReadText(sftest::AssetRoot() / path);
          auto it = tables.find(path);
          if (it == tables.end()) return std::nullopt;
          return it->second;
        });
    Common::ButtonExt::SetSoundPlayer([this](const std::string& path) { sounds.push_back(path); });
    // A new player (1000 gold, 1000 money, ten energy items); its load announcement is dispatched here.
    UserData::Instance();
    app_->RunFrame();
  }
  void TearDown() override {
    Common::ButtonExt::SetSoundPlayer(nullptr);
    if (engine::UISystem::Exists()) engine::UISystem::Ins().Detach();
    app_.reset();
    Common::ConfigManager::Dispose();
    Common::LanguageManager::Dispose();
  }

  // The player holds exactly these balances.
  static void Hold(uint64_t gold, uint64_t money) {
    UserData& data = UserData::Instance();
    data.UseGold(data.GetGold());
    data.UseMoney(data.GetMoney());
    data.AddGold(gold);
    data.AddMoney(money);
  }
  static void HoldGoods(int32_t id, int32_t count) {
    UserData& data = UserData::Instance();
    data.RemoveGoods(id, data.GetGoodsCount(id));
    data.AddGoods(id, count);
  }

  // The pictures come from the build's generated sprites (target generated_ui); without them the tests
  // still run, but can't ask for pictures or a log without errors.
  static bool SpritesBuilt() { return sftest::UiSpritesBuilt(); }
  void Frame() { app_->RunFrame(); }
  void Tap(engine::GameObject* object) {
    ASSERT_NE(object, nullptr);
    engine::UISystem::Ins().Layout();
    engine::Vector2 p = object->GetComponent<engine::RectTransform>()->pixelRect().center();
    engine::EventSystem::InjectPointer({-1, engine::PointerAction::Down, p});
    engine::EventSystem::InjectPointer({-1, engine::PointerAction::Up, p});
  }
  template <class T>
  void Tap(const engine::WeakPtr<T>& component) {
    ASSERT_TRUE(component);
    Tap(component->gameObject());
  }
  static engine::GameObject* Child(const engine::WeakPtr<engine::GameObject>& view, const char* path) {
    engine::Transform* t = view ? view->transform().Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }

  std::unique_ptr<engine::App> app_;
  std::map<std::string, std::string> tables = {{"BundleRes/Config/Config_Player_Store.csv", kStoreTable},
                                               {"BundleRes/Config/Config_Player_Goods.csv", kGoodsTable},
                                               {"BundleRes/Config/Config_Player_Equip.csv", kEquipTable}};
  bool shippedTables = false;
  std::vector<std::string> sounds;
};

}  // namespace storetest
