// UserData: the first load (new player, stored document, unreadable text), the save check's timing, the
// inventory and currency edge cases, the settings and the task records.
#include "game/data/user_data.h"

#include <gtest/gtest.h>

#include "engine/app/time.h"
#include "game/data/platform_helper.h"
#include "game/data/save_data_json.h"
#include "tests/game/data/data_fixture.h"

namespace {

using Common::GameEventID;
using datatest::EventLog;

using datatest::kNewPlayer;

// A clock of 1/16 s frames, exact in binary, so the 0.2 s save interval falls on known frames.
class UserDataTest : public datatest::DataTest {
 protected:
  UserDataTest() : DataTest(0.0625) {}
  UserData& data() { return UserData::Instance(); }
  // A frame as the game flow runs it: the frame, then the save check.
  void Frame() {
    // The check comes second so that it sees the game time this frame has reached.
    app.RunFrame();
    data().OnSaveCheck();
  }
};

TEST_F(UserDataTest, ANewPlayerGetsTheGrantsAndTheDocumentIsWrittenAtOnce) {
  EventLog events{GameEventID::UserData};
  // Must come before the first data() call, because that call runs the load.
  EXPECT_EQ(Stored(), "<none>");
  UserData& d = data();
  EXPECT_TRUE(d.isInit());
  // The grants count as a change, which is what makes the first save check below write the
  // document.
  EXPECT_TRUE(d.isChange());
  EXPECT_EQ(d.GetGold(), 1000u);
  EXPECT_EQ(d.GetMoney(), 1000u);
  EXPECT_EQ(d.GetGoodsCount(10002), 10);
  EXPECT_EQ(d.GetUnlockLevel(), 0);
  // The settings are stored as whole percents and handed out as fractions: 50 becomes 0.5.
  EXPECT_FLOAT_EQ(d.GetOpera(), 0.5f);
  EXPECT_FLOAT_EQ(d.GetSound(), 0.5f);
  EXPECT_EQ(d.data().dataBase.nickname, "Snake");

  // The first check writes at once, without waiting for an interval, and clears the change mark.
  d.OnSaveCheck();
  EXPECT_EQ(Stored(), kNewPlayer);
  EXPECT_FALSE(d.isChange());
  EXPECT_TRUE(log.Contains(">>>>>>>>>>True,True"));
  EXPECT_TRUE(log.Contains("Commit: ok"));
  Frames(1);
  EXPECT_EQ(events.Count(GameEventID::UserData), 1) << "a finished load is announced once";
}

TEST_F(UserDataTest, AStoredDocumentIsLoadedAndTheHostsProfileReplacesItsNickname) {
  SaveData stored;
  // The gold of 2^33 does not fit in 32 bits, so it also shows that the load keeps the full width.
  stored.dataBase = {"Old name", "http://old/avatar.png", 6, (uint64_t(1) << 33), 7};
  stored.dataGoods.Insert("10001", {10001, 2});
  // The text has to be in the settings before data() is first called; afterwards the load is over.
  engine::Settings::Current().SetString("UserData", WriteSaveData(stored));

  UserData& d = data();
  EXPECT_EQ(d.GetUnlockLevel(), 6);
  EXPECT_EQ(d.GetGold(), uint64_t(1) << 33);
  EXPECT_EQ(d.GetGoodsCount(10001), 2);
  EXPECT_EQ(d.GetGoodsCount(10002), 0) << "a returning player gets no grants";
  EXPECT_EQ(d.data().dataBase.nickname, "Snake");
  EXPECT_EQ(d.data().dataBase.avatarUrl, "");
  // The host's nickname replaces the stored one without marking a change, so a plain load causes
  // no write.
  EXPECT_FALSE(d.isChange());
  EXPECT_TRUE(log.Contains("UserData Pull: {\"dataBase\""));
}

TEST_F(UserDataTest, AnUnreadableStoredTextIsKeptAsideAndTheGameStartsAsANewPlayer) {
  const std::string broken = R"({"dataBase":{"gold":"lots"}})";
  engine::Settings::Current().SetString("UserData", broken);
  // Takes the name that the kept copy would get from the local date and time, which forces the
  // suffix -2. Without the suffix, the second unreadable text would overwrite the first.
  engine::Settings::Current().SetString("UserData.broken-20250906-120000", "an earlier one");

  UserData& d = data();
  EXPECT_TRUE(d.isInit());
  EXPECT_EQ(d.GetGold(), 1000u);
  EXPECT_EQ(engine::Settings::Current().GetString("UserData.broken-20250906-120000-2"), broken);
  EXPECT_EQ(engine::Settings::Current().GetString("UserData.broken-20250906-120000"), "an earlier one");
  // The log gives both the reason for the refusal and the key under which the text was kept, so
  // the copy can be found.
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "dataBase.gold: expected an unsigned integer, got string"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UserData.broken-20250906-120000-2"));
  // This write replaces the unreadable text under the main key, so from here on the copy kept
  // aside is the only one left.
  d.OnSaveCheck();
  EXPECT_EQ(Stored(), kNewPlayer);
}

TEST_F(UserDataTest, SavesAtMostEveryFifthOfASecondOfGameTimeAndNotWhilePaused) {
  UserData& d = data();
  d.OnSaveCheck();  // t = 0: the new player's document; the next check is due at 0.2
  d.AddGold(1);
  // Three frames reach 0.1875 s, still short of 0.2, so the changed gold stays unsaved.
  for (int i = 0; i < 3; ++i) {
    Frame();  // t = 0.0625 … 0.1875
    EXPECT_EQ(Stored(), kNewPlayer) << engine::Time::time();
  }
  Frame();  // t = 0.25
  EXPECT_NE(Stored().find(R"("gold":1001)"), std::string::npos);

  engine::Time::SetTimeScale(0);
  d.AddGold(1);
  // Twenty frames would be 1.25 s at normal speed, but the interval is measured in scaled time, so
  // the save stays pending and the change mark stays set.
  for (int i = 0; i < 20; ++i)
    Frame();
  EXPECT_TRUE(d.isChange());
  EXPECT_NE(Stored().find(R"("gold":1001)"), std::string::npos) << "the game clock stands still";
  engine::Time::SetTimeScale(1);
  // Four frames take the game time from 0.25 to 0.5 s, more than an interval after the last save,
  // and the pending change is written.
  for (int i = 0; i < 4; ++i)
    Frame();
  EXPECT_NE(Stored().find(R"("gold":1002)"), std::string::npos);
  EXPECT_FALSE(d.isChange());
}

TEST_F(UserDataTest, CurrenciesAreTakenOnlyWhenTheyCanBePaid) {
  UserData& d = data();
  // Saving first clears the change mark left by the new player's grants, so the later checks of it
  // speak only for the calls in this test.
  d.OnSaveCheck();
  EXPECT_FALSE(d.UseGold(1001));
  EXPECT_EQ(d.GetGold(), 1000u);
  EXPECT_FALSE(d.isChange()) << "a refused use changes nothing";
  // Using exactly what is held is allowed and leaves 0; one more was refused above.
  EXPECT_TRUE(d.UseGold(1000));
  EXPECT_EQ(d.GetGold(), 0u);
  EXPECT_TRUE(d.isChange());

  EXPECT_FALSE(d.UseMoney(1001));
  EXPECT_TRUE(d.UseMoney(999));
  EXPECT_EQ(d.GetMoney(), 1u);
  // 1 is held here, so a plain unsigned addition would wrap around to 0.
  d.AddMoney(UINT64_MAX);
  EXPECT_EQ(d.GetMoney(), UINT64_MAX) << "stops at the top instead of wrapping";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "no message for missing currency";
}

TEST_F(UserDataTest, GoodsCountsNeverGoBelowZeroAndTheirRecordsStay) {
  UserData& d = data();
  d.AddGoods(10000, 3);
  d.AddGoods(10000, 2);
  EXPECT_EQ(d.GetGoodsCount(10000), 5);
  d.RemoveGoods(10000, 2);
  // Removing more than is held is no error: 3 - 5 is held at 0, unlike UseGoods, which refuses.
  d.RemoveGoods(10000, 5);  // 3 held
  EXPECT_EQ(d.GetGoodsCount(10000), 0);
  std::vector<UDataGoods> all = d.GetAllGoods();
  // The granted energy item and the emptied record are both listed, in the order in which they
  // were first added.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], (UDataGoods{10002, 10}));
  EXPECT_EQ(all[1], (UDataGoods{10000, 0}));

  d.RemoveGoods(12345, 1);
  EXPECT_EQ(d.GetAllGoods().size(), 2u) << "removing what was never held adds no record";
  EXPECT_EQ(d.GetGoodsCount(12345), 0);

  // Clears the change mark so that the two refused uses can be shown not to set it.
  d.OnSaveCheck();
  EXPECT_FALSE(d.UseGoods(10002, 11));
  EXPECT_FALSE(d.UseGoods(12345, 1));
  // One warning for each refusal, both for too few pieces and for goods without a record.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("物品数量不足"));
  EXPECT_FALSE(d.isChange());
  EXPECT_TRUE(d.UseGoods(10002, 10));
  EXPECT_EQ(d.GetGoodsCount(10002), 0);
  EXPECT_TRUE(d.isChange());

  EXPECT_FALSE(d.UseGoods(10000, -4)) << "a negative use would add goods";
  EXPECT_EQ(d.GetGoodsCount(10000), 0);
}

TEST_F(UserDataTest, UsingEquipmentRaisesTheEventAndKeepsTheCount) {
  EventLog events{GameEventID::UseEquip};
  UserData& d = data();
  d.AddEquip(20001, 2);
  d.OnSaveCheck();
  // The count passed in is only a condition: two pieces are held, so a use of 2 succeeds, yet none
  // are taken and nothing needs saving.
  EXPECT_TRUE(d.UseEquip(20001, 2));
  EXPECT_FALSE(d.UseEquip(20001, 3));
  EXPECT_FALSE(d.UseEquip(20002, 1));
  EXPECT_TRUE(log.Contains("装备数量不足"));
  EXPECT_EQ(d.GetEquipCount(20001), 2);
  EXPECT_FALSE(d.isChange());
  Frames(1);
  // Only the successful call raised the event, and its value is the equipment id, not the count.
  EXPECT_EQ(events.Values(GameEventID::UseEquip), std::vector<int>{20001});

  // Removal is what lowers the count; it stops at 0 and the record stays.
  d.RemoveEquip(20001, 5);
  EXPECT_EQ(d.GetAllEquip(), std::vector<UDataEquip>{(UDataEquip{20001, 0})});
}

TEST_F(UserDataTest, SettingsStoreTruncatedWholePercents) {
  UserData& d = data();
  struct Case {
    float slider;
    int32_t stored;
  };
  // The fraction is multiplied by 100 and cut off, not rounded: 0.509 gives 50 and 0.999 gives 99,
  // so 100 needs the full 1.0.
  const Case cases[] = {{0.5f, 50}, {0.509f, 50}, {0.0f, 0}, {1.0f, 100}, {0.999f, 99}};
  for (const Case& c : cases) {
    d.SetSound(c.slider);
    d.SetOpera(c.slider);
    EXPECT_EQ(d.data().dataSetting.SoundValue, c.stored) << c.slider;
    EXPECT_EQ(d.data().dataSetting.OperaValue, c.stored) << c.slider;
  }
  d.SetSound(0.5f);
  EXPECT_FLOAT_EQ(d.GetSound(), 0.5f);
}

TEST_F(UserDataTest, AMissingTaskRecordIsMadeDatedYesterdayOnItsKindsFirstTask) {
  EventLog events{GameEventID::TaskUpdate};
  UserData& d = data();
  d.OnSaveCheck();
  // Asking for a record creates it. Yesterday's date makes it look old to the daily comparison, so
  // the first progress counts as a new day.
  UDataTask r = d.GetTaskInfo(TaskType::游戏局数);
  EXPECT_EQ(r, (UDataTask{TaskType::游戏局数, 20250905, 3, 0, 0}));
  // Although this looks like a plain read, creating the record marks a change to be saved.
  EXPECT_TRUE(d.isChange());
  EXPECT_EQ(d.GetTaskInfo(TaskType::游戏局数), r) << "made once";
  Frames(1);
  // The event carries the number of the kind, 2, and the second query raised no further one.
  EXPECT_EQ(events.Values(GameEventID::TaskUpdate), std::vector<int>{2});

  StandOn(2025, 10, 1);
  // The date is the number year, month, day less one: 20251001 - 1 is 20251000, which is still
  // smaller than today's number.
  EXPECT_EQ(d.GetTaskInfo(TaskType::在线时间).time, 20251000) << "no real date; only the comparison matters";
  EXPECT_EQ(d.GetTaskInfo(TaskType::玩家引导).taskId, 0) << "a kind without a first row";
}

TEST_F(UserDataTest, DailyProgressStartsAgainOnANewDayAndAddsUpWithinIt) {
  UserData& d = data();
  d.GetTaskInfo(TaskType::在线时间);         // dated yesterday
  d.SetTaskState(TaskType::在线时间, 2, 1);  // as if the chain had moved on
  // The record is older than today, so it goes back to row 1, unpaid, with progress 3. The row 2
  // and the paid mark set above are dropped.
  d.SetTaskProgress(TaskType::在线时间, 3);
  EXPECT_EQ(d.GetTaskInfo(TaskType::在线时间), (UDataTask{TaskType::在线时间, 20250906, 1, 3, 0}));
  // The date now matches, so the amount is added: 3 + 3 is 6.
  d.SetTaskProgress(TaskType::在线时间, 3);
  EXPECT_EQ(d.GetTaskInfo(TaskType::在线时间).progress, 6);

  d.SetTaskProgress(TaskType::解锁等级, 2);  // never reset: the stale date does not matter
  // 2 + 1 is 3, and the record stays unpaid on row 4 although that is more than the row needs,
  // because storing progress does not run the task check.
  d.SetTaskProgress(TaskType::解锁等级, 1);
  EXPECT_EQ(d.GetTaskInfo(TaskType::解锁等级), (UDataTask{TaskType::解锁等级, 20250906, 4, 3, 0}));
  d.SetTaskProgress(TaskType::玩家引导, 5);
  // Progress is not kept for this kind, which has no row in the table.
  EXPECT_EQ(d.GetTaskInfo(TaskType::玩家引导).progress, 0);

  std::string text = WriteSaveData(d.data());
  EXPECT_NE(text.find(R"("\u5728\u7EBF\u65F6\u95F4":{"taskType":1,"time":20250906,"taskId":1,"progress":6,)"),
            std::string::npos);
}

TEST_F(UserDataTest, TheHostsProfileIsCopiedWithoutMarkingAChange) {
  EventLog events{GameEventID::获取用户信息};
  UserData& d = data();
  // Writes the new player's document first, so that the change mark is clear before the host's
  // callback.
  d.OnSaveCheck();
  PlatformHelper::Instance()->UserInfoCallback("Host name", "http://host/a.png", "cloud-1");
  EXPECT_EQ(d.data().dataBase.nickname, "Host name");
  EXPECT_EQ(d.data().dataBase.avatarUrl, "http://host/a.png");
  // The new name and picture are visible at once but do not cause a save on their own.
  EXPECT_FALSE(d.isChange());
  Frames(1);
  EXPECT_EQ(events.Count(GameEventID::获取用户信息), 1);
}

// Stored numbers the game can't use are brought into range at the load, with a warning each: a wild unlock
// level sized the menu's parade (gigabytes, then a crash at every start).
struct StoredNumbers {
  int32_t level, count, sound, progress;  // as stored
  int32_t levelRead, countRead, soundRead, progressRead;
  int warnings;
};

class StoredNumbersTest : public UserDataTest, public ::testing::WithParamInterface<StoredNumbers> {};

TEST_P(StoredNumbersTest, AreBroughtIntoRangeWithAWarning) {
  const StoredNumbers& c = GetParam();
  Common::ConfigManager::Instance().SetTextSource([](const std::string& path) -> std::optional<std::string> {
    if (path != "BundleRes/Config/Config_Food.csv") return std::nullopt;
    std::string table = "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n";
    for (int k = 0; k < 10; ++k)
      table += std::to_string(10000 + k) + ",Food," + std::to_string(k) + ",3,food\n";
    return table;
  });
  SaveData stored;
  stored.dataBase.unlockLevel = c.level;
  stored.dataSetting.SoundValue = c.sound;
  stored.dataGoods.Insert("10001", {10001, c.count});
  stored.dataTasks.Insert("在线时间", {TaskType::在线时间, 20250906, 1, c.progress, 0});
  engine::Settings::Current().SetString("UserData", WriteSaveData(stored));
  UserData& d = data();
  EXPECT_EQ(d.GetUnlockLevel(), c.levelRead);
  EXPECT_EQ(d.GetGoodsCount(10001), c.countRead);
  EXPECT_EQ(d.data().dataSetting.SoundValue, c.soundRead);
  EXPECT_EQ(d.data().dataTasks.Find("在线时间")->progress, c.progressRead);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredNumbersTest,
                         ::testing::Values(StoredNumbers{2147483647, 3, 50, 1, 9, 3, 50, 1, 1},
                                           StoredNumbers{-2147483647 - 1, -5, 1000, -2, 0, 0, 100, 0, 4},
                                           StoredNumbers{9, 0, 0, 0, 9, 0, 0, 0, 0}));

// A document of many records loads whole and keeps the text's order. How its load time grows with its size
// is bench_save_data's BM_ReadManyGoods (it loaded in minutes when each record searched the ones before it).
TEST_F(UserDataTest, ADocumentOfTwoHundredThousandGoodsLoadsWhole) {
  constexpr int kGoods = 200000;
  std::string text = R"({"dataBase":{"unlockLevel":0,"gold":1,"money":2},"dataGoods":{)";
  for (int i = 0; i < kGoods; ++i)
    text += (i ? ",\"" : "\"") + std::to_string(i) + R"(":{"goodsID":)" + std::to_string(i) +
            R"(,"goodsCount":1})";
  text += "}}";
  engine::Settings::Current().SetString("UserData", text);
  UserData& d = data();
  ASSERT_EQ(d.GetAllGoods().size(), size_t(kGoods));
  EXPECT_EQ(d.GetAllGoods()[kGoods - 1].goodsID, kGoods - 1) << "in the document's order";
  EXPECT_EQ(d.GetGoodsCount(54321), 1);
}

// A stored document of the wrong type is kept, never overwritten by the new player's one.
TEST_F(UserDataTest, ADocumentStoredAsANumberIsKeptAsideNotOverwritten) {
  engine::Settings::Current().SetInt("UserData", 5);
  UserData& d = data();
  EXPECT_EQ(d.GetGold(), 1000u);
  d.OnSaveCheck();
  EXPECT_EQ(Stored(), kNewPlayer);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"UserData\" holds 5, not a text"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "held 5, not a text; kept it as \"UserData.broken-"));
}

// A storage that is not ready answers twice with a failure, a scene change between: the retry belongs to
// the program, so the player's data still loads.
class NotReadyYet final : public UserDataStorage {
 public:
  explicit NotReadyYet(int failures) : failures_(failures) {}
  void Get(const Callback& callback) override {
    if (failures_-- > 0) return callback(false, "not ready");
    callback(true, "");
  }
  void Set(const std::string&, const Callback& callback) override { callback(true, "ok"); }

 private:
  int failures_;
};

TEST_F(UserDataTest, TheLoadRetryOutlivesASceneChange) {
  app.scenes().SetSceneSource([](const std::string&) { return std::string(R"({"objects": []})"); });
  PlatformHelper::Instance()->SetUserDataStorage(std::make_shared<NotReadyYet>(2));
  UserData& d = data();
  EXPECT_FALSE(d.isInit());
  app.scenes().LoadScene("Next");
  ASSERT_TRUE(RunUntil([&] { return d.isInit(); }, 50));
  EXPECT_EQ(d.GetGold(), 1000u);
  int failures = 0;
  for (auto& line : log.Lines())
    failures += line.text == "Pull:not ready";
  EXPECT_EQ(failures, 2);
}

// A storage whose writes fail for a while (a host's, on a phone): the document is sent again at each check
// until one is taken, with the changes made meanwhile, and the player hears of it once.
class FailingWrites final : public UserDataStorage {
 public:
  explicit FailingWrites(int failures) : failures_(failures) {}
  void Get(const Callback& callback) override { callback(true, ""); }
  void Set(const std::string& text, const Callback& callback) override {
    sent.push_back(text);
    if (failures_-- > 0) return callback(false, "host busy");
    callback(true, "ok");
  }
  std::vector<std::string> sent;

 private:
  int failures_;
};

TEST_F(UserDataTest, AFailedCommitIsSentAgainAtEachCheckUntilItIsTaken) {
  auto storage = std::make_shared<FailingWrites>(3);
  PlatformHelper::Instance()->SetUserDataStorage(storage);
  UserData& d = data();
  d.OnSaveCheck();  // t = 0: refused; the next check is due at 0.2
  ASSERT_EQ(storage->sent.size(), 1u);
  EXPECT_TRUE(d.isChange()) << "what was refused is still to be written";
  d.AddGold(5);
  for (int i = 0; i < 16; ++i)
    Frame();  // to 1 s: checks at 0.25, 0.5 and 0.75 s, the last one taken
  ASSERT_EQ(storage->sent.size(), 4u);
  EXPECT_EQ(storage->sent[0], kNewPlayer);
  EXPECT_NE(storage->sent[3].find(R"("gold":1005)"), std::string::npos) << storage->sent[3];
  EXPECT_FALSE(d.isChange());
  EXPECT_EQ(tips, std::vector<std::string>{UserData::kSaveFailedTip});
  int said = 0;
  for (auto& line : log.Lines())
    said += line.level == engine::LogLevel::Error && line.text == "Commit: host busy";
  EXPECT_EQ(said, 1) << "once for the run of failures";
}

}  // namespace
