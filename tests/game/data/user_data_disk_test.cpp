// The saved data on a real settings file, with the program's end and the next start in the test's hands:
// what changed is written on the way out, even with the game clock stopped; a full disk keeps the last
// save, is said once, and the data is written once there is room again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/platform/data_folder_lock.h"
#include "engine/platform/settings.h"
#include "game/data/data_links.h"
#include "game/data/save_data_json.h"
#include "game/data/user_data.h"
#include "tests/support/full_disk.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

class UserDataOnDiskTest : public ::testing::Test {
 protected:
  UserDataOnDiskTest() { Start(); }

  // A start of the program on the folder (ending the one before, as a process would).
  void Start() {
    app.reset();
    app = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 0.1, .dataDir = dir.path()});
    DataLinks::SetTipBox([this](const std::string& text) { tips.push_back(text); });
  }
  // A frame as the game runs it: the save check, then the frame's end (which writes the file when due).
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      UserData::Instance().OnSaveCheck();
      app->RunFrame();
    }
  }
  // The gold of the document on disk; -1 without one.
  int64_t GoldOnDisk() const {
    engine::Settings file(dir / "settings.json");
    SaveData doc;
    if (!ReadSaveData(file.GetString("UserData"), &doc)) return -1;
    return int64_t(doc.dataBase.gold);
  }

  sftest::TempDir dir;
  sftest::LogCapture log;
  std::unique_ptr<engine::App> app;
  std::vector<std::string> tips;
};

TEST_F(UserDataOnDiskTest, ChangesMadeWhileTheClockStandsStillAreWrittenWhenTheProgramEnds) {
  Frames(3);  // checks at 0, 0.1 and 0.2 s: the next is due at 0.4, after the clock stops at 0.3
  ASSERT_EQ(GoldOnDisk(), 1000);
  engine::Time::SetTimeScale(0);  // the settings page or quick buy is open
  UserData::Instance().AddGold(500);
  Frames(30);
  EXPECT_EQ(GoldOnDisk(), 1000) << "no save while the game clock stands still";
  app.reset();  // the window closes
  EXPECT_EQ(GoldOnDisk(), 1500);
  Start();
  EXPECT_EQ(UserData::Instance().GetGold(), 1500u);
}

TEST_F(UserDataOnDiskTest, AFullDiskKeepsTheLastSaveSaysSoOnceAndSavesOnceThereIsRoom) {
  Frames(2);
  ASSERT_EQ(GoldOnDisk(), 1000);
  {
    sftest::FullDisk full;
    for (int i = 0; i < 5; ++i) {
      UserData::Instance().AddGold(1);  // changes keep coming
      Frames(10);
    }
  }
  EXPECT_EQ(GoldOnDisk(), 1000);
  EXPECT_EQ(tips, std::vector<std::string>{UserData::kSaveFailedTip}) << "the player is told once";
  int commitErrors = 0;
  for (auto& line : log.Lines())
    commitErrors += line.level == engine::LogLevel::Error && line.text.rfind("Commit: ", 0) == 0;
  EXPECT_EQ(commitErrors, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "File too large"));
  EXPECT_TRUE(UserData::Instance().isChange() || engine::Settings::Current().dirty());

  // Room again: the retry writes everything within its back-off, without another word to the player.
  for (int i = 0; i < 100 && GoldOnDisk() != 1005; ++i)
    Frames(1);
  EXPECT_EQ(GoldOnDisk(), 1005);
  EXPECT_EQ(tips.size(), 1u);
}

}  // namespace

namespace {

TEST_F(UserDataOnDiskTest, ASecondInstanceTellsThePlayerOnceThatNothingIsSaved) {
  Frames(2);
  ASSERT_EQ(GoldOnDisk(), 1000);
  app.reset();
  engine::DataFolderLock otherInstance(dir.path());
  Start();
  UserData::Instance().AddGold(7);
  Frames(30);
  EXPECT_EQ(tips, std::vector<std::string>{UserData::kNotSavedTip});
  app.reset();
  EXPECT_EQ(GoldOnDisk(), 1000);
}

}  // namespace
