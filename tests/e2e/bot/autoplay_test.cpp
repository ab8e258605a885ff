// The program as a player starts it, with the bot at the controls: whole games headless on a fixed clock,
// then a recorded run played back without the bot, which must end in the same report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  return sftest::ReadWholeFile(file);
}

// Runs the program with `args`; its console output goes to `console`. Returns the exit status.
int RunProgram(const std::vector<std::string>& args, const fs::path& console) {
  return sftest::RunProgram(SF_PROGRAM, args, console);
}

nlohmann::json Report(const fs::path& file) {
  auto doc = nlohmann::json::parse(ReadAll(file), nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << file;
  return doc;
}

// A report without what is the machine's (frame times, start-up moments, memory): the game's part only.
nlohmann::json GameReport(const fs::path& file) {
  nlohmann::json doc = Report(file);
  for (const char* machine : {"frameTimeMs", "startup", "memory"})
    doc.erase(machine);
  return doc;
}

// The lines of a run's log at `level` ("[error]", "[warning]").
std::vector<std::string> LinesAt(const std::string& log, const char* level) {
  std::vector<std::string> out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find(level) != std::string::npos) out.push_back(line);
  return out;
}

TEST(Autoplay, PlaysGamesThatMergeDieAndStartAgain) {
  sftest::TempDir dir;
  int status = RunProgram({"--headless", "--no-gpu", "--autoplay", "--seed", "1", "--frames", "9000",
                           "--data-dir", dir.path().string(), "--report", (dir / "r.json").string()},
                          dir / "console.txt");
  ASSERT_EQ(status, 0) << ReadAll(dir / "console.txt");
  nlohmann::json r = Report(dir / "r.json");
  // A run whose last frame falls within an eat's merge wait plays on until the chain has settled.
  const int frames = r["frames"].get<int>();
  EXPECT_GE(frames, 9000);
  EXPECT_LT(frames, 9120);
  EXPECT_GE(r["merges"].get<int>(), 1) << r.dump(2);
  EXPECT_GE(r["deaths"].get<int>(), 1) << r.dump(2);
  EXPECT_GE(r["games"].get<int>(), 2) << r.dump(2);
  EXPECT_GE(r["unlockLevel"].get<int>(), 1) << r.dump(2);
  EXPECT_TRUE(r["head"].is_array()) << r.dump(2);
  // The chain at the end: head marker first, tail tip last, nothing pending, and no run of three left.
  ASSERT_TRUE(r["chain"].is_array()) << r.dump(2);
  const std::vector<int> chain = r["chain"].get<std::vector<int>>();
  ASSERT_GE(chain.size(), 2u);
  EXPECT_EQ(chain.front(), -1);
  EXPECT_EQ(chain.back(), -3);
  EXPECT_EQ(r["chainSettled"], true) << r.dump(2);
  for (size_t i = 1; i + 2 < chain.size(); ++i)
    EXPECT_FALSE(chain[i] == chain[i + 1] && chain[i] == chain[i + 2]) << "a run of three at " << i;
  for (const char* key : {"scene", "score", "level", "gold", "money", "frameTimeMs"})
    EXPECT_TRUE(r.contains(key)) << key;
  // The run went through the menu: both start-up moments were reached, the menu's after the first frame.
  ASSERT_TRUE(r["startup"]["firstFrameMs"].is_number()) << r.dump(2);
  ASSERT_TRUE(r["startup"]["firstMenuFrameMs"].is_number()) << r.dump(2);
  EXPECT_GT(r["startup"]["firstFrameMs"].get<double>(), 0);
  EXPECT_GT(r["startup"]["firstMenuFrameMs"].get<double>(), r["startup"]["firstFrameMs"].get<double>());
  EXPECT_GT(r["memory"]["rssMiB"].get<double>(), 0);
  EXPECT_GE(r["memory"]["peakRssMiB"].get<double>(), r["memory"]["rssMiB"].get<double>());
  EXPECT_GT(r["memory"]["anonymousMiB"].get<double>(), 0);
  EXPECT_LE(r["memory"]["anonymousMiB"].get<double>(), r["memory"]["rssMiB"].get<double>());
  // The frame's work: means per frame, and the last frame's passes by name (the 3D view at the pixel grid's
  // size, its outline and the final copy the two full-screen ones).
  const nlohmann::json& pipeline = r["pipeline"];
  EXPECT_EQ(pipeline["framesRendered"], frames) << r.dump(2);
  for (const char* key : {"drawCalls", "passes", "triangles"})
    EXPECT_GT(pipeline[key].get<double>(), 1) << key;
  EXPECT_NEAR(pipeline["fullScreenPasses"].get<double>(), 2, 0.5);
  std::vector<std::string> passes;
  for (const nlohmann::json& pass : pipeline["lastFrame"])
    passes.push_back(pass["name"]);
  for (const char* name : {"Opaques", "NoramlOutline", "FinalBlit", "Overlay"})
    EXPECT_NE(std::find(passes.begin(), passes.end(), name), passes.end())
        << name << " in " << pipeline.dump();
  std::string log = ReadAll(dir / "logs" / "engine.log");
  EXPECT_NE(log.find("autoplay: starting a game"), std::string::npos);
  EXPECT_NE(log.find("autoplay: going home"), std::string::npos);
  for (const std::string& line : LinesAt(log, "[error]"))
    ADD_FAILURE() << line;
  // Every press was a tap on a page's button (the bot warns when it has to stand in for one), and the
  // game-over page paid for the games that ended: a new player starts with 1000 gold and the first
  // day's login pays 100 more.
  for (const std::string& line : LinesAt(log, "[warning]"))
    EXPECT_EQ(line.find("autoplay:"), std::string::npos) << line;
  EXPECT_GT(r["gold"].get<int>(), 1100) << r.dump(2);
}

TEST(Autoplay, ARecordedRunReplaysToTheSameReport) {
  sftest::TempDir dir;
  // A player who has played before: props to use and revive items to spend, so the replay has to bring
  // this saved document back (it runs in a fresh folder of its own).
  const std::string saved =
      R"({"dataBase":{"nickname":"Snake","avatarUrl":"","unlockLevel":1,"gold":4321,"money":50},)"
      R"("dataSetting":{"OperaValue":70,"SoundValue":50},)"
      R"("dataGoods":{"10000":{"goodsID":10000,"goodsCount":2},"10001":{"goodsID":10001,"goodsCount":2},)"
      R"("10002":{"goodsID":10002,"goodsCount":5},"10003":{"goodsID":10003,"goodsCount":2}},)"
      R"("dataEquips":{},"dataTasks":{}})";
  for (const char* player : {"player", "again"}) {
    fs::create_directories(dir / player);
    std::ofstream settings(dir / player / "settings.json");
    settings << nlohmann::json{{"values", {{"UserData", saved}}}, {"version", 1}}.dump();
  }
  // 5000 frames: close to three minutes of play, through a death and a revival tapped on the game-over page.
  ASSERT_EQ(RunProgram({"--headless", "--no-gpu", "--autoplay", "--seed", "5", "--frames", "5000",
                        "--data-dir", (dir / "player").string(), "--record", (dir / "run.txt").string(),
                        "--report", (dir / "recorded.json").string()},
                       dir / "console1.txt"),
            0)
      << ReadAll(dir / "console1.txt");
  // Verbose: the console says where the replay kept its data (the folder goes with its log).
  ASSERT_EQ(RunProgram({"--headless", "--no-gpu", "--verbose", "--replay", (dir / "run.txt").string(),
                        "--report", (dir / "replayed.json").string()},
                       dir / "console2.txt"),
            0)
      << ReadAll(dir / "console2.txt");

  nlohmann::json recorded = GameReport(dir / "recorded.json"), replayed = GameReport(dir / "replayed.json");
  EXPECT_EQ(replayed, recorded) << "recorded " << recorded.dump(2) << "\nreplayed " << replayed.dump(2);
  EXPECT_EQ(replayed["frames"], recorded["frames"]);
  EXPECT_GE(replayed["frames"].get<int>(), 5000);
  ASSERT_TRUE(recorded["head"].is_array()) << recorded.dump(2);
  EXPECT_EQ(replayed["head"], recorded["head"]);
  EXPECT_EQ(recorded["scene"], "GamePlay");
  EXPECT_GE(recorded["revives"].get<int>(), 1) << recorded.dump(2);

  // The bot itself is deterministic: the same seed and start make the same record (but for the clock).
  ASSERT_EQ(RunProgram({"--headless", "--no-gpu", "--autoplay", "--seed", "5", "--frames", "5000",
                        "--data-dir", (dir / "again").string(), "--record", (dir / "again.txt").string()},
                       dir / "console3.txt"),
            0);
  auto withoutClock = [](std::string text) {
    size_t at = text.find("\nclock ");
    if (at != std::string::npos) text.erase(at, text.find('\n', at + 1) - at);
    return text;
  };
  EXPECT_EQ(withoutClock(ReadAll(dir / "again.txt")), withoutClock(ReadAll(dir / "run.txt")));

  std::string record = ReadAll(dir / "run.txt");
  EXPECT_NE(record.find("\nseed 5\n"), std::string::npos);
  // The menu has its start button now, so the bot starts the game with a finger: a pointer press.
  EXPECT_NE(record.find(" pointer "), std::string::npos);
  EXPECT_NE(record.find(" axis LeftX "), std::string::npos);
  EXPECT_NE(record.find("\nend " + recorded["frames"].dump() + "\n"), std::string::npos);
  // The replay ran in a folder of its own, gone now.
  std::string console = ReadAll(dir / "console2.txt");
  size_t at = console.find("data in ");
  ASSERT_NE(at, std::string::npos) << console;
  fs::path scratch = console.substr(at + 8, console.find('\n', at) - at - 8);
  EXPECT_NE(scratch.string().find("serpentforge-replay-"), std::string::npos) << scratch;
  EXPECT_FALSE(fs::exists(scratch)) << scratch;
}

// Versus games as the bot plays them (seed 1, 9000 frames: five minutes): it starts them with the menu's
// versus button, bites rivals to death and is killed, rivals die; the recording replays to the same report.
TEST(Autoplay, VersusGamesKillAndDieOnBothSidesAndReplayToTheSameReport) {
  sftest::TempDir dir;
  ASSERT_EQ(RunProgram({"--headless", "--no-gpu", "--autoplay", "--mode", "versus", "--seed", "1", "--frames",
                        "9000", "--data-dir", (dir / "player").string(), "--record",
                        (dir / "run.txt").string(), "--report", (dir / "recorded.json").string()},
                       dir / "console1.txt"),
            0)
      << ReadAll(dir / "console1.txt");
  ASSERT_EQ(RunProgram({"--headless", "--no-gpu", "--replay", (dir / "run.txt").string(), "--report",
                        (dir / "replayed.json").string()},
                       dir / "console2.txt"),
            0)
      << ReadAll(dir / "console2.txt");
  nlohmann::json recorded = GameReport(dir / "recorded.json"), replayed = GameReport(dir / "replayed.json");
  EXPECT_EQ(replayed, recorded) << "recorded " << recorded.dump(2) << "\nreplayed " << replayed.dump(2);
  EXPECT_EQ(recorded["mode"], "versus");
  EXPECT_GE(recorded["kills"].get<int>(), 1) << recorded.dump(2);
  EXPECT_GE(recorded["rivalDeaths"].get<int>(), 1) << recorded.dump(2);
  EXPECT_GE(recorded["deaths"].get<int>(), 1) << recorded.dump(2);
  EXPECT_TRUE(recorded["bestRank"].is_number()) << recorded.dump(2);

  std::string record = ReadAll(dir / "run.txt");
  EXPECT_NE(record.find("\nmode versus\n"), std::string::npos);
  std::string log = ReadAll(dir / "player" / "logs" / "engine.log");
  EXPECT_NE(log.find("autoplay: starting a versus game"), std::string::npos);
  for (const std::string& line : LinesAt(log, "[error]"))
    ADD_FAILURE() << line;
  // Every start was a tap on the versus button, not the bot standing in for one.
  for (const std::string& line : LinesAt(log, "[warning]"))
    EXPECT_EQ(line.find("autoplay:"), std::string::npos) << line;
}

// A solo run recorded on the game without rivals (seed 3, a new player, 4000 frames through a death and a
// second game; recorded again whenever the solo game changes on purpose, last at main 1fb01fb): the solo
// game must still play it to the very same end, whatever the versus game adds. (The fixture keeps the game's
// part of the report: what the renderer drew differs, the menu has its versus start now.)
TEST(Autoplay, ASoloRunFromBeforeRivalsStillReplaysToItsReport) {
  sftest::TempDir dir;
  const fs::path fixtures = fs::path(SF_FIXTURES);
  ASSERT_EQ(RunProgram({"--headless", "--no-gpu", "--replay", (fixtures / "solo_run.txt").string(),
                        "--report", (dir / "replayed.json").string()},
                       dir / "console.txt"),
            0)
      << ReadAll(dir / "console.txt");
  nlohmann::json expected = Report(fixtures / "solo_run.json"), replayed = Report(dir / "replayed.json");
  EXPECT_GE(expected["deaths"].get<int>(), 1);
  // The fixture was recorded on x86-64: on another CPU the head's height may differ in its last bits
  // (Bullet's vector sums; see tests/e2e/arch/same_run_test.cpp), and nothing else.
  ASSERT_TRUE(replayed["head"].is_array() && expected["head"].is_array() && expected["head"].size() == 3);
  EXPECT_NEAR(replayed["head"][1].get<float>(), expected["head"][1].get<float>(), 1e-6f)
      << "the head's height";
  replayed["head"][1] = expected["head"][1];
  for (auto& [key, value] : expected.items())
    EXPECT_EQ(replayed[key], value) << key << "\nreplayed " << replayed.dump(2);
}

TEST(Autoplay, ABrokenRecordIsRefusedWithItsLine) {
  sftest::TempDir dir;
  {
    std::ofstream bad(dir / "bad.txt");
    bad << "serpentforge-record 1\nseed 1\n12 key Nowhere 1\n";
  }
  EXPECT_EQ(
      RunProgram({"--headless", "--no-gpu", "--replay", (dir / "bad.txt").string()}, dir / "console.txt"), 2);
  EXPECT_NE(ReadAll(dir / "console.txt").find("line 3: not an input event"), std::string::npos)
      << ReadAll(dir / "console.txt");
  EXPECT_EQ(
      RunProgram({"--headless", "--autoplay", "--replay", (dir / "bad.txt").string()}, dir / "console.txt"),
      2);
}

}  // namespace
