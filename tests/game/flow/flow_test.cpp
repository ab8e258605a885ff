// The game flow on the real frame loop and scene documents: boot to the menu, a game that costs one energy
// item, quick buy when there is none, revival for one revive item, play again and home.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/app/time.h"
#include "engine/audio/audio_device.h"
#include "engine/input/input.h"
#include "engine/platform/settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/data/platform_helper.h"
#include "game/data/user_data.h"
#include "game/player/property_type.h"
#include "game/ui/screens/ui_confirm.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/ui_setting.h"
#include "game/world/camera_motion.h"
#include "tests/game/flow/flow_fixture.h"

namespace flowtest {
namespace {

using engine::LogLevel;

// Leaves exactly `count` of the goods in the inventory.
void HoldGoods(int goodsId, int count) {
  UserData& data = UserData::Instance();
  data.RemoveGoods(goodsId, data.GetGoodsCount(goodsId));
  data.AddGoods(goodsId, count);
}

TEST_F(FlowTest, BootHandsOverToTheMenuWhichOpensTheMainPageAndTheMenuMusic) {
  ASSERT_TRUE(BootToMain());

  // The services the boot made live on holders that survive scene loads.
  engine::Scene& persistent = app->scenes().persistent();
  ASSERT_TRUE(persistent.Find("[GameManager]"));
  EXPECT_TRUE(persistent.Find("[GameManager]")->GetComponent<GameManager>());
  ASSERT_TRUE(persistent.Find("[PlatformHelper]"));
  EXPECT_TRUE(PlatformHelper::Instance()->isInit());
  EXPECT_EQ(engine::Time::targetFrameRate(), 30);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "GameStart"));
  EXPECT_FALSE(GameManager::Ins().gameStart);

  EXPECT_TRUE(Shown<UIMain>());
  EXPECT_EQ(MusicName(), "BGM1");
  EXPECT_FLOAT_EQ(Common::AudioManager::Instance().bgmVolume(), 0.3f);
  EXPECT_FLOAT_EQ(engine::AudioDevice::Ins().masterVolume(), 0.5f);  // a new player's sound setting

  // The per-frame save check writes the new player's document.
  EXPECT_TRUE(RunUntil([] { return !engine::Settings::Current().GetString("UserData", "").empty(); }, 5));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(FlowTest, BootGoesStraightToTheMenuOnEitherSideOfTheAdStartDate) {
  struct Case {
    int day;
    bool adsStart;
  };
  for (Case c : {Case{5, false}, Case{6, true}}) {
    SCOPED_TRACE(c.day);
    // A fresh app per case: the host bridge is set up once per process start.
    StartApp();
    StandOn(2025, 9, c.day);

    ASSERT_TRUE(BootToMain());
    Frames(2);  // the desktop network reports its start on the next frame
    EXPECT_EQ(PlatformHelper::Instance()->adInit(), c.adsStart);
  }
}

TEST_F(FlowTest, TheSavedDataEventSetsTheMasterVolumeInTheMenuAtOnce) {
  ASSERT_TRUE(BootToMain());
  UserData::Instance().SetSound(0.2f);
  Common::GameEvent::TriggerEvent(Common::GameEventID::UserData);
  Frames(1);
  EXPECT_FLOAT_EQ(engine::AudioDevice::Ins().masterVolume(), 0.2f);
}

TEST_F(FlowTest, AGameCostsOneEnergyItemAndWithoutOneTheQuickBuyOpensInstead) {
  ASSERT_TRUE(BootToMain());
  HoldGoods(GameManager::kEnergyGoodsId, 1);

  PlayerSnake* snake = StartGame();
  ASSERT_TRUE(snake);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kEnergyGoodsId), 0);
  EXPECT_TRUE(GameManager::Ins().gameStart);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "GamePlay"));
  // The play scene made the snake at its start point and opened the HUD with the controls. The menu's
  // parade snake is player 1.
  EXPECT_EQ(snake->uID, 2u);
  EXPECT_EQ(DataLinks::SelfPlayerId(), snake->uID);
  ASSERT_TRUE(snake->sceneObject);
  EXPECT_EQ(snake->sceneObject->transform().position(), engine::Vector3(0, 1, 0));
  EXPECT_TRUE(Shown<UIPlay>());
  EXPECT_TRUE(Shown<View::UIPlayerOpera>());
  EXPECT_EQ(MusicName(), "BGM2");
  EXPECT_FLOAT_EQ(Common::AudioManager::Instance().bgmVolume(), 0.15f);

  // None left: the quick buy offers energy and the game doesn't restart.
  EXPECT_FALSE(GameManager::Ins().GamePlay());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "能量不足，弹框提示购买"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "quick buy: goods 10002"));
  EXPECT_TRUE(Shown<UIQuickBuy>());
  EXPECT_EQ(app->scenes().pendingLoad(), "");
  Frames(1);
  EXPECT_EQ(Self(), snake);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kEnergyGoodsId), 0);
}

TEST_F(FlowTest, TwoStartsBeforeTheSceneChangesAreOneStart) {
  ASSERT_TRUE(BootToMain());
  HoldGoods(GameManager::kEnergyGoodsId, 5);
  // Both taps land in the frame before the load (a double click during a slow frame).
  EXPECT_TRUE(GameManager::Ins().GamePlay());
  EXPECT_FALSE(GameManager::Ins().GamePlay());
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kEnergyGoodsId), 4);
  EXPECT_FALSE(Shown<UIQuickBuy>());
  ASSERT_TRUE(RunUntil([this] { return SceneName() == "GamePlay" && Self(); }));
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kEnergyGoodsId), 4);
  // Once the scene has changed, the next start is a start again.
  EXPECT_TRUE(GameManager::Ins().GamePlay());
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kEnergyGoodsId), 3);
}

TEST_F(FlowTest, AGameStartsWearingTheSavedEquipment) {
  ASSERT_TRUE(BootToMain());
  UserData::Instance().AddEquip(40001, 2);
  PlayerSnake* snake = StartGame();
  ASSERT_TRUE(snake);
  ASSERT_TRUE(snake->Equip->currEquip.count(EquipType::Weapon));
  EXPECT_EQ(snake->Equip->currEquip.at(EquipType::Weapon), 40001);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), snake->GetPropertyValue(PropertyType::MaxHp));
  EXPECT_EQ(UserData::Instance().GetEquipCount(40001), 2) << "wearing takes nothing from the bag";
}

TEST_F(FlowTest, ThePlaySceneHasItsMainCameraFollowTheSnake) {
  // The play scene as shipped, plus a main camera above and behind the start point.
  engine::RegisterRenderComponents();
  const std::filesystem::path scenes = sftest::AssetRoot() / "Scenes";
  app->scenes().SetSceneSource([scenes](const std::string& name) -> std::optional<std::string> {
    auto text = ReadFile(scenes / (name + ".scene"));
    if (text && name == "GamePlay") {
      size_t list = text->find('[');
      text->insert(list + 1, R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 9, -7],)"
                             R"("components": [{"type": "Camera"}]},)");
    }
    return text;
  });
  ASSERT_TRUE(BootToMain());
  PlayerSnake* snake = StartGame();
  ASSERT_TRUE(snake && snake->sceneObject);
  engine::GameObject* camera = app->scenes().active().Find("Main Camera");
  ASSERT_TRUE(camera);
  auto* follower = camera->GetComponent<CameraMotion>();
  ASSERT_TRUE(follower);
  EXPECT_EQ(follower->followTarget.get(), snake->sceneObject.get());

  // The camera keeps its offset from the head as the head moves.
  snake->sceneObject->transform().SetPosition({4, 1, 0});
  RunFor(2);
  engine::Vector3 at = camera->transform().position();
  EXPECT_NEAR(at.x, 4, 1e-3);
  EXPECT_NEAR(at.y, 9 + 1, 1e-3);
  EXPECT_NEAR(at.z, -7, 1e-3);
}

TEST_F(FlowTest, ReviveCostsOneReviveItemAndBringsTheSnakeBack) {
  ASSERT_TRUE(BootToMain());
  PlayerSnake* snake = StartGame();
  ASSERT_TRUE(snake);
  snake->AddNodeToBody(0, 1, false);
  snake->AddPropertyValue(PropertyType::Hp, -snake->GetPropertyValue(PropertyType::Hp));
  ASSERT_TRUE(snake->isPlayerDie);
  GameManager::Ins().GameStop();

  // Without a revive item the quick buy offers one and the snake stays dead.
  EXPECT_FALSE(GameManager::Ins().GameRevive());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "复活道具不足，弹框提示购买"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "quick buy: goods 10001"));
  EXPECT_TRUE(Shown<UIQuickBuy>());
  EXPECT_TRUE(snake->isPlayerDie);
  EXPECT_FALSE(GameManager::Ins().gameStart);

  HoldGoods(GameManager::kReviveGoodsId, 1);  // bought; the dialog closes
  Common::UIPage::Instance()->Close<UIQuickBuy>();
  EXPECT_TRUE(GameManager::Ins().GameRevive());
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kReviveGoodsId), 0);
  EXPECT_TRUE(GameManager::Ins().gameStart);
  EXPECT_EQ(snake->bodyNodeData.size(), 2u);
  EXPECT_FLOAT_EQ(snake->GetPropertyValue(PropertyType::Hp), 3);
  RunFor(0.6f);
  EXPECT_FALSE(snake->isPlayerDie);
}

TEST_F(FlowTest, ReviveWithoutASnakeTakesNothing) {
  ASSERT_TRUE(BootToMain());
  HoldGoods(GameManager::kReviveGoodsId, 1);
  GameManager::Ins().playerIDSelf = 7;  // no such player
  EXPECT_FALSE(GameManager::Ins().GameRevive());
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kReviveGoodsId), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "玩家不存在 uID=7"));
}

TEST_F(FlowTest, PlayAgainNumbersTheNextSnakeAndHomeStartsTheNumbersAgain) {
  ASSERT_TRUE(BootToMain());
  PlayerSnake* first = StartGame();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->uID, 2u);  // after the menu's parade snake

  // Play again: the play scene loads afresh; the old snakes stay registered without their scene objects.
  PlayerSnake* second = StartGame();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->uID, 3u);
  EXPECT_EQ(PlayerManager::Ins().playerDic.size(), 3u);
  EXPECT_FALSE(PlayerManager::Ins().playerDic.at(1)->sceneObject);
  EXPECT_FALSE(PlayerManager::Ins().playerDic.at(2)->sceneObject);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(GameManager::kEnergyGoodsId), 8);

  // Home: back to the menu with an empty registry.
  GameManager::Ins().GameOver();
  EXPECT_FALSE(GameManager::Ins().gameStart);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "GameOver"));
  EXPECT_TRUE(PlayerManager::Ins().playerDic.empty());
  ASSERT_TRUE(RunUntil([this] { return SceneName() == "Main" && Shown<UIMain>(); }));
  EXPECT_EQ(MusicName(), "BGM1");

  // The numbers start again: the new parade snake is 1, the next game's 2.
  PlayerSnake* next = StartGame();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->uID, 2u);
}

TEST_F(FlowTest, TheGameManagerIsOneAndItsHolderSurvivesSceneLoads) {
  GameManager& flow = GameManager::Ins();
  EXPECT_EQ(&GameManager::Ins(), &flow);
  EXPECT_EQ(flow.gameObject()->name(), "[GameManager]");

  // A second one, from a scene document say, removes itself and changes nothing.
  flow.playerIDSelf = 4;
  engine::GameObject::Create("Intruder")->AddComponent<GameManager>();
  Frames(1);
  EXPECT_EQ(&GameManager::Ins(), &flow);
  EXPECT_EQ(DataLinks::SelfPlayerId(), 4u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameManager: there is one already"));

  app->scenes().LoadSceneNow("Main");
  Frames(1);
  EXPECT_EQ(&GameManager::Ins(), &flow);
}

// A pause holds the clock until the player resumes: neither the settings page closing nor the window
// coming back lets it run; only a game with a live snake pauses, and leaving the game ends the pause.
TEST_F(FlowTest, APauseStopsTheGameClockUntilThePlayerResumes) {
  ASSERT_TRUE(BootToMain());
  GameManager& flow = GameManager::Ins();
  EXPECT_FALSE(flow.Pause()) << "the menu has no game to pause";
  EXPECT_FALSE(flow.IsPaused());

  PlayerSnake* snake = StartGame();
  ASSERT_TRUE(snake);
  flow.OnFocusChanged(false);
  EXPECT_TRUE(flow.IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "GamePause"));
  flow.OnFocusChanged(true);  // back at the window: still paused
  EXPECT_TRUE(flow.IsPaused());
  Common::UIPage::Instance()->Open<UISetting>();
  Common::UIPage::Instance()->Close<UISetting>();
  EXPECT_EQ(engine::Time::timeScale(), 0) << "closing the settings leaves the pause in place";
  const double before = app->clock().time;
  Frames(5);
  EXPECT_EQ(app->clock().time, before);
  flow.Resume();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(flow.IsPaused());

  // The pause key pauses and resumes, through the bus.
  Common::GameEvent::TriggerEvent(Common::GameEventID::InputPause);
  Frames(1);
  EXPECT_TRUE(flow.IsPaused());
  Common::GameEvent::TriggerEvent(Common::GameEventID::InputPause);
  Frames(1);
  EXPECT_FALSE(flow.IsPaused());

  // Home while paused: the menu runs on a running clock.
  ASSERT_TRUE(flow.Pause());
  flow.GameOver();
  EXPECT_FALSE(flow.IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  ASSERT_TRUE(RunUntil([this] { return SceneName() == "Main"; }));

  // A dead snake has nothing to pause.
  snake = StartGame();
  ASSERT_TRUE(snake);
  snake->Die();
  EXPECT_FALSE(flow.Pause());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(FlowTest, ATipOrAQuickBuyFromTheRulesOpensItsPage) {
  ASSERT_TRUE(BootToMain());
  DataLinks::ShowTip("购买成功！");
  EXPECT_TRUE(Shown<UITipBox>());
  PlayerLinks::OpenQuickBuy(10003);
  EXPECT_TRUE(Shown<UIQuickBuy>());
  EXPECT_TRUE(Shown<UIMain>());  // other layers stay as they are
}

// Escape goes back: it closes the topmost page or dialog first, one a press; in the menu with nothing to
// close it asks before quitting, and only a yes quits.
TEST_F(FlowTest, TheBackKeyClosesTheTopPageThenAsksBeforeQuitting) {
  ASSERT_TRUE(BootToMain());
  auto press = [this] {
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    Frames(1);
  };
  Common::UIPage::Instance()->Open<UISetting>();
  PlayerLinks::OpenQuickBuy(10003);
  press();
  EXPECT_FALSE(Shown<UIQuickBuy>()) << "the dialog on top goes first";
  EXPECT_TRUE(Shown<UISetting>());
  press();
  EXPECT_FALSE(Shown<UISetting>());
  EXPECT_TRUE(Shown<UIMain>());
  EXPECT_FALSE(Shown<UIConfirm>());

  press();
  ASSERT_TRUE(Shown<UIConfirm>()) << "nothing to close: the menu asks";
  EXPECT_TRUE(Shown<UIMain>());
  EXPECT_FALSE(app->quitRequested());
  press();
  EXPECT_FALSE(Shown<UIConfirm>()) << "back again answers no";
  EXPECT_FALSE(app->quitRequested());
  press();
  ASSERT_TRUE(Shown<UIConfirm>());
  Page<UIConfirm>()->OnClickConfirm();
  EXPECT_TRUE(app->quitRequested());
}

// A player's first game opens with the controls page and waits while it shows; later games don't show it.
TEST_F(FlowTest, TheFirstGameShowsTheControlsOnce) {
  app->settings().DeleteKey(UIControls::kShownKey);
  ASSERT_TRUE(BootToMain());
  HoldGoods(GameManager::kEnergyGoodsId, 5);
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(Shown<UIControls>());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Common::UIPage::Instance()->Close<UIControls>();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  ASSERT_TRUE(StartGame());
  Frames(2);
  EXPECT_FALSE(Shown<UIControls>());
  // Still there from the settings page.
  Common::UIPage::Instance()->Open<UISetting>();
  ASSERT_TRUE(Shown<UISetting>());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Page<UISetting>()->controlsBtn->onClick.Invoke();
  EXPECT_TRUE(Shown<UIControls>());
  EXPECT_TRUE(Shown<UISetting>());
  Common::UIPage::Instance()->Close<UIControls>();
  EXPECT_EQ(engine::Time::timeScale(), 0) << "the settings page still holds the clock";
}

}  // namespace
}  // namespace flowtest
