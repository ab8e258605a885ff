// Recording a run and playing it back: every event lands at the input step of the frame it was recorded
// in, every game command at the end of the same frame, and the start state comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "game/bot/game_command.h"
#include "game/bot/run_recording.h"
#include "game/data/local_date.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using bot::GameCommand;
using bot::RunRecord;

// What a run saw: each processed input event and each game command, with the frame counter at that time.
struct Seen {
  std::vector<std::string> lines;
  int input = 0, commands = 0;
  Seen() {
    input = engine::Input::AddEventObserver([this](const engine::InputEvent& e, int frame) {
      lines.push_back(std::to_string(frame) + " " + engine::EncodeInputEvent(e));
    });
    commands = GameCommand::AddObserver([this](const GameCommand& c) {
      lines.push_back(std::to_string(engine::Time::frameCount()) + " call " + c.Encode());
    });
  }
  ~Seen() {
    engine::Input::RemoveEventObserver(input);
    GameCommand::RemoveObserver(commands);
  }
};

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RunRecording, ReplaysEveryEventAtItsFrameAndTheStartState) {
  sftest::TempDir dir;
  sftest::LogCapture log;
  std::vector<std::string> recorded;
  const std::string saved = R"({"dataBase":{"gold":77}})";
  {
    engine::App app(engine::AppOptions{.fixedDelta = 1.0 / 30, .seed = 9});
    engine::Input::Install(app);
    app.settings().SetString("UserData", saved);
    RunRecord start = bot::CaptureStart(app, "Boot");
    std::string error;
    auto recorder = bot::RunRecorder::Open(dir / "run.txt", start, error);
    ASSERT_TRUE(recorder) << error;
    Seen seen;
    // Sources act between frames, as the bot does at a frame's end: some before the first frame.
    engine::Input::InjectKey(engine::KeyCode::Space, true);
    for (int frame = 0; frame < 40; ++frame) {
      app.RunFrame();
      if (frame % 7 == 3)
        engine::Input::InjectAxis(engine::GamepadAxis::LeftX, 0.1f * float(frame % 5) - 0.2f);
      if (frame == 10) engine::Input::InjectKey(engine::KeyCode::Space, false);
      if (frame == 12) GameCommand::Perform(GameCommand::UseGoods(10003));  // no snake: nothing happens
      if (frame == 20) engine::Input::InjectPointer(0, engine::PointerPhase::Down, {100.25f, 50});
    }
    EXPECT_TRUE(recorder->Finish(40));
    recorded = seen.lines;
  }
  ASSERT_GE(recorded.size(), 8u);

  std::string error;
  auto record = RunRecord::Parse(ReadAll(dir / "run.txt"), error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(record->seed, 9u);
  EXPECT_EQ(record->fixedDelta, 1.0 / 30);
  EXPECT_EQ(record->frames, 40);
  EXPECT_EQ(record->userData, saved);
  EXPECT_EQ(int(record->entries.size()), int(recorded.size()));

  engine::App app(engine::AppOptions{.fixedDelta = record->fixedDelta, .seed = record->seed});
  engine::Input::Install(app);
  engine::Input::SetMapping({});  // the record brings the mapping back
  app.settings().SetString("UserData", "something else");
  bot::ApplyStart(app, *record);
  EXPECT_EQ(app.settings().GetString("UserData"), saved);
  EXPECT_NE(engine::Input::mapping().FindAxis("Horizontal"), nullptr);
  Seen seen;
  bot::RunReplayer replay(app, *record);
  app.RunFrames(record->frames);
  EXPECT_TRUE(replay.finished());
  EXPECT_EQ(seen.lines, recorded);
}

// On the real clock the frames' lengths join the record and come back in the replay to the bit, so every
// clock reading of the run repeats.
TEST(RunRecording, ARunOnTheRealClockReplaysItsClockExactly) {
  sftest::TempDir dir;
  std::vector<double> times;
  {
    engine::App app(engine::AppOptions{.headless = true, .fixedDelta = 0});
    engine::Input::Install(app);
    std::string error;
    auto recorder = bot::RunRecorder::Open(dir / "run.txt", bot::CaptureStart(app, "Boot"), error);
    ASSERT_TRUE(recorder) << error;
    for (int frame = 0; frame < 12; ++frame) {
      std::this_thread::sleep_for(std::chrono::microseconds(500 + 1700 * (frame % 3)));
      app.RunFrame();
      times.push_back(app.clock().time);
    }
    ASSERT_TRUE(recorder->Finish(12));
  }
  std::string error;
  auto record = RunRecord::Parse(ReadAll(dir / "run.txt"), error);
  ASSERT_TRUE(record) << error;
  ASSERT_EQ(record->frameDeltas.size(), 12u);
  EXPECT_EQ(record->frameDeltas[0], 0) << "the first frame has no length";
  EXPECT_GT(record->frameDeltas[4], 0);

  // Replayed with a clock of its own (here a fixed step it must not use), as fast as it goes.
  engine::App app(engine::AppOptions{.headless = true, .fixedDelta = 1.0 / 30});
  engine::Input::Install(app);
  bot::ApplyStart(app, *record);
  bot::RunReplayer replay(app, *record);
  std::vector<double> again;
  for (int frame = 0; frame < 12; ++frame) {
    app.RunFrame();
    again.push_back(app.clock().time);
  }
  EXPECT_EQ(again, times);
}

// A record kept in memory: the same text, ended where asked, while the run goes on.
TEST(RunRecording, AnInMemoryRecordGivesTheRunSoFar) {
  engine::App app(engine::AppOptions{.fixedDelta = 1.0 / 30, .seed = 4});
  engine::Input::Install(app);
  auto recorder = bot::RunRecorder::InMemory(bot::CaptureStart(app, "Boot"));
  engine::Input::InjectKey(engine::KeyCode::Space, true);
  app.RunFrames(5);
  std::string error;
  auto first = RunRecord::Parse(recorder->Snapshot(5), error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->frames, 5);
  EXPECT_EQ(first->seed, 4u);
  ASSERT_EQ(first->entries.size(), 1u);
  EXPECT_FALSE(first->gameVersion.empty());
  engine::Input::InjectKey(engine::KeyCode::Space, false);
  app.RunFrames(3);
  auto second = RunRecord::Parse(recorder->Snapshot(8), error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->entries.size(), 2u);
  EXPECT_EQ(second->frames, 8);
}

TEST(RunRecording, TheLocalClockStandsOnTheRecordedStartAndRunsWithGameTime) {
  engine::App app(engine::AppOptions{.fixedDelta = 0.1});
  bot::PinLocalClock(app, 1757160000);  // 2025-09-06 12:00 UTC
  int64_t at = std::chrono::duration_cast<std::chrono::seconds>(LocalDate::Now().time_since_epoch()).count();
  EXPECT_EQ(at, 1757160000);
  app.RunFrames(20);
  at = std::chrono::duration_cast<std::chrono::seconds>(LocalDate::Now().time_since_epoch()).count();
  EXPECT_EQ(at, 1757160002);

  // A new player's record keeps no saved document, and playing it back removes the one present.
  RunRecord start = bot::CaptureStart(app, "Boot");
  EXPECT_FALSE(start.userData);
  app.settings().SetString("UserData", "{}");
  bot::ApplyStart(app, start);
  EXPECT_FALSE(app.settings().HasKey("UserData"));
}

TEST(RunRecording, AnUnwritableRecordIsRefused) {
  sftest::LogCapture log;
  engine::App app(engine::AppOptions{.fixedDelta = 0.1});
  std::string error;
  auto recorder =
      bot::RunRecorder::Open("/nonexistent-folder/run.txt", bot::CaptureStart(app, "Boot"), error);
  EXPECT_FALSE(recorder);
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
