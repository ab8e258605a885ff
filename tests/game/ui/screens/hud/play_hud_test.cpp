// The play HUD from its shipped layout: what it shows of the own snake, the unlock strip, the merge and
// hurt reactions, the prop buttons with their long press, and the avatar.
#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"
#include "game/data/platform_helper.h"
#include "game/player/property_type.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/screens/ui_player_opera.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_animations.h"
#include "game/ui/web_download.h"
#include "game/world/joystick_touch.h"
#include "tests/game/ui/page_shot.h"
#include "tests/game/ui/screens/hud/hud_fixture.h"

// Named, so that unity builds keep these apart from the other pages' test helpers.
namespace hudtest {
namespace {

using Common::GameEvent;
using Common::GameEventID;
using Common::UIPage;
using Common::UIScaleAnim;
using engine::GameObject;

// A null object and one without a UIScaleAnim both count as still, so callers can pass what they
// find unchecked. A pulse counts as running while twinkleCount is above zero, which is why
// StopPulses can end one by zeroing it.
bool Pulsing(GameObject* o) {
  UIScaleAnim* anim = o ? o->GetComponent<UIScaleAnim>() : nullptr;
  return anim && anim->twinkleCount > 0;
}

// Ends every pulse under the element, so a case sees only its own.
void StopPulses(GameObject* root) {
  for (UIScaleAnim* anim : root->GetComponentsInChildren<UIScaleAnim>(true))
    anim->twinkleCount = 0;
}

// Sets the stock to exactly count, whatever an earlier step left: the present amount is taken out
// first, then count is added, so 2 held and 11 asked for gives 11 and not 13. It raises no event
// itself, so a HUD that is already open needs a UserData event before its numbers follow.
void SetGoods(int goodsId, int count) {
  UserData& data = UserData::Instance();
  data.RemoveGoods(goodsId, data.GetGoodsCount(goodsId));
  data.AddGoods(goodsId, count);
}

// Readers that turn the HUD's live objects into strings and index lists, so that a whole row can
// be compared in one expectation. They go by child order in the layout (child 0 of a heart slot is
// its filling, child 0 of a strip entry its level text), so reordering those children breaks the
// tests without any compile error.
class PlayHudTest : public PlayPagesTest {
 protected:
  // Whatever the page should show at opening, such as the snake, the goods and the profile, has to
  // be set up before this call. The null check is an EXPECT because ASSERT macros need a function
  // returning void; each test therefore asserts on the returned page before using it.
  UIPlay* OpenHud() {
    UIPlay* page = UIPage::Instance()->Open<UIPlay>();
    EXPECT_NE(page, nullptr);
    Frames(1);
    return page;
  }
  // The strip's shown entries in list order, as "L.<n>" with " locked" while the lock shows.
  static std::vector<std::string> Strip(UIPlay* page) {
    std::vector<std::string> shown;
    for (auto& [index, item] : page->unlockScrollView->activeItem) {
      auto* entry = static_cast<UnlockShowItem*>(item.get());
      EXPECT_EQ(TextOf(entry->transform()->GetChild(0)->gameObject()), engine::Cat("L.", entry->sdata.level));
      shown.push_back(TextOf(entry->transform()->GetChild(0)->gameObject()) +
                      (entry->unlockImage->activeSelf() ? " locked" : ""));
    }
    return shown;
  }
  // Which entries (by list position) pulse.
  static std::vector<int> PulsingEntries(UIPlay* page) {
    std::vector<int> pulsing;
    // The index is the position in the list, not the level: with L.3 locked at 0, a pulsing L.2
    // gives 1.
    for (auto& [index, item] : page->unlockScrollView->activeItem)
      if (Pulsing(item->gameObject())) pulsing.push_back(index);
    return pulsing;
  }
  // The hearts as '1' (filled) and '0', and the slots that pulse.
  static std::string Hearts(UIPlay* page) {
    std::string hearts;
    for (int i = 0; i < page->hp->transform().childCount(); ++i)
      hearts += page->hp->transform().GetChild(i)->GetChild(0)->gameObject()->activeSelf() ? '1' : '0';
    return hearts;
  }
  static std::vector<int> PulsingHearts(UIPlay* page) {
    std::vector<int> pulsing;
    for (int i = 0; i < page->hp->transform().childCount(); ++i)
      if (Pulsing(page->hp->transform().GetChild(i)->gameObject())) pulsing.push_back(i);
    return pulsing;
  }
  // Swaps the food table for one of `types` rows (no snake may be alive: its rows go too).
  void UseFoodTypes(int types) {
    tables_["BundleRes/Config/Config_Food.csv"] = hudtest::FoodTable(types);
    InstallTables();
  }
};

TEST_F(PlayHudTest, OpensOnTheMiddleLayerShowingTheOwnSnakeAndTheStock) {
  // The capture starts before the page opens, so that whatever is logged during opening is seen by
  // ExpectNoProblems at the end.
  sftest::LogCapture logs;
  PlatformHelper::Instance()->UserInfoCallback(std::string("小蛇 Sam"), std::string(""), std::nullopt);
  SetGoods(10000, 2);
  SetGoods(10003, 11);
  MakeSnake();  // 3 of 5 hit points
  UIPlay* page = OpenHud();
  ASSERT_TRUE(page && page->view);
  EXPECT_EQ(page->view->transform().parent()->gameObject(),
            UIPage::Instance()->LayerRoot(Common::LayerType::Middle));
  ASSERT_TRUE(page->nameText && page->icon && page->hp && page->unlockScrollView && page->settingBtn &&
              page->mergeText && page->unlockText && page->prop1 && page->prop2);

  EXPECT_EQ(page->nameText->text(), "小蛇 Sam");
  EXPECT_EQ(page->mergeText->text(), "0");
  EXPECT_EQ(page->unlockText->text(), "0");
  EXPECT_EQ(Hearts(page), "11100");
  EXPECT_EQ(TextOf(page->prop1->transform()->GetChild(0)->gameObject()), "2");
  EXPECT_EQ(TextOf(page->prop2->transform()->GetChild(0)->gameObject()), "11");
  // Level 0 of five food types: the locked level 1, then level 0.
  EXPECT_EQ(Strip(page), (std::vector<std::string>{"L.1 locked", "L.0"}));
  // The descriptions wait for a long press.
  EXPECT_FALSE(page->prop1->transform()->GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(page->prop2->transform()->GetChild(1)->gameObject()->activeSelf());
  ExpectNoProblems(logs);
}

TEST_F(PlayHudTest, TheStripListsReachedLevelsFromTheHighestDownAfterTheLockedNextOne) {
  // Zero leaves the HUD without an own snake. That keeps the strip free for the direct SetData
  // calls below and meets the condition of UseFoodTypes, which may not swap the tables while a
  // snake is alive.
  GameManager::Ins().playerIDSelf = 0;
  UIPlay* page = OpenHud();
  ASSERT_TRUE(page && page->unlockScrollView);
  UIUnlockScrollView* strip = page->unlockScrollView.get();
  struct Case {
    const char* name;
    int foodTypes, level;
    std::vector<std::string> shown;
    int pulsed;  // the entry that pulses on an unlock
  };
  // With n food types the levels run from 0 to n - 1. Level 2 of 5 lists 3 locked, then 2, 1, 0,
  // so the reached level sits at position 1 and pulses there. At level 4 no next level exists, the
  // reached one moves up to position 0, and level 9 is held at 4.
  const Case cases[] = {
      {"level 0", 5, 0, {"L.1 locked", "L.0"}, 1},
      {"level 2", 5, 2, {"L.3 locked", "L.2", "L.1", "L.0"}, 1},
      {"the highest level: no preview", 5, 4, {"L.4", "L.3", "L.2", "L.1", "L.0"}, 0},
      {"past the highest", 5, 9, {"L.4", "L.3", "L.2", "L.1", "L.0"}, 0},
      {"a single food type", 1, 0, {"L.0"}, 0},
      {"a long list shows only its window",
       100,
       30,
       {"L.31 locked", "L.30", "L.29", "L.28", "L.27", "L.26", "L.25", "L.24", "L.23"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFoodTypes(c.foodTypes);
    StopPulses(page->view.get());
    strip->SetData(c.level, false);
    EXPECT_EQ(Strip(page), c.shown);
    EXPECT_TRUE(PulsingEntries(page).empty());
    // The same level set again, now with true, must pulse: the flag alone decides, not a change of
    // level.
    strip->SetData(c.level, true);
    EXPECT_EQ(PulsingEntries(page), std::vector<int>{c.pulsed});
    EXPECT_LE(int(strip->itemList.size()), strip->itemCount);
  }
  // Checked after the last case: levels 31 down to 0 make 32 entries. 968 / 136 is about 7.1,
  // rounded up to 8, and one more gives the nine labels from L.31 to L.23.
  EXPECT_EQ(strip->itemTotalCount, 32);
  EXPECT_EQ(strip->itemCount, 9);  // ⌈968 / 136⌉ + 1
}

TEST(UnlockShowItem, ShowsItsLevelsOwnIcon) {
  engine::App app(engine::AppOptions{.fixedDelta = 0.1});
  // Every icon asked for, as a picture named by its path.
  engine::UIResources::Ins().SetTextureLoader([](const std::string& path) {
    auto texture = std::make_shared<engine::Texture>(4, 4);
    texture->name = path;
    return texture;
  });
  GameObject* o = GameObject::Create("Item");
  o->AddComponent<engine::RawImage>();
  for (const char* name : {"LevelText", "Lock"})
    GameObject::Create(name)->transform().SetParent(&o->transform(), false);
  o->transform().GetChild(0)->gameObject()->AddComponent<engine::Text>();
  auto* item = o->AddComponent<UnlockShowItem>();
  for (int level : {0, 9, 10, 57, 99}) {
    SCOPED_TRACE(level);
    item->SetData(std::any(UnlockItemData{level, level % 2 == 0}));
    ASSERT_TRUE(item->image->texture());
    EXPECT_EQ(item->image->texture()->name,
              engine::Cat("BundleRes/Texture/LevelIcons/level_", level, ".png"));
    engine::Rect uv = item->image->uvRect;
    EXPECT_EQ(uv, engine::Rect(0, 0, 1, 1)) << "the whole picture";
    EXPECT_EQ(item->levelText->text(), engine::Cat("L.", level));
    EXPECT_EQ(item->unlockImage->activeSelf(), level % 2 != 0);
  }
}

TEST_F(PlayHudTest, AMergeOfTheOwnSnakeUpdatesTheCountersAndPulsesWhatChanged) {
  PlayerSnake* snake = MakeSnake();
  UIPlay* page = OpenHud();
  ASSERT_TRUE(page && page->mergeText && page->unlockText);
  GameObject* mergeIcon = page->mergeText->transform()->parent()->GetChild(0)->gameObject();
  GameObject* unlockIcon = page->unlockText->transform()->parent()->GetChild(0)->gameObject();
  struct Case {
    const char* name;
    bool own;
    float addScore, addLevel;
    bool isUnlock;
    const char *merges, *unlocks;
    bool mergePulse, unlockPulse;
    std::vector<int> pulsedEntries;
  };
  // The snake starts at level 1 with score 0.
  const Case cases[] = {
      {"a merge that raises the level", true, 3, 1, true, "3", "2", true, true, {1}},
      {"a merge that doesn't", true, 3, 0, false, "6", "2", true, false, {}},
      {"another player's merge", false, 3, 0, true, "-", "-", false, false, {}},
  };
  // The cases share one snake, so its values add up: the score goes 3, 6, 9 and the level 2, 2, 2.
  // The dashes written beforehand tell a text that was refreshed from one left alone, which a
  // repeated "2" could not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StopPulses(page->view.get());
    page->mergeText->SetText("-");
    page->unlockText->SetText("-");
    // The event is given no score or level; the page takes both from the snake, so they have to
    // change before the event is raised.
    snake->AddPropertyValue(PropertyType::Score, c.addScore);
    snake->AddPropertyValue(PropertyType::Level, c.addLevel);
    // One above the own id stands for someone else. The unlock flag is set in that case too, so
    // only the id can keep the HUD still.
    uint32_t id = c.own ? snake->uID : snake->uID + 1;
    GameEvent::TriggerEvent(GameEventID::MergeNode, Common::EventData_MergeNode{id, {}, c.isUnlock, false});
    Frames(1);
    EXPECT_EQ(page->mergeText->text(), c.merges);
    EXPECT_EQ(page->unlockText->text(), c.unlocks);
    EXPECT_EQ(Pulsing(mergeIcon), c.mergePulse);
    EXPECT_EQ(Pulsing(unlockIcon), c.unlockPulse);
    EXPECT_EQ(PulsingEntries(page), c.pulsedEntries);
  }
  // The strip follows the level: 2 reached, 3 previewed.
  EXPECT_EQ(Strip(page), (std::vector<std::string>{"L.3 locked", "L.2", "L.1", "L.0"}));
}

// What a merge of the own snake earned rises from the merge's place: its score at once, the level it
// reached a moment later; both are gone a little over a second later. Another snake's merge floats
// nothing.
TEST_F(PlayHudTest, AMergeFloatsItsScoreAndTheLevelReachedUpFromWhereItHappened) {
  PlayerSnake* snake = MakeSnake();
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>();
  camera->transform().SetPositionAndRotation({0, 6, -3}, engine::Quaternion::Euler(60, 0, 0));
  UIPlay* page = OpenHud();
  ASSERT_NE(page, nullptr);
  auto shown = [&] {
    std::vector<std::string> texts;
    engine::Transform* floats = page->view->transform().Find("Floats");
    for (int i = 0; floats && i < floats->childCount(); ++i)
      if (GameObject* o = floats->GetChild(i)->gameObject(); o->activeSelf())
        texts.push_back(o->GetComponent<engine::Text>()->text());
    return texts;
  };
  snake->AddPropertyValue(PropertyType::Level, 1);  // the merge took the level to 2
  SnakeNodeData at;
  at.position = {0, 0, 1};
  GameEvent::TriggerEvent(GameEventID::MergeNode,
                          Common::EventData_MergeNode{snake->uID + 1, at, true, false, 4});
  GameEvent::TriggerEvent(GameEventID::MergeNode,
                          Common::EventData_MergeNode{snake->uID, at, true, false, 3});
  Frames(2);
  EXPECT_EQ(shown(), (std::vector<std::string>{"+3"}));
  Frames(8);
  EXPECT_EQ(shown(), (std::vector<std::string>{"+3", "解锁 L.2"}));
  // It rises from the merge's place on the screen.
  engine::Transform* floats = page->view->transform().Find("Floats");
  engine::RectTransform* rising = nullptr;
  for (int i = 0; i < floats->childCount(); ++i)
    if (GameObject* o = floats->GetChild(i)->gameObject(); o->activeSelf() && rising == nullptr)
      rising = o->GetComponent<engine::RectTransform>();
  ASSERT_NE(rising, nullptr);
  const engine::Vector3 place =
      engine::Camera::main()->WorldToViewportPoint(at.position + engine::Vector3::up() * MergeFloats::kAbove);
  EXPECT_NEAR(rising->anchorMin().x, place.x, 1e-4f);
  EXPECT_NEAR(rising->anchorMin().y, place.y, 1e-4f);
  EXPECT_GT(rising->anchoredPosition().y, 10);
  Frames(80);
  EXPECT_TRUE(shown().empty());
}

TEST_F(PlayHudTest, HeartsFollowHitPointsPulsingTheSlotsThatChangeAndDeathOpensTheGameOverPage) {
  PlayerSnake* snake = MakeSnake();
  UIPlay* page = OpenHud();
  ASSERT_TRUE(page && page->hp);
  EXPECT_EQ(Hearts(page), "11100");
  EXPECT_EQ(PulsingHearts(page), (std::vector<int>{3, 4}));  // the layout's full row emptied at open

  StopPulses(page->view.get());
  // 3 - 1 = 2 hit points, so the slot at index 2 empties and is the only one to pulse.
  snake->AddPropertyValue(PropertyType::Hp, -1);
  GameEvent::TriggerEvent(GameEventID::Hurt);
  Frames(1);
  EXPECT_EQ(Hearts(page), "11000");
  EXPECT_EQ(PulsingHearts(page), std::vector<int>{2});

  StopPulses(page->view.get());
  snake->AddPropertyValue(PropertyType::Hp, 10);  // held at the maximum of 5
  GameEvent::TriggerEvent(GameEventID::PlayerRevive);
  Frames(1);
  EXPECT_EQ(Hearts(page), "11111");
  EXPECT_EQ(PulsingHearts(page), (std::vector<int>{2, 3, 4}));

  // A pulse grows the slot and settles back at scale 1.
  GameObject* slot = page->hp->transform().GetChild(3)->gameObject();
  // One frame after the event the slot must already have grown visibly; the exact 1 five frames
  // later shows that no remainder of the pulse stays in the scale.
  EXPECT_GT(slot->transform().localScale().x, 1.01f);
  Frames(5);
  EXPECT_FLOAT_EQ(slot->transform().localScale().x, 1);

  EXPECT_EQ(UIPage::Instance()->getView<UIOver>(false), nullptr);
  GameEvent::TriggerEvent(GameEventID::PlayerDie, Common::EventData_Die{snake->uID});
  Frames(1);
  UIOver* over = UIPage::Instance()->getView<UIOver>(false);
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(over->view->activeSelf());
  EXPECT_TRUE(page->view->activeSelf());  // the HUD stays under it
}

TEST_F(PlayHudTest, MoreHitPointsThanTheLayoutHasHeartsShareTheRow) {
  // A helmet lifts the maximum past the layout's five hearts: seven hearts, none off the row.
  PlayerSnake* snake = MakeSnake();
  snake->AddPropertyValue(PropertyType::MaxHp, 2);
  snake->AddPropertyValue(PropertyType::Hp, 4);
  UIPlay* page = OpenHud();
  ASSERT_TRUE(page && page->hp);
  EXPECT_EQ(Hearts(page), "1111111");
  engine::UISystem::Ins().Layout();
  engine::Rect row = sftest::PixelRect(page->hp.get());
  float right = row.xMin();
  for (int i = 0; i < page->hp->transform().childCount(); ++i) {
    engine::Rect heart = sftest::PixelRect(page->hp->transform().GetChild(i)->gameObject());
    EXPECT_GE(heart.xMin(), right - 0.5f) << "heart " << i << " overlaps the one before";
    EXPECT_LE(heart.xMax(), row.xMax() + 0.5f) << "heart " << i << " leaves the row";
    right = heart.xMax();
  }
  snake->AddPropertyValue(PropertyType::Hp, -3);
  GameEvent::TriggerEvent(GameEventID::Hurt);
  Frames(1);
  EXPECT_EQ(Hearts(page), "1111000");
}

TEST_F(PlayHudTest, PropButtonsUseOneItemOrOfferItAndAHeldPressOnlyShowsTheDescription) {
  PlayerSnake* snake = MakeSnake();
  SetGoods(10000, 1);
  SetGoods(10003, 0);
  UIPlay* page = OpenHud();
  ASSERT_TRUE(page && page->prop1 && page->prop2);
  GameObject* life = page->prop1->gameObject();
  GameObject* clear = page->prop2->gameObject();
  auto count = [](GameObject* prop) { return TextOf(prop->transform().GetChild(0)->gameObject()); };

  // A tap uses one life prop: +2 hit points, the stock and the hearts refreshed at once.
  Tap(CentreOf(life));
  EXPECT_EQ(sounds, std::vector<std::string>{"BundleRes/Audio/Click.mp3"});
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10000), 0);
  EXPECT_EQ(count(life), "0");
  EXPECT_FLOAT_EQ(snake->GetPropertyValue(PropertyType::Hp), 5);
  EXPECT_EQ(Hearts(page), "11111");

  // Without stock the tap offers the item instead.
  snake->AddPropertyValue(PropertyType::Hp, -1);
  GameEvent::TriggerEvent(GameEventID::Hurt);
  Frames(1);
  Tap(CentreOf(life));
  Tap(CentreOf(clear));
  EXPECT_EQ(quickBuys, (std::vector<int>{10000, 10003}));

  // A purchase elsewhere raises UserData: the counts follow.
  SetGoods(10003, 4);
  GameEvent::TriggerEvent(GameEventID::UserData);
  Frames(1);
  EXPECT_EQ(count(clear), "4");

  // Held for a second: the description shows until release, and nothing is used or clicked.
  sounds.clear();
  GameObject* description = clear->transform().GetChild(1)->gameObject();
  engine::Vector2 at = CentreOf(clear);
  Press(at);
  Frames(5);
  EXPECT_FALSE(description->activeSelf());
  Frames(6);
  EXPECT_TRUE(description->activeSelf());
  Release(at);
  EXPECT_FALSE(description->activeSelf());
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10003), 4);
  EXPECT_EQ(quickBuys.size(), 2u);

  // A short tap afterwards is a use again.
  Tap(at);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10003), 3);
  EXPECT_EQ(count(clear), "3");
}

TEST_F(PlayHudTest, TheLifePropAtFullHealthShowsGreyedAndATapTakesNothing) {
  PlayerSnake* snake = MakeSnake();  // 3 of 5 hit points
  SetGoods(10000, 2);
  UIPlay* page = OpenHud();
  ASSERT_TRUE(page && page->prop1);
  GameObject* life = page->prop1->gameObject();
  auto* picture = life->GetComponent<engine::Image>();
  EXPECT_TRUE(page->prop1->shownUsable());
  EXPECT_EQ(picture->color(), engine::Color::white());

  Tap(CentreOf(life));  // healed to the full 5: no more use for it
  EXPECT_FLOAT_EQ(snake->GetPropertyValue(PropertyType::Hp), 5);
  EXPECT_FALSE(page->prop1->shownUsable());
  EXPECT_LT(picture->color().r, 0.7f) << "greyed";

  // A tap now explains itself and takes nothing, nor offers to sell one.
  Tap(CentreOf(life));
  Frames(1);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10000), 1);
  EXPECT_TRUE(quickBuys.empty());
  auto* tip = UIPage::Instance()->getView<UITipBox>(false);
  ASSERT_TRUE(tip && tip->message);
  EXPECT_TRUE(tip->view->activeSelf());
  EXPECT_EQ(tip->message->text(), UIPlay::kLifeFull);
  // The rule is the snake's, whoever asks: nothing is taken at full health.
  snake->UseGoods(10000, 1);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10000), 1);

  // Hurt again, it is usable again and looks it.
  snake->AddPropertyValue(PropertyType::Hp, -1);
  GameEvent::TriggerEvent(GameEventID::Hurt);
  Frames(1);
  EXPECT_TRUE(page->prop1->shownUsable());
  EXPECT_EQ(picture->color(), engine::Color::white());
}

TEST_F(PlayHudTest, TheSettingsButtonOpensTheSettingsPageOverTheHud) {
  MakeSnake();
  UIPlay* page = OpenHud();
  ASSERT_TRUE(page && page->settingBtn);
  Tap(CentreOf(page->settingBtn->gameObject()));
  auto* settings = UIPage::Instance()->getView<UISetting>(false);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->view->activeSelf());
  EXPECT_TRUE(page->view->activeSelf());
  EXPECT_EQ(sounds, std::vector<std::string>{"BundleRes/Audio/Click.mp3"});
  UIPage::Instance()->Close<UISetting>();  // lets game time run again
}

TEST_F(PlayHudTest, WithoutAnOwnSnakeTheHudKeepsStillAndReportsNothing) {
  sftest::LogCapture logs;
  GameManager::Ins().playerIDSelf = 0;
  // One prop in stock gives the tap something it could use; the checks below expect it neither
  // used nor offered for sale.
  SetGoods(10000, 1);
  UIPlay* page = OpenHud();
  ASSERT_TRUE(page && page->hp);
  EXPECT_EQ(Hearts(page), "11111");  // as laid out
  Tap(CentreOf(page->prop1->gameObject()));
  // The id 0 equals playerIDSelf, so a mere comparison of ids lets this merge through; the HUD has
  // to notice that no snake is behind it.
  GameEvent::TriggerEvent(GameEventID::MergeNode, Common::EventData_MergeNode{0, {}, true, false});
  GameEvent::TriggerEvent(GameEventID::Hurt);
  Frames(1);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10000), 1);
  EXPECT_TRUE(quickBuys.empty());
  EXPECT_EQ(page->mergeText->text(), "0");
  EXPECT_EQ(Hearts(page), "11111");
  ExpectNoProblems(logs);
}

TEST_F(PlayHudTest, TheAvatarIsTheDownloadedPictureWhenTheProfileHasOne) {
  const std::string url = "https://avatars.example/sam.png";
  auto picture = std::make_shared<engine::Texture>(8, 6);
  Common::WebDownload::Ins()->_textures[url] = picture;  // already downloaded: the answer comes at once
  MakeSnake();
  {
    UIPlay* page = OpenHud();
    ASSERT_TRUE(page && page->icon);
    std::shared_ptr<engine::Sprite> laidOut = page->icon->sprite();
    EXPECT_NE(laidOut ? laidOut->texture() : nullptr, picture);  // no address: the layout's avatar
  }
  // The profile changes while the page is already open, so ResetView is called by hand to make the
  // page take up the new address.
  PlatformHelper::Instance()->UserInfoCallback(std::string("Sam"), url, std::nullopt);
  UIPlay* page = UIPage::Instance()->getView<UIPlay>(false);
  page->ResetView();
  ASSERT_TRUE(page->icon->sprite());
  EXPECT_EQ(page->icon->sprite()->texture(), picture);
  EXPECT_EQ(page->icon->sprite()->pivot(), (engine::Vector2{0.5f, 0.5f}));
  EXPECT_EQ(page->icon->sprite()->rect().width, 8);
  EXPECT_EQ(page->icon->sprite()->rect().height, 6);
}

}  // namespace
}  // namespace hudtest
