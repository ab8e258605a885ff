// The app's frame hooks in their explicit order, the save of everything on the way out and its pace between,
// and one instance per data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/platform/process_stats.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

int StoredInt(const std::filesystem::path& file, const std::string& key) {
  auto doc = nlohmann::json::parse(sftest::ReadWholeFile(file), nullptr, false);
  if (doc.is_discarded() || !doc["values"].contains(key)) return -1;
  return doc["values"][key].get<int>();
}

}  // namespace

TEST(FrameHooks, RunByTheirOrderWithinAPhaseThenInTheOrderAdded) {
  App app(AppOptions{.fixedDelta = 0.1});
  std::vector<std::string> calls;
  app.AddHook(FramePhase::EndOfFrame, 50, [&] { calls.push_back("end 50 first"); });
  app.AddHook(FramePhase::Input, 20, [&] { calls.push_back("input 20"); });
  app.AddHook(FramePhase::EndOfFrame, 10, [&] { calls.push_back("end 10"); });
  int removed = app.AddHook(FramePhase::EndOfFrame, 30, [&] { calls.push_back("end 30"); });
  app.AddHook(FramePhase::EndOfFrame, 50, [&] { calls.push_back("end 50 second"); });
  app.AddHook(FramePhase::Input, 10, [&, removed] {
    calls.push_back("input 10");
    app.RemoveHook(removed);  // a hook may change the hooks; the others still run in order
  });
  app.RunFrame();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"input 10", "input 20", "end 10", "end 50 first", "end 50 second"}));
}

TEST(SaveNow, RunsTheSaveHooksAndWritesTheSettingsAtOnceAndOnTheWayOut) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  int pending = 0;  // a service's state that only its save hook hands over
  {
    App app(AppOptions{.fixedDelta = 0.1, .dataDir = dir.path()});
    app.AddSaveHook([&] {
      if (pending) app.settings().SetInt("service", pending);
      pending = 0;
    });
    pending = 7;
    EXPECT_TRUE(app.SaveNow());
    EXPECT_EQ(StoredInt(file, "service"), 7);
    pending = 8;  // changed just before the end: the way out saves it
  }
  EXPECT_EQ(StoredInt(file, "service"), 8);
}

TEST(SaveNow, BetweenSavesTheFrameWritesAtMostOnceASecondWhileChangesKeepComing) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  App app(AppOptions{.fixedDelta = 0.1, .dataDir = dir.path()});
  std::vector<int> written;
  for (int frame = 1; frame <= 12; ++frame) {
    app.settings().SetInt("frame", frame);
    app.RunFrame();
    written.push_back(StoredInt(file, "frame"));
  }
  // Frames end at 0.1 s steps: the first change is written at once, the next a second later.
  EXPECT_EQ(written, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 11, 11}));
}

TEST(DataFolder, ASecondInstanceSaysSoAndRunsWithoutSaving) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  App first(AppOptions{.fixedDelta = 0.1, .dataDir = dir.path()});
  first.settings().SetInt("owner", 1);
  first.SaveNow();
  EXPECT_TRUE(first.ownsDataFolder());
  {
    sftest::LogCapture log;
    App second(AppOptions{.fixedDelta = 0.1, .dataDir = dir.path()});
    EXPECT_FALSE(second.ownsDataFolder());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "in use by another instance"));
    EXPECT_EQ(second.settings().GetInt("owner"), 1) << "it still reads what is there";
    second.settings().SetInt("owner", 2);
    EXPECT_FALSE(second.SaveNow());
  }
  EXPECT_EQ(StoredInt(file, "owner"), 1);
}

TEST(FreeHeap, TheFrameAfterASceneLoadHandsWhatTheLoadFreedBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own free memory";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own free memory";
#endif
#endif
  App app(AppOptions{.fixedDelta = 0.1});
  app.scenes().SetSceneSource(
      [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
  // What a load decodes and lets go of: 64 MiB in blocks the allocator keeps in its heap, touched, then
  // freed between small blocks still in use, so the heap can neither merge them nor shrink from its top.
  std::vector<std::unique_ptr<char[]>> pins;
  auto freeAfterUse = [&pins] {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 1024; ++i) {
      blocks.emplace_back(new char[64 * 1024]);
      std::fill_n(blocks.back().get(), 64 * 1024, char(i));
      pins.emplace_back(new char[64]);
    }
  };
  ASSERT_TRUE(app.scenes().LoadSceneNow("Menu"));
  freeAfterUse();
  double held = ReadProcessMemory().anonymousMiB;
  app.RunFrame();  // the scene's first frame: it has drawn, then the free heap goes back
  double after = ReadProcessMemory().anonymousMiB;
  EXPECT_GT(held - after, 48) << held << " -> " << after;

  // Between loads, free memory past a few MiB goes back within ten seconds of frames.
  freeAfterUse();
  held = ReadProcessMemory().anonymousMiB;
  app.RunFrames(299);
  after = ReadProcessMemory().anonymousMiB;
  EXPECT_GT(held - after, 48) << held << " -> " << after;
}

TEST(FrameCap, TheCapGivenOverridesTheRateTheGameAsksFor) {
  App app(AppOptions{.fixedDelta = 0.1});
  Time::SetTargetFrameRate(30);
  EXPECT_EQ(app.frameRateLimit(), 30);
  app.SetFrameRateCap(0);  // --max-fps 0: no cap, whatever the game sets later
  Time::SetTargetFrameRate(60);
  EXPECT_EQ(app.frameRateLimit(), 0);
  app.SetFrameRateCap(90);
  EXPECT_EQ(app.frameRateLimit(), 90);
  app.SetFrameRateCap(-1);
  EXPECT_EQ(app.frameRateLimit(), 60);
}
