// TaskManager: walking a chain and paying its rewards, online minutes on the game clock, games, unlocks,
// the daily check and the reward kinds.
#include "game/data/task_manager.h"

#include <gtest/gtest.h>

#include "engine/app/time.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/data/user_data.h"
#include "tests/game/data/data_fixture.h"

namespace {

using Common::GameEventID;
using datatest::EventLog;

class TaskManagerTest : public datatest::DataTest {
 protected:
  // The frame length is a parameter so that a derived fixture can run the same helpers on another
  // clock.
  explicit TaskManagerTest(double fixedDelta = 0.1) : DataTest(fixedDelta) {}
  UserData& data() { return UserData::Instance(); }
  TaskManager& tasks() { return *TaskManager::Instance(); }
  UDataTask Record(TaskType type) { return data().GetTaskInfo(type); }
  // Raises the merge event for the given player, with both unlock flags set alike. The tests run a
  // frame afterwards before they look at the records.
  static void Merge(uint32_t playerID, bool isNewUnlock) {
    Common::EventData_MergeNode merge;
    merge.playerID = playerID;
    merge.isUnlock = isNewUnlock;
    merge.isNewUnlock = isNewUnlock;
    Common::GameEvent::TriggerEvent(GameEventID::MergeNode, merge);
  }
};

TEST_F(TaskManagerTest, AChainPaysEachTaskOnceAsProgressReachesIt) {
  EventLog events{GameEventID::TaskDone, GameEventID::UserData};
  // Without this, the frame run further down would count the login and pay row 5, which would then
  // show up in the done lists.
  data().ResetTask(TaskType::每日登录, 1, 0);  // today's login is counted already
  TaskManager& t = tasks();
  struct Step {
    int progress, taskId, taskState;
    std::vector<int32_t> done;
  };
  const Step steps[] = {
      {1, 2, 0, {1}},     // row 1 complete: paid, the record moves on to row 2
      {2, 2, 0, {1}},     // row 2 needs 3
      {3, 2, 1, {1, 2}},  // the chain's last task: paid, and marked paid
      {4, 2, 1, {1, 2}},  // nothing more to pay
  };
  for (const Step& s : steps) {
    // Adds one minute to the progress and runs the check in the same call, so no frame is needed
    // between the steps. Progress is kept when the record moves on: after row 1 is paid at 1, row
    // 2 is reached at 3 in total, not three minutes later.
    t.SetGameTime(1);
    UDataTask r = Record(TaskType::在线时间);
    EXPECT_EQ(r.progress, s.progress);
    EXPECT_EQ(r.taskId, s.taskId) << "at " << s.progress;
    EXPECT_EQ(r.taskState, s.taskState) << "at " << s.progress;
    EXPECT_EQ(t.GetAllDoneTasks(), s.done) << "at " << s.progress;
  }
  // Row 1 pays five energy items and one revive item, row 2 fifty gold.
  EXPECT_EQ(data().GetGoodsCount(10002), 15);
  // The new player starts with 10 energy items and 1000 gold, so row 1 brings the items to 15 and
  // row 2 brings the gold to 1050.
  EXPECT_EQ(data().GetGoodsCount(10001), 1);
  EXPECT_EQ(data().GetGold(), 1050u);
  EXPECT_EQ(tips, (std::vector<std::string>{"完成任务:play one minute", "完成任务:play three minutes"}));

  // The event log is read after a frame has run, while the rewards above were already in place
  // without one.
  Frames(1);
  EXPECT_EQ(events.Values(GameEventID::TaskDone), (std::vector<int>{1, 2}));
  // One event for the load and one for each of the two paid tasks make 3; the two kinds of item in
  // row 1 do not raise one each.
  EXPECT_EQ(events.Count(GameEventID::UserData), 3) << "the load, then one per reward";
  EXPECT_EQ(t.GetNewDoneTasks(), (std::vector<int32_t>{1, 2}));
  // Clearing empties only the list of newly done tasks; the full list keeps both.
  t.ClearDoneTasks();
  EXPECT_TRUE(t.GetNewDoneTasks().empty());
  EXPECT_EQ(t.GetAllDoneTasks(), (std::vector<int32_t>{1, 2}));
}

TEST_F(TaskManagerTest, AJumpPastSeveralTasksPaysOnlyTheStoredOneAndTheNextCheckPaysTheLast) {
  // Called for its effect: the first access loads the user data, so the task manager finds it
  // ready.
  data();
  TaskManager& t = tasks();
  // Progress 5 is beyond both row 1 (1) and row 2 (3), but a check looks only at the task stored
  // in the record. It pays row 1, moves to row 2 and stops there.
  t.SetGameTime(5);
  EXPECT_EQ(t.GetAllDoneTasks(), std::vector<int32_t>{1});
  EXPECT_EQ(Record(TaskType::在线时间).taskId, 2);
  EXPECT_EQ(Record(TaskType::在线时间).taskState, 0);
  t.CheckTask(TaskType::在线时间);
  EXPECT_EQ(t.GetAllDoneTasks(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Record(TaskType::在线时间).taskState, 1);
  // The record is now marked paid on the last row, so a further check must neither pay again nor
  // report the missing successor as an error.
  t.CheckTask(TaskType::在线时间);
  EXPECT_EQ(t.GetAllDoneTasks().size(), 2u);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "错误")) << "the end of a chain is no table error";
}

// Frames of 9/128 s add up exactly in binary and do not divide a minute, so a frame overshoots each
// minute boundary by a known amount.
class OnlineTimeTest : public TaskManagerTest {
 protected:
  OnlineTimeTest() : TaskManagerTest(9.0 / 128) {}
};

TEST_F(OnlineTimeTest, OnePlayedMinuteCountsEachTimeTheCounterReachesSixtySeconds) {
  data();
  TaskManager& t = tasks();
  // 1778 frames of 9/128 s are two minutes and 5.015625 s. The first minute is crossed at frame
  // 854, at 60.046875 s. A counter set back to zero there, instead of lowered by 60, would end at
  // 4.921875 s.
  Frames(1778);  // 125.015625 s
  EXPECT_EQ(Record(TaskType::在线时间).progress, 2);
  EXPECT_FLOAT_EQ(t.gameTime(), 5.015625f) << "what a frame carried past each minute stays counted";
  EXPECT_EQ(t.GetAllDoneTasks(), (std::vector<int32_t>{5, 1}))
      << "the login at once, row 1 at the first minute";

  engine::Time::SetTimeScale(0);
  // At normal speed these frames would last about 70 s, enough for a third minute.
  Frames(1000);
  EXPECT_EQ(Record(TaskType::在线时间).progress, 2) << "a paused game is not online time";
  EXPECT_FLOAT_EQ(t.gameTime(), 5.015625f);
}

TEST_F(TaskManagerTest, ANewDayStartsOnlineTimeAndGamesAgainAndCountsTheLogin) {
  data();
  TaskManager& t = tasks();
  Frames(1);
  EXPECT_EQ(Record(TaskType::每日登录).progress, 1);
  EXPECT_EQ(t.GetAllDoneTasks(), std::vector<int32_t>{5});
  EXPECT_EQ(data().GetGold(), 1100u);
  t.SetGameTime(2);
  Common::GameEvent::TriggerEvent(GameEventID::GameOver);
  Frames(1);
  EXPECT_EQ(Record(TaskType::在线时间).progress, 2);
  EXPECT_EQ(Record(TaskType::游戏局数).progress, 1);

  // The daily check runs at most once a second: its last run was at 0.1 s, so the new day is seen at 1.1 s.
  StandOn(2025, 9, 7);
  Frames(8);  // to 1.0 s
  EXPECT_EQ(Record(TaskType::在线时间).time, 20250906) << "not yet checked";
  EXPECT_EQ(Record(TaskType::每日登录).progress, 1);
  Frames(1);
  EXPECT_EQ(Record(TaskType::在线时间), (UDataTask{TaskType::在线时间, 20250907, 1, 0, 0}));
  EXPECT_EQ(Record(TaskType::游戏局数), (UDataTask{TaskType::游戏局数, 20250907, 3, 0, 0}));
  EXPECT_EQ(Record(TaskType::每日登录), (UDataTask{TaskType::每日登录, 20250907, 5, 1, 1}));
  EXPECT_EQ(t.GetAllDoneTasks(), (std::vector<int32_t>{5, 1, 5})) << "the login's first task is paid again";
  EXPECT_EQ(data().GetGold(), 1200u);
}

TEST_F(TaskManagerTest, GamesAreCountedOnGameOver) {
  data();
  TaskManager& t = tasks();
  Frames(1);  // the day's first check
  Common::GameEvent::TriggerEvent(GameEventID::GameOver);
  Frames(1);
  EXPECT_EQ(Record(TaskType::游戏局数).progress, 1);
  EXPECT_EQ(Record(TaskType::游戏局数).taskState, 0);
  Common::GameEvent::TriggerEvent(GameEventID::GameOver);
  Frames(1);
  // Row 3 needs two games and has no successor, so the second game marks it paid instead of moving
  // the record on.
  EXPECT_EQ(Record(TaskType::游戏局数).taskState, 1);
  EXPECT_EQ(data().GetEquipCount(20001), 1) << "row 3 pays one piece of equipment";
  EXPECT_EQ(t.GetAllDoneTasks().back(), 3);
}

TEST_F(TaskManagerTest, OnlyTheOwnSnakesMergesCountAndEachOfThemRunsTheCheck) {
  // Fixes the user's own player id at 7, which the merges below are compared with.
  DataLinks::SetSelfPlayerId([] { return 7u; });
  data();
  TaskManager& t = tasks();
  Frames(1);
  const uint64_t money = data().GetMoney();

  Merge(8, true);
  Frames(1);
  EXPECT_EQ(Record(TaskType::解锁等级).progress, 0) << "another player's merge changes nothing";

  // A merge by the own snake that unlocks nothing new adds no progress, but it still runs the
  // check.
  Merge(7, false);
  Frames(1);
  EXPECT_EQ(Record(TaskType::解锁等级).progress, 0);

  // Progress that reached the task without a check (an earlier run, say) is paid by a plain merge.
  data().SetTaskProgress(TaskType::解锁等级, 1);
  // Storing progress pays nothing by itself; the money moves only when the task manager checks the
  // record.
  EXPECT_EQ(data().GetMoney(), money);
  Merge(7, false);
  Frames(1);
  EXPECT_EQ(data().GetMoney(), money + 20) << "row 4 pays twenty money";
  EXPECT_EQ(Record(TaskType::解锁等级).progress, 1);

  Merge(7, true);
  Frames(1);
  EXPECT_EQ(Record(TaskType::解锁等级).progress, 2);
  // The second unlock raises the progress to 2, but row 4 is already paid, so it remains the last
  // entry.
  EXPECT_EQ(t.GetAllDoneTasks().back(), 4);
}

TEST_F(TaskManagerTest, RewardsPayEveryKindAndSkipWhatCannotBePaid) {
  // Replaces the fixture's table before anything in this test reads it. The three reward lists are
  // matched by position: kind 0 is goods, 1 equipment, 2 gold and 3 money, while 7 is no known
  // kind.
  taskTable =
      "Tasks\n"
      "id,taskType(int),trigger(int),done(int),reward(int[]),rewardType(int[]),rewardCount(int[]),name("
      "string),"
      "des(string)\n"
      "1,1,0,1,10002|20001|0|0|99,0|1|2|3|7,5|2|300|40|1,all kinds,every kind\n"
      "2,2,0,1,10001|10000,0|2,1|-5|9,short,lists of different lengths\n";
  data();
  TaskManager& t = tasks();
  const auto* rows = Common::ConfigManager::Instance().GetConfigAll<Common::Config_Player_Task>();
  ASSERT_NE(rows, nullptr);

  // Pays the row directly, without looking at progress or at the record, yet still adds it to the
  // done tasks, as the last expectation shows.
  t.TaskReward(*(*rows)[0]);
  EXPECT_EQ(data().GetGoodsCount(10002), 15);
  EXPECT_EQ(data().GetEquipCount(20001), 2);
  EXPECT_EQ(data().GetGold(), 1300u);
  EXPECT_EQ(data().GetMoney(), 1040u);
  EXPECT_EQ(data().GetGoodsCount(99), 0) << "an unknown kind pays nothing";

  // Two ids, three kinds and three amounts leave two complete entries: one revive item is paid,
  // the -5 gold is skipped, and the 9 has no id to go with it.
  t.TaskReward(*(*rows)[1]);
  EXPECT_EQ(data().GetGoodsCount(10001), 1);
  EXPECT_EQ(data().GetGold(), 1300u) << "a negative amount is not paid";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "only complete entries are paid"));
  EXPECT_EQ(t.GetAllDoneTasks(), (std::vector<int32_t>{1, 2}));
}

TEST_F(TaskManagerTest, ARecordOnATaskTheTableLacksIsReportedAndLeftAlone) {
  data();
  TaskManager& t = tasks();
  // Adding 0 creates the record and dates it today without giving it progress, so that the next
  // line can point it at a row that is not in the table.
  data().SetTaskProgress(TaskType::在线时间, 0);
  data().SetTaskState(TaskType::在线时间, 77, 0);
  t.CheckTask(TaskType::在线时间);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "which the task table lacks"));
  EXPECT_TRUE(t.GetAllDoneTasks().empty());
  EXPECT_EQ(Record(TaskType::在线时间).taskId, 77);
}

}  // namespace
