// The program's ways in and out, as a script or a player meets them: a command line it can't honour is
// refused with the option's name, a screenshot that can't be written fails the run, and a stop signal ends
// any run after its frame with the save made and the report written.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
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

}  // namespace
