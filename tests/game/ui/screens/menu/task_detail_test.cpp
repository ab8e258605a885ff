// The task detail page from its shipped layout: which tasks it lists and how, their rewards, the limit of
// four item slots, the empty list, reopening with new progress, and the club-button event around it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/data/task_manager.h"
#include "tests/game/ui/screens/menu/menu_fixture.h"

namespace {

class MenuTaskDetail : public menutest::MenuPagesTest {
 protected:
  void SetUp() override {
    MenuPagesTest::SetUp();
    // The task manager's first daily check starts today's records; the tests write theirs after it.
    TaskManager::Instance();
    data();
    Frames(2);
  }
  UITaskDetail* OpenDetail() {
    UITaskDetail* page = Common::UIPage::Instance()->Open<UITaskDetail>();
    EXPECT_NE(page, nullptr);
    return page;
  }
  static std::vector<TaskDetailItem*> ShownItems(UITaskDetail* page) {
    std::vector<TaskDetailItem*> out;
    for (TaskDetailItem* item : page->items)
      if (item->isActive()) out.push_back(item);
    return out;
  }
  // The sprite names on the item slots in use, in slot order, with their counts.
  static std::vector<std::string> GoodsShown(TaskDetailItem* item) {
    std::vector<std::string> out;
    for (engine::Text* slot : item->goodsList) {
      if (!slot->gameObject()->activeSelf()) continue;
      auto* image = slot->gameObject()->GetComponentInChildren<engine::Image>(true);
      out.push_back((image && image->sprite() ? image->sprite()->name : "<none>") + " x" + slot->text());
    }
    return out;
  }
  static bool SameColour(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-4f;
  }
};

TEST_F(MenuTaskDetail, ListsTheTasksInProgressThenTheFinishedOnesWithTheirRewards) {
  TaskManager::Instance()->SetGameCount(Common::EventData(Common::GameEventID::GameOver));  // pays "games 1"
  data().SetTaskProgress(TaskType::在线时间, 1);
  UITaskDetail* page = OpenDetail();
  ASSERT_TRUE(Shown<UITaskDetail>());
  std::vector<TaskDetailItem*> shown = ShownItems(page);
  ASSERT_EQ(shown.size(), 3u);

  // The games task reached its target: no in-progress entry, but a finished one after the others.
  struct Expected {
    const char* name;
    const char* progress;
    const char* caption;
    engine::Color colour;
  } expected[] = {{"online 2", "1/2", "任务奖励", UITaskDetail::kProgressColor},
                  {"unlock 1", "0/1", "任务奖励", UITaskDetail::kProgressColor},
                  {"games 1", "已完成", "奖励已发", UITaskDetail::kDoneColor}};
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(TextOf(shown[i]->nameText), expected[i].name);
    EXPECT_EQ(TextOf(shown[i]->progressText), expected[i].progress);
    EXPECT_EQ(TextOf(shown[i]->rewardText), expected[i].caption);
    ASSERT_NE(shown[i]->background, nullptr);
    EXPECT_TRUE(SameColour(shown[i]->background->color(), expected[i].colour));
    // The progress reads on its card: a deep shade of the card's colour, not the card's colour itself.
    engine::Color progress = shown[i]->progressText->color();
    EXPECT_GE(engine::Color::ContrastRatio(progress, expected[i].colour), 4.5f);
    EXPECT_TRUE(SameColour(progress, TaskDetailItem::ReadableShade(expected[i].colour)));
  }
  EXPECT_TRUE(SameColour(UITaskDetail::kProgressColor, {255 / 255.0f, 194 / 255.0f, 136 / 255.0f, 1}));
  EXPECT_TRUE(SameColour(UITaskDetail::kDoneColor, {136 / 255.0f, 255 / 255.0f, 137 / 255.0f, 1}));

  // 100 gold and two energy items; 50 gold; 20 money.
  EXPECT_TRUE(Visible(shown[0]->goldText));
  EXPECT_EQ(TextOf(shown[0]->goldText), "100");
  EXPECT_FALSE(Visible(shown[0]->moneyText));
  EXPECT_EQ(GoodsShown(shown[0]), std::vector<std::string>{"goods_energy x2"});
  EXPECT_EQ(TextOf(shown[1]->goldText), "50");
  EXPECT_TRUE(GoodsShown(shown[1]).empty());
  EXPECT_FALSE(Visible(shown[2]->goldText));
  EXPECT_EQ(TextOf(shown[2]->moneyText), "20");

  // Entries stack downwards in list order without overlapping.
  engine::UISystem::Ins().Layout();
  for (size_t i = 1; i < shown.size(); ++i) {
    engine::Rect above = shown[i - 1]->gameObject()->GetComponent<engine::RectTransform>()->pixelRect();
    engine::Rect below = shown[i]->gameObject()->GetComponent<engine::RectTransform>()->pixelRect();
    EXPECT_LE(below.yMax(), above.yMin() + 0.5f) << i;  // pixel y grows upwards
  }
}

TEST_F(MenuTaskDetail, OfFiveItemRewardsTheFirstFourAreShown) {
  data().SetTaskState(TaskType::在线时间, 2, 0);
  UITaskDetail* page = OpenDetail();
  std::vector<TaskDetailItem*> shown = ShownItems(page);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(TextOf(shown[0]->nameText), "online 5");
  EXPECT_EQ(GoodsShown(shown[0]), (std::vector<std::string>{"goods_life x1", "equip_weapon x1",
                                                            "goods_revive x1", "goods_energy x3"}));
  EXPECT_FALSE(Visible(shown[0]->goldText));
  // The slots in use sit side by side from the left, without gaps.
  engine::UISystem::Ins().Layout();
  float right = -1;
  for (engine::Text* slot : shown[0]->goodsList) {
    engine::Rect r = slot->gameObject()->GetComponent<engine::RectTransform>()->pixelRect();
    if (right >= 0) {
      EXPECT_NEAR(r.xMin(), right, 0.5f);
    }
    right = r.xMax();
  }
}

TEST_F(MenuTaskDetail, WithEveryStandingTaskAtItsTargetAndNothingFinishedTheListIsEmpty) {
  data().SetTaskProgress(TaskType::在线时间, 2);
  data().SetTaskProgress(TaskType::游戏局数, 1);
  data().SetTaskProgress(TaskType::解锁等级, 1);
  UITaskDetail* page = OpenDetail();
  EXPECT_TRUE(Shown<UITaskDetail>());
  EXPECT_TRUE(ShownItems(page).empty());
}

TEST_F(MenuTaskDetail, ReopeningShowsTheNewProgressInTheSameEntries) {
  sftest::ClubButtonLog club;
  UITaskDetail* page = OpenDetail();
  ASSERT_EQ(ShownItems(page).size(), 3u);
  std::vector<TaskDetailItem*> first = page->items;

  TapOn(page->closeBtn);
  EXPECT_FALSE(Shown<UITaskDetail>());
  EXPECT_EQ(sounds, std::vector<std::string>{Common::ButtonExt::kClickSound});

  data().SetTaskProgress(TaskType::在线时间, 1);
  data().SetTaskProgress(TaskType::游戏局数, 1);  // reaches its target: one entry fewer
  OpenDetail();
  Frames(1);
  std::vector<TaskDetailItem*> shown = ShownItems(page);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(TextOf(shown[0]->progressText), "1/2");
  EXPECT_EQ(TextOf(shown[1]->nameText), "unlock 1");
  EXPECT_EQ(page->items, first) << "no new entries";
  // Hidden while the page shows, shown again whenever it closes; every open closes the page first.
  EXPECT_EQ(club.shown, (std::vector<bool>{true, false, true, true, false}));
}

}  // namespace
