// A player's tour of every page of the composed program, from the boot: the menu, the store (a purchase,
// its tip, the menu's gold), the bag, the settings (the clock paused while they show), the task panel and
// its detail page, then a game: the HUD's settings, a prop, a death, the game-over page, a revive bought
// in the quick buy, a second death and home, with the reward counted in the menu. Every press is a tap
// through the input layer on the topmost thing under the button's centre. It runs on the null device, so
// the suite stays quick; SF_TOUR_SHOTS=1 draws it on the headless GPU and saves each step as a picture in
// tour_shots/ of the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/audio/audio_device.h"
#include "engine/input/input.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/bot/screen_tap.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/player/property_type.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/ui_goods.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/screens/ui_player_opera.h"
#include "game/ui/screens/ui_quick_buy.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/screens/ui_store.h"
#include "game/ui/screens/ui_task_detail.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"
#include "tests/support/composed_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Common::UIPage;
using sftest::OwnSnake;
using sftest::Shown;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kLifeGoods = 10000;
constexpr int kReviveGoods = 10001;
constexpr int kEnergyGoods = 10002;

// The names of the pages that show, bottom layer first.
std::string ShownPages() {
  std::string names;
  auto add = [&](bool shown, const char* name) {
    if (shown) names += std::string(names.empty() ? "" : " ") + name;
  };
  add(Shown<UIMain>(), "UIMain");
  add(Shown<View::UIPlayerOpera>(), "UIPlayerOpera");
  add(Shown<UIPlay>(), "UIPlay");
  add(Shown<UIStore>(), "UIStore");
  add(Shown<UIGoods>(), "UIGoods");
  add(Shown<UISetting>(), "UISetting");
  add(Shown<UIRank>(), "UIRank");
  add(Shown<UITaskDetail>(), "UITaskDetail");
  add(Shown<UIOver>(), "UIOver");
  add(Shown<UIQuickBuy>(), "UIQuickBuy");
  add(Shown<UIControls>(), "UIControls");
  add(Shown<UITipBox>(), "UITipBox");
  return names;
}

std::string TextAt(Common::UIBase* page, const std::string& path) {
  engine::Transform* t = page && page->view ? page->view->transform().Find(path) : nullptr;
  auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : std::string("<no text at ") + path + ">";
}

// Whether two elements' rectangles on the screen overlap.
bool Overlap(Common::UIBase* a, const std::string& pathA, Common::UIBase* b, const std::string& pathB) {
  auto rect = [](Common::UIBase* page, const std::string& path) -> engine::RectTransform* {
    engine::Transform* t = page && page->view ? page->view->transform().Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  };
  engine::RectTransform* ra = rect(a, pathA);
  engine::RectTransform* rb = rect(b, pathB);
  if (!ra || !rb) {
    ADD_FAILURE() << "no element " << pathA << " or " << pathB;
    return true;
  }
  engine::Rect p = ra->pixelRect(), q = rb->pixelRect();
  return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
}

class TourTest : public sftest::ProgramTest {
 protected:
  void SetUp() override {
    // Drawing every frame costs half a minute on a software GPU; the pictures are asked for.
    bool gpu = std::getenv("SF_TOUR_SHOTS") != nullptr;
    StartProgram({.width = kWidth, .height = kHeight, .gpu = gpu, .controlsSeen = false});
    if (render_->device().backend() != engine::DeviceBackend::Null) {
      shots_ = sftest::BuildRoot() / "tour_shots";
      std::error_code ec;
      fs::remove_all(shots_, ec);
      fs::create_directories(shots_, ec);
    }
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      app_->RunFrame();
      finger_.Step();
    }
  }

  // Runs frames until `done` holds, at most `limit`; whether it came to hold.
  bool Until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i)
      Frames(1);
    return done();
  }

  // Taps the button and lets the finger come up and rest, so the page has answered.
  bool TapButton(engine::Button* button, const std::string& what) {
    if (!button) {
      ADD_FAILURE() << "no button to tap: " << what << " (showing: " << ShownPages() << ")";
      return false;
    }
    Until([&] { return finger_.ready(); }, 60);
    if (!finger_.Tap(*button)) {
      ADD_FAILURE() << "the tap on " << what << " does not reach it (showing: " << ShownPages() << ")";
      return false;
    }
    Until([&] { return finger_.ready(); }, 60);
    return true;
  }

  // Whether a tap on the button would reach it (nothing drawn over it takes it first); false without a tap.
  template <class Page>
  bool Reachable(const std::string& path) {
    engine::Button* button = bot::ScreenTap::Find<Page>(path);
    if (!button) return false;
    Until([&] { return finger_.ready(); }, 60);
    if (!finger_.Tap(*button)) return false;
    Until([&] { return finger_.ready(); }, 60);
    return true;
  }

  template <class Page>
  bool Tap(const std::string& path) {
    return TapButton(bot::ScreenTap::Find<Page>(path), std::string(typeid(Page).name()) + " " + path);
  }

  // A touch at a fraction of the way along a slider, lifted on the next frames.
  void TouchSlider(engine::Slider* slider, float fraction) {
    ASSERT_NE(slider, nullptr);
    engine::UISystem::Ins().Layout();
    auto* rect = slider->gameObject()->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    engine::Rect r = rect->pixelRect();
    engine::Vector2 at(r.x + r.width * fraction, r.y + r.height * 0.5f);
    engine::Input::InjectPointer(bot::ScreenTap::kFinger, engine::PointerPhase::Down, at);
    Frames(2);
    engine::Input::InjectPointer(bot::ScreenTap::kFinger, engine::PointerPhase::Up, at);
    Frames(2);
  }

  void Shot(const std::string& name) {
    if (shots_.empty()) return;
    render_->RequestScreenshot(shots_ / (std::to_string(++shotCount_) + "_" + name + ".png"));
    Frames(1);
  }

  // The error lines and the warnings logged since the last check, then forgets them.
  std::string Faults() {
    std::string text;
    for (const auto& line : log_.Lines())
      if (line.level >= engine::LogLevel::Warning) text += line.text + "\n";
    log_.Clear();
    return text;
  }

  UserData& data() { return UserData::Instance(); }
  template <class T>
  T* Page() {
    return UIPage::Instance()->getView<T>(false);
  }

  fs::path shots_;
  int shotCount_ = 0;
  bot::ScreenTap finger_;
};

TEST_F(TourTest, EveryPageAsAPlayerGoesThroughThem) {
  // Boot → the menu; the first day's login task shows its tip, which goes by itself.
  ASSERT_TRUE(app_->scenes().LoadSceneNow("Boot"));
  ASSERT_TRUE(Until([] { return Shown<UIMain>(); }, 600)) << ShownPages();
  EXPECT_EQ(app_->scenes().active().name(), "Main");
  Frames(5);
  Shot("menu");
  EXPECT_TRUE(Until([] { return !Shown<UITipBox>(); }, 90)) << ShownPages();
  EXPECT_EQ(ShownPages(), "UIMain");
  EXPECT_EQ(Faults(), "");
  auto* menu = Page<UIMain>();
  const uint64_t startGold = data().GetGold();
  EXPECT_EQ(TextAt(menu, "Top/Gold/Text"), std::to_string(startGold));

  // The store: pick the life potion (gold), buy one, the tip says so and the menu's gold follows.
  ASSERT_TRUE(Tap<UIMain>("StoreBtn"));
  EXPECT_EQ(ShownPages(), "UIMain UIStore");
  Shot("store");
  auto* store = Page<UIStore>();
  ASSERT_NE(store, nullptr);
  StoreItem* potion = nullptr;
  for (auto& item : store->items)
    if (item && item->isActive() && item->config && item->config->ID() == kLifeGoods) potion = item.get();
  ASSERT_NE(potion, nullptr);
  ASSERT_TRUE(TapButton(potion->gameObject()->GetComponent<engine::Button>(), "the store's life potion"));
  EXPECT_EQ(store->selectItemData, potion->config);
  Shot("store_selected");
  const int potions = data().GetGoodsCount(kLifeGoods);
  ASSERT_TRUE(Tap<UIStore>("Panel/DetailPanel/shopBtn"));
  EXPECT_EQ(data().GetGoodsCount(kLifeGoods), potions + 1);
  EXPECT_EQ(data().GetGold(), startGold - 100);
  EXPECT_TRUE(Shown<UITipBox>());
  EXPECT_EQ(TextAt(Page<UITipBox>(), "Panel/content"), "购买成功！");
  EXPECT_EQ(TextAt(menu, "Top/Gold/Text"), std::to_string(startGold - 100));
  Shot("store_bought");
  ASSERT_TRUE(Tap<UIStore>("BackBtn"));
  EXPECT_FALSE(Shown<UIStore>());
  EXPECT_TRUE(Until([] { return !Shown<UITipBox>(); }, 90)) << ShownPages();
  EXPECT_EQ(ShownPages(), "UIMain");
  EXPECT_EQ(Faults(), "");

  // The bag lists what was bought.
  ASSERT_TRUE(Tap<UIMain>("PackBtn"));
  EXPECT_EQ(ShownPages(), "UIMain UIGoods");
  auto* bag = Page<UIGoods>();
  ASSERT_NE(bag, nullptr);
  std::string potionCount;
  for (auto& item : bag->items)
    if (item && item->isActive() && item->nameText && item->nameText->text() == "生命药水")
      potionCount = item->countText ? item->countText->text() : "";
  EXPECT_EQ(potionCount, std::to_string(potions + 1));
  GoodsItem* bagPotion = nullptr;
  for (auto& item : bag->items)
    if (item && item->isActive() && item->nameText && item->nameText->text() == "生命药水")
      bagPotion = item.get();
  ASSERT_NE(bagPotion, nullptr);
  ASSERT_TRUE(TapButton(bagPotion->gameObject()->GetComponent<engine::Button>(), "the bag's life potion"));
  EXPECT_EQ(TextAt(bag, "Panel/DetailPanel/nameText"), "生命药水");
  Shot("bag");
  ASSERT_TRUE(Tap<UIGoods>("BackBtn"));
  EXPECT_EQ(ShownPages(), "UIMain");
  EXPECT_EQ(Faults(), "");

  // Settings: the clock stops while they show; volume and steering are written at once.
  ASSERT_TRUE(Tap<UIMain>("SettingBtn"));
  EXPECT_EQ(ShownPages(), "UIMain UISetting");
  EXPECT_EQ(engine::Time::timeScale(), 0);
  auto* settings = Page<UISetting>();
  ASSERT_NE(settings, nullptr);
  TouchSlider(settings->sound.get(), 0.8f);
  TouchSlider(settings->opera.get(), 0.25f);
  EXPECT_NEAR(data().GetSound(), 0.8f, 0.06f);
  EXPECT_NEAR(data().GetOpera(), 0.25f, 0.06f);
  EXPECT_NEAR(engine::AudioDevice::Ins().masterVolume(), data().GetSound(), 0.01f);
  Shot("settings");
  ASSERT_TRUE(Tap<UISetting>("BackBtn"));
  EXPECT_EQ(ShownPages(), "UIMain");
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Faults(), "");

  // The task panel's reward button opens the task detail.
  ASSERT_TRUE(Tap<UIMain>("Task/Title/Reward"));
  EXPECT_EQ(ShownPages(), "UIMain UITaskDetail");
  Shot("task_detail");
  ASSERT_TRUE(Tap<UITaskDetail>("BackBtn"));
  EXPECT_EQ(ShownPages(), "UIMain");
  EXPECT_EQ(Faults(), "");

  // A game for one energy.
  const int energy = data().GetGoodsCount(kEnergyGoods);
  ASSERT_TRUE(Tap<UIMain>("StartBtn"));
  ASSERT_TRUE(Until([&] { return app_->scenes().active().name() == "GamePlay" && Shown<UIPlay>(); }, 120))
      << ShownPages();
  EXPECT_EQ(data().GetGoodsCount(kEnergyGoods), energy - 1);
  // A first game opens with the controls; the game waits while they are read.
  Frames(30);
  EXPECT_EQ(ShownPages(), "UIPlayerOpera UIPlay UIControls");
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Shot("controls");
  ASSERT_TRUE(Tap<UIControls>("Panel/OkBtn"));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // The snake waits for the first steer under its "ready" cue; a tap of the up key sets it off.
  auto hudChild = [this](const char* path) -> engine::GameObject* {
    auto* hud = Page<UIPlay>();
    engine::Transform* t = hud && hud->view ? hud->view->transform().Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  };
  Frames(10);
  ASSERT_TRUE(OwnSnake() && OwnSnake()->sceneObject);
  const engine::Vector3 spawn = OwnSnake()->sceneObject->transform().position();
  ASSERT_NE(hudChild("Ready"), nullptr);
  EXPECT_TRUE(hudChild("Ready")->activeInHierarchy());
  Shot("play_ready");
  engine::Input::InjectKey(engine::KeyCode::UpArrow, true);
  Frames(2);
  engine::Input::InjectKey(engine::KeyCode::UpArrow, false);
  Frames(30);
  EXPECT_FALSE(hudChild("Ready")->activeInHierarchy());
  EXPECT_GT(OwnSnake()->sceneObject->transform().position().z, spawn.z + 1) << "off it went";
  EXPECT_EQ(ShownPages(), "UIPlayerOpera UIPlay");
  Shot("play");
  EXPECT_EQ(Faults(), "");

  // The HUD's settings pause the game; closing them resumes it.
  PlayerSnake* snake = OwnSnake();
  ASSERT_NE(snake, nullptr);
  ASSERT_TRUE(Tap<UIPlay>("SettingBtn"));
  EXPECT_EQ(ShownPages(), "UIPlayerOpera UIPlay UISetting");
  EXPECT_EQ(engine::Time::timeScale(), 0);
  engine::Vector3 before = snake->sceneObject->transform().position();
  // The play scene's own settings page shows what was set in the menu.
  ASSERT_NE(Page<UISetting>(), nullptr);
  ASSERT_TRUE(Page<UISetting>()->sound && Page<UISetting>()->opera);
  EXPECT_NEAR(Page<UISetting>()->sound->value(), data().GetSound(), 0.011f);
  EXPECT_NEAR(Page<UISetting>()->opera->value(), data().GetOpera(), 0.011f);
  Frames(20);
  EXPECT_EQ(snake->sceneObject->transform().position(), before) << "the snake stands still while paused";
  Shot("play_settings");
  ASSERT_TRUE(Tap<UISetting>("BackBtn"));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  before = snake->sceneObject->transform().position();
  Frames(20);
  EXPECT_NE(snake->sceneObject->transform().position(), before) << "the snake moves on";
  EXPECT_EQ(ShownPages(), "UIPlayerOpera UIPlay");
  EXPECT_EQ(Faults(), "");

  // P pauses: the panel's settings open over it and close back to it, the clock still stopped, and
  // only its resume button lets the game go on.
  engine::Input::InjectKey(engine::KeyCode::P, true);
  Frames(2);
  engine::Input::InjectKey(engine::KeyCode::P, false);
  ASSERT_NE(hudChild("Pause"), nullptr);
  EXPECT_TRUE(hudChild("Pause")->activeInHierarchy());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Shot("play_paused");
  ASSERT_TRUE(Tap<UIPlay>("Pause/Panel/SettingBtn"));
  EXPECT_EQ(ShownPages(), "UIPlayerOpera UIPlay UISetting");
  ASSERT_TRUE(Tap<UISetting>("BackBtn"));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(hudChild("Pause")->activeInHierarchy());
  before = snake->sceneObject->transform().position();
  Frames(10);
  EXPECT_EQ(snake->sceneObject->transform().position(), before) << "still paused";
  ASSERT_TRUE(Tap<UIPlay>("Pause/Panel/ResumeBtn"));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(hudChild("Pause")->activeInHierarchy());
  EXPECT_EQ(Faults(), "");

  // The life potion bought in the store: greyed at full health, where a tap only says so; used from the
  // HUD once the snake has lost a heart.
  auto* hud = Page<UIPlay>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(TextAt(hud, "Prop/Item0/Count/Badge/Text"), std::to_string(potions + 1));
  EXPECT_FALSE(hud->prop1->shownUsable());
  ASSERT_TRUE(Tap<UIPlay>("Prop/Item0"));
  EXPECT_EQ(data().GetGoodsCount(kLifeGoods), potions + 1);
  EXPECT_EQ(TextAt(Page<UITipBox>(), "Panel/content"), UIPlay::kLifeFull);
  EXPECT_TRUE(Until([] { return !Shown<UITipBox>(); }, 90)) << ShownPages();
  snake->AddPropertyValue(PropertyType::Hp, -1);
  Common::GameEvent::TriggerEvent(Common::GameEventID::Hurt);
  Frames(1);
  EXPECT_TRUE(hud->prop1->shownUsable());
  ASSERT_TRUE(Tap<UIPlay>("Prop/Item0"));
  EXPECT_EQ(data().GetGoodsCount(kLifeGoods), potions);
  EXPECT_FALSE(Shown<UIQuickBuy>());
  Shot("play_prop");
  EXPECT_EQ(Faults(), "");

  // The clear prop with none held: its quick buy opens over the game and holds it until closed.
  ASSERT_EQ(data().GetGoodsCount(10003), 0);
  ASSERT_TRUE(Tap<UIPlay>("Prop/Item1"));
  EXPECT_EQ(ShownPages(), "UIPlayerOpera UIPlay UIQuickBuy");
  ASSERT_NE(Page<UIQuickBuy>()->selectItemData, nullptr);
  EXPECT_EQ(Page<UIQuickBuy>()->selectItemData->ID(), 10003);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Shot("play_quick_buy");
  ASSERT_TRUE(Tap<UIQuickBuy>("BackBtn"));
  EXPECT_EQ(ShownPages(), "UIPlayerOpera UIPlay");
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(data().GetGoodsCount(10003), 0);
  EXPECT_EQ(Faults(), "物品数量不足\n") << "only the saved data's note of the refused use";

  // A death: the game-over page shows its panel after a second.
  snake->Die();
  ASSERT_TRUE(Until([] { return Shown<UIOver>(); }, 30)) << ShownPages();
  // Its shade covers the HUD from the start, before the panel with its buttons shows.
  EXPECT_FALSE(Reachable<UIPlay>("SettingBtn"));
  EXPECT_FALSE(Reachable<UIPlay>("Prop/Item0"));
  Frames(40);
  EXPECT_EQ(ShownPages(), "UIPlayerOpera UIPlay UIOver");
  Shot("over");
  EXPECT_EQ(Faults(), "");

  // Revive without a revive item: the quick buy for it opens over the page; buy one with money.
  ASSERT_EQ(data().GetGoodsCount(kReviveGoods), 0);
  ASSERT_TRUE(Tap<UIOver>("Panel/ReviveBtn"));
  EXPECT_EQ(ShownPages(), "UIPlayerOpera UIPlay UIOver UIQuickBuy");
  auto* quick = Page<UIQuickBuy>();
  ASSERT_NE(quick, nullptr);
  ASSERT_NE(quick->selectItemData, nullptr);
  EXPECT_EQ(quick->selectItemData->ID(), kReviveGoods);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_FALSE(Reachable<UIOver>("Panel/HomeBtn")) << "the quick buy covers the page below";
  Shot("quick_buy");
  const uint64_t money = data().GetMoney();
  ASSERT_TRUE(Tap<UIQuickBuy>("DetailPanel/shopBtn"));
  EXPECT_EQ(data().GetGoodsCount(kReviveGoods), 1);
  EXPECT_EQ(data().GetMoney(), money - 30);
  EXPECT_FALSE(Shown<UIQuickBuy>());
  EXPECT_TRUE(Shown<UITipBox>());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // The tip leaves the revive button, the one to press next, in view.
  engine::UISystem::Ins().Layout();
  EXPECT_FALSE(Overlap(Page<UITipBox>(), "Panel", Page<UIOver>(), "Panel/ReviveBtn"));
  Shot("quick_buy_bought");
  EXPECT_EQ(Faults(), "");

  // Revive: the page closes and the game goes on.
  ASSERT_TRUE(Tap<UIOver>("Panel/ReviveBtn"));
  EXPECT_FALSE(Shown<UIOver>());
  EXPECT_EQ(data().GetGoodsCount(kReviveGoods), 0);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), snake->GetPropertyValue(PropertyType::MaxHp));
  EXPECT_TRUE(Until([&] { return !snake->isPlayerDie; }, 90)) << "back in the game after the revive's grace";
  Shot("revived");
  EXPECT_EQ(Faults(), "");

  // The second death, and home with the reward.
  snake->Die();
  ASSERT_TRUE(Until([] { return Shown<UIOver>(); }, 30)) << ShownPages();
  Frames(45);
  const float reward =
      snake->GetPropertyValue(PropertyType::Level) * 10 + snake->GetPropertyValue(PropertyType::Score) * 5;
  const uint64_t goldBefore = data().GetGold();
  Shot("over_again");
  ASSERT_TRUE(Tap<UIOver>("Panel/HomeBtn"));
  ASSERT_TRUE(Until([&] { return app_->scenes().active().name() == "Main" && Shown<UIMain>(); }, 120))
      << ShownPages();
  Frames(5);
  EXPECT_EQ(ShownPages(), "UIMain UITipBox");
  // The game's reward, and the day's one-game task it finished (50 gold), whose tip still shows.
  EXPECT_EQ(TextAt(Page<UITipBox>(), "Panel/content"), "完成任务:今日完成1局游戏，获得50金币");
  EXPECT_EQ(data().GetGold(), goldBefore + uint64_t(reward) + 50);
  EXPECT_EQ(TextAt(Page<UIMain>(), "Top/Gold/Text"), std::to_string(data().GetGold()));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Shot("home");
  EXPECT_TRUE(Until([] { return !Shown<UITipBox>(); }, 90)) << ShownPages();
  EXPECT_TRUE(Tap<UIMain>("StartBtn")) << "the menu answers again";
  EXPECT_TRUE(Until([&] { return app_->scenes().active().name() == "GamePlay"; }, 120));
  EXPECT_EQ(Faults(), "");
}

}  // namespace
