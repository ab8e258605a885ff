// The program's ways in and out, as a script or a player meets them: a command line it can't honour is
// refused with the option's name, a screenshot that can't be written fails the run, and a stop signal ends
// any run after its frame with the save made and the report written.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using sftest::ReadWholeFile;

int RunGame(const std::vector<std::string>& args, const fs::path& console) {
  return sftest::RunProgram(SF_PROGRAM, args, console);
}

TEST(ProgramCommandLine, RefusesWhatARunCouldNotHonourAndSaysWhich) {
  sftest::TempDir dir;
  sftest::WriteWholeFile(dir / "cut.txt", "serpentforge-record 1\nseed 3\nfixed-dt 0.1\n2 call GamePlay\n");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--data-dir", ""}, "--data-dir needs a value"},
      {{"--frames", "-5"}, "--frames must be 0 or more"},
      {{"--fixed-dt", "nan"}, "--fixed-dt must be in (0, 1]"},
      {{"--fixed-dt", "inf"}, "--fixed-dt must be in (0, 1]"},
      {{"--fixed-dt", "-0.5"}, "--fixed-dt must be in (0, 1]"},
      {{"--max-fps", "-2"}, "--max-fps must be 0"},
      {{"--width", "100000", "--height", "100000"}, "at most 4096"},
      {{"--width", "0"}, "must be positive"},
      {{"--screenshot-frame", "10", "--frames", "5"}, "past the run's last frame"},
      {{"--replay", (dir / "cut.txt").string()}, "has no end line"},
      {{"--frames", "ten"}, "not a number"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--no-gpu"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    EXPECT_EQ(RunGame(args, dir / "console.txt"), 2);
    std::string console = ReadWholeFile(dir / "console.txt");
    EXPECT_NE(console.find(c.says), std::string::npos) << console;
  }
  // A record cut short still plays back as far as it is asked to.
  EXPECT_EQ(RunGame({"--headless", "--no-gpu", "--replay", (dir / "cut.txt").string(), "--frames", "3"},
                    dir / "console.txt"),
            0)
      << ReadWholeFile(dir / "console.txt");
}

TEST(ProgramCommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
  sftest::TempDir dir;
  sftest::WriteWholeFile(dir / "a-file", "not a folder");
  EXPECT_EQ(RunGame({"--headless", "--frames", "3", "--data-dir", (dir / "data").string(), "--screenshot",
                     (dir / "a-file" / "shot.png").string()},
                    dir / "console.txt"),
            1);
  EXPECT_NE(ReadWholeFile(dir / "console.txt").find("was not written"), std::string::npos)
      << ReadWholeFile(dir / "console.txt");
}

// Headless and bot-driven, as scripts and CI run it: each stop signal ends the run cleanly.
TEST(ProgramStop, EachStopSignalEndsTheRunAfterItsFrameSavedAndReported) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    sftest::TempDir dir;
    fs::path settings = dir / "data" / "settings.json";
    sftest::ChildProgram run(SF_PROGRAM,
                             {"--headless", "--no-gpu", "--autoplay", "--frames", "100000000", "--data-dir",
                              (dir / "data").string(), "--report", (dir / "r.json").string()},
                             dir / "console.txt");
    // Running and saving: the new player's document is on disk.
    ASSERT_TRUE(sftest::WaitFor([&] {
      return ReadWholeFile(settings).find("UserData") != std::string::npos;
    })) << ReadWholeFile(dir / "console.txt");
    run.Signal(signal);
    EXPECT_EQ(run.Wait(), 128 + signal) << ReadWholeFile(dir / "console.txt");
    auto report = nlohmann::json::parse(ReadWholeFile(dir / "r.json"), nullptr, false);
    ASSERT_TRUE(report.is_object()) << ReadWholeFile(dir / "console.txt");
    EXPECT_GT(report["frames"].get<int>(), 0);
    std::string log = ReadWholeFile(dir / "data" / "logs" / "engine.log");
    EXPECT_NE(log.find("Commit: ok"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.json.tmp"));
  }
}

// The settings file with a saved document, as the game writes it.
void WriteSaved(const fs::path& folder, const std::string& document) {
  sftest::WriteWholeFile(folder / "settings.json",
                         nlohmann::json{{"version", 1}, {"values", {{"UserData", document}}}}.dump());
}

std::string NewPlayerWithLevel(const std::string& level) {
  return R"({"dataBase":{"nickname":"Snake","avatarUrl":"","unlockLevel":)" + level +
         R"(,"gold":1000,"money":1000},"dataSetting":{"OperaValue":50,"SoundValue":50},)"
         R"("dataGoods":{"10002":{"goodsID":10002,"goodsCount":10}},"dataEquips":{},"dataTasks":{}})";
}

// A wild saved unlock level sized the menu's parade: gigabytes, then a crash at every start.
TEST(ProgramSaves, AWildUnlockLevelStillStartsTheGame) {
  for (const char* level : {"2147483647", "-2147483648"}) {
    SCOPED_TRACE(level);
    sftest::TempDir dir;
    WriteSaved(dir / "data", NewPlayerWithLevel(level));
    EXPECT_EQ(RunGame({"--headless", "--no-gpu", "--frames", "90", "--data-dir", (dir / "data").string()},
                      dir / "console.txt"),
              0)
        << ReadWholeFile(dir / "console.txt");
    std::string log = ReadWholeFile(dir / "data" / "logs" / "engine.log");
    EXPECT_NE(log.find(std::string("the stored unlock level ") + level + " is outside"), std::string::npos);
  }
}

// A playing, saving game killed at random moments: the file is always whole, and the next start reads it.
TEST(ProgramSaves, AGameKilledAtRandomMomentsAlwaysLeavesASaveTheNextStartReads) {
  sftest::TempDir dir;
  fs::path data = dir / "data", settings = data / "settings.json";
  std::mt19937 rng(19);
  std::string lastDocument;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    auto before = fs::exists(settings) ? fs::last_write_time(settings) : fs::file_time_type{};
    sftest::ChildProgram run(SF_PROGRAM,
                             {"--headless", "--no-gpu", "--autoplay", "--seed", std::to_string(round),
                              "--frames", "100000000", "--data-dir", data.string()},
                             dir / "console.txt");
    // Killed only once this run has written: mid-game, between and during its writes.
    ASSERT_TRUE(sftest::WaitFor([&] {
      return fs::exists(settings) && fs::last_write_time(settings) != before;
    })) << ReadWholeFile(dir / "console.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(rng)));
    run.Signal(SIGKILL);
    EXPECT_EQ(run.Wait(), -SIGKILL);

    auto doc = nlohmann::json::parse(ReadWholeFile(settings), nullptr, false);
    ASSERT_TRUE(doc.is_object()) << "a broken settings file after round " << round;
    ASSERT_TRUE(doc["values"]["UserData"].is_string());
    lastDocument = doc["values"]["UserData"].get<std::string>();
    auto saved = nlohmann::json::parse(lastDocument, nullptr, false);
    ASSERT_TRUE(saved.is_object() && saved.contains("dataBase")) << lastDocument;
  }
  // The next start loads the last document as it is: no file or text kept aside.
  ASSERT_EQ(
      RunGame({"--headless", "--no-gpu", "--frames", "3", "--data-dir", data.string()}, dir / "console.txt"),
      0);
  std::string log = ReadWholeFile(data / "logs" / "engine.log");  // every run's, the last one's at its end
  EXPECT_NE(log.rfind("UserData Pull: " + lastDocument), std::string::npos) << log;
  EXPECT_EQ(log.find("could not be read"), std::string::npos) << log;
  EXPECT_EQ(log.find("can't be read"), std::string::npos) << log;
}

// One data folder, two programs: the second says so; headless, it ends at once and the first's save stays.
TEST(ProgramSaves, ASecondInstanceOnTheSameDataFolderSaysSoAndDoesNotSave) {
  sftest::TempDir dir;
  fs::path data = dir / "data", settings = data / "settings.json";
  sftest::ChildProgram first(
      SF_PROGRAM,
      {"--headless", "--no-gpu", "--autoplay", "--frames", "100000000", "--data-dir", data.string()},
      dir / "first.txt");
  ASSERT_TRUE(sftest::WaitFor([&] { return ReadWholeFile(settings).find("UserData") != std::string::npos; }));
  EXPECT_EQ(
      RunGame({"--headless", "--no-gpu", "--frames", "30", "--data-dir", data.string()}, dir / "second.txt"),
      1);
  std::string second = ReadWholeFile(dir / "second.txt");
  EXPECT_NE(second.find("is in use by another instance (process " + std::to_string(first.pid()) + ")"),
            std::string::npos)
      << second;
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(), 128 + SIGTERM);
  EXPECT_EQ(ReadWholeFile(dir / "first.txt").find("[error]"), std::string::npos)
      << ReadWholeFile(dir / "first.txt");
}

TEST(ProgramContent, AContentFolderFromTheEnvironmentIsSaid) {
  sftest::TempDir dir;
  RunGame({"--headless", "--no-gpu", "--frames", "1", "--data-dir", (dir / "data").string()},
          dir / "console.txt");
  EXPECT_EQ(ReadWholeFile(dir / "console.txt").find("SF_CONTENT_DIR is set"), std::string::npos)
      << "the tests point it at the program's own folder: nothing to say";
  sftest::RunProgram(SF_PROGRAM,
                     {"--headless", "--no-gpu", "--frames", "1", "--data-dir", (dir / "data").string()},
                     dir / "console.txt", {"SF_CONTENT_DIR=" + (dir / "elsewhere").string()});
  EXPECT_NE(ReadWholeFile(dir / "console.txt")
                .find("SF_CONTENT_DIR is set: content is read from " + (dir / "elsewhere").string()),
            std::string::npos)
      << ReadWholeFile(dir / "console.txt");
}

TEST(ProgramContent, ABundleKeyThatDoesNotMatchIsSaidOnceAndEndsAHeadlessRun) {
  sftest::TempDir dir;
  sftest::WriteWholeFile(dir / "data" / "settings.json",
                         R"({"version": 1, "values": {"AssetSecretKey": "Wrong123"}})");
  EXPECT_EQ(RunGame({"--headless", "--no-gpu", "--frames", "30", "--data-dir", (dir / "data").string()},
                    dir / "console.txt"),
            1);
  std::string console = ReadWholeFile(dir / "console.txt");
  size_t said = console.find("can't be read with the asset key");
  EXPECT_NE(said, std::string::npos) << console;
  EXPECT_EQ(console.find("can't be read with the asset key", said + 1), std::string::npos) << "said once";
  int errors = 0;
  for (size_t at = console.find("[error]"); at != std::string::npos; at = console.find("[error]", at + 1))
    ++errors;
  EXPECT_LT(errors, 10) << console;
}

}  // namespace
