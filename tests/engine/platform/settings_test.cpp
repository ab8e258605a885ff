// The settings store: types, atomic writes that survive a killed writer, unreadable files kept aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "engine/platform/settings.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

using engine::Settings;

TEST(SettingsStore, ValuesSurviveASaveAndReopenWithTheirTypes) {
  sftest::TempDir dir;
  {
    Settings s(dir / "settings.json");
    s.SetString("name", "蛇 snake \"quoted\"");
    s.SetInt("gold", -42);
    s.SetFloat("volume", 0.25f);
    s.SetFloat("whole", 2.0f);
    ASSERT_TRUE(s.Save());
  }
  Settings s(dir / "settings.json");
  EXPECT_EQ(s.GetString("name"), "蛇 snake \"quoted\"");
  EXPECT_EQ(s.GetInt("gold"), -42);
  EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.25f);
  EXPECT_FLOAT_EQ(s.GetFloat("whole"), 2.0f);  // a whole float stays a float
  EXPECT_EQ(s.GetInt("volume", 7), 7);         // the wrong type reads as the fallback
  EXPECT_EQ(s.GetString("missing", "x"), "x");
  s.DeleteKey("gold");
  EXPECT_FALSE(s.HasKey("gold"));
}

TEST(SettingsStore, UnreadableFileIsKeptAsideNotReplaced) {
  sftest::TempDir dir;
  const char* cases[] = {"{not json", "[1, 2]", R"({"values": {"a": [1]}})", ""};
  for (const char* text : cases) {
    auto file = dir / "settings.json";
    { std::ofstream(file) << text; }
    sftest::LogCapture log;
    Settings s;
    EXPECT_FALSE(s.Open(file)) << text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not be read")) << text;
    EXPECT_FALSE(std::filesystem::exists(file));
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().find("settings.json.broken-") == 0) {
        std::ifstream in(e.path());
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, text);
        std::filesystem::remove(e.path());
        ++aside;
      }
    EXPECT_EQ(aside, 1) << text;
    s.SetInt("fresh", 1);
    EXPECT_TRUE(s.Save());
  }
}

// A writer killed at random moments always leaves either the previous or a later complete file.
TEST(SettingsStore, AWriterKilledAtRandomPointsNeverLeavesABrokenFile) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  {
    Settings s(file);
    s.SetInt("counter", 0);
    s.SetString("padding", std::string(20000, 'x'));  // big enough that a write takes a while
    ASSERT_TRUE(s.Save());
  }
  std::mt19937 rng(1234);
  int lastSeen = 0;
  for (int round = 0; round < 12; ++round) {
    // The writer says when its first save is done, so even a loaded machine kills it mid-stream.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(started[0]);
      Settings s(file);
      for (int i = s.GetInt("counter") + 1;; ++i) {
        s.SetInt("counter", i);
        s.SetString("padding", std::string(20000 + i % 100, 'y'));
        s.Save();
        if (started[1] >= 0) {
          char one = 1;
          (void)!write(started[1], &one, 1);
          close(started[1]);
          started[1] = -1;
        }
      }
    }
    close(started[1]);
    char one = 0;
    ASSERT_EQ(read(started[0], &one, 1), 1) << "round " << round;
    close(started[0]);
    usleep(std::uniform_int_distribution<int>(1000, 20000)(rng));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    Settings check;
    ASSERT_TRUE(check.Open(file)) << "round " << round;
    int counter = check.GetInt("counter", -1);
    EXPECT_GE(counter, lastSeen);
    EXPECT_GE(check.GetString("padding").size(), 20000u);
    lastSeen = counter;
  }
  EXPECT_GT(lastSeen, 0);
}
