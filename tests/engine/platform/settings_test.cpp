// The settings store: types, atomic writes that survive a killed writer, unreadable files kept aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/platform/settings.h"
#include "tests/support/full_disk.h"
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

namespace {

// The text of one value as the file stores it.
std::string StoredValue(const std::filesystem::path& file, const std::string& key) {
  auto doc = nlohmann::json::parse(sftest::ReadWholeFile(file), nullptr, false);
  if (doc.is_discarded() || !doc["values"].contains(key)) return "<none>";
  return doc["values"][key].dump();
}

}  // namespace

// Whatever number a file holds, a store that read it writes it back so that it reads the same: nothing the
// getters can't use is rounded, zeroed or turned into something the next start can't read.
TEST(SettingsStore, EveryNumberThatReadsIsWrittenBackExactly) {
  const std::string huge = std::string(116, '9');
  struct Case {
    std::string text;   // as the file has it
    std::string asInt;  // what GetInt(…, -7) gives
  };
  const Case cases[] = {
      {huge, "-7"},
      {"1e308", "-7"},
      {"-1e308", "-7"},
      {"-0.0", "-7"},
      {"4.9e-324", "-7"},
      {"1.5e-40", "-7"},
      {"1099511627776", "-7"},
      {"18446744073709551615", "-7"},
      {"-9223372036854775808", "-7"},
      {"2147483647", "2147483647"},
      {"-2147483648", "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    sftest::TempDir dir;
    auto file = dir / "settings.json";
    sftest::WriteWholeFile(file, R"({"version": 1, "values": {"a": "x", "b": )" + c.text + R"(, "c": 0.5}})");
    sftest::LogCapture log;
    Settings s;
    ASSERT_TRUE(s.Open(file));
    const std::string before = StoredValue(file, "b");
    EXPECT_EQ(std::to_string(s.GetInt("b", -7)), c.asInt);
    s.SetString("a", "y");
    ASSERT_TRUE(s.Save());
    Settings again;
    ASSERT_TRUE(again.Open(file)) << sftest::ReadWholeFile(file);
    EXPECT_EQ(StoredValue(file, "b"), before);
    EXPECT_EQ(again.GetString("a"), "y");
    EXPECT_FLOAT_EQ(again.GetFloat("c"), 0.5f);
  }
}

TEST(SettingsStore, FloatsKeepTheirValueAndNaNOrInfinityIsRefused) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  const float kept[] = {-0.0f, 1e-45f, 1.17549435e-38f, 3.40282347e+38f, 0.1f, -2.5f};
  {
    Settings s(file);
    for (size_t i = 0; i < std::size(kept); ++i)
      s.SetFloat("f" + std::to_string(i), kept[i]);
    sftest::LogCapture log;
    s.SetFloat("f0", NAN);
    s.SetFloat("f1", INFINITY);
    s.SetFloat("new", -INFINITY);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_FALSE(s.HasKey("new"));
    ASSERT_TRUE(s.Save());
  }
  Settings s;
  ASSERT_TRUE(s.Open(file)) << sftest::ReadWholeFile(file);
  for (size_t i = 0; i < std::size(kept); ++i) {
    float back = s.GetFloat("f" + std::to_string(i), 99);
    EXPECT_EQ(std::memcmp(&back, &kept[i], sizeof back), 0) << kept[i] << " came back as " << back;
  }
}

// A value of the wrong type or out of range reads as the fallback with an error, and is kept under a key
// of its own before anything replaces it: a player's document stored as a number is not overwritten.
TEST(SettingsStore, AValueThatCannotBeReadAsItsTypeIsReportedAndKeptAside) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  sftest::WriteWholeFile(file, R"({"version": 1, "values": {"UserData": 5, "Gold": 1099511627776}})");
  Settings s;
  ASSERT_TRUE(s.Open(file));
  sftest::LogCapture log;
  EXPECT_EQ(s.GetString("UserData", "none"), "none");
  EXPECT_EQ(s.GetInt("Gold", 3), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"UserData\" holds 5, not a text"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Gold\" holds 1099511627776, not a 32-bit integer"));
  s.SetString("UserData", "{}");
  s.SetInt("Gold", 10);
  ASSERT_TRUE(s.Save());
  std::string text = sftest::ReadWholeFile(file);
  auto doc = nlohmann::json::parse(text);
  int asideNumbers = 0;
  for (auto& [key, v] : doc["values"].items()) {
    if (key.rfind("UserData.broken-", 0) == 0) asideNumbers += v == 5;
    if (key.rfind("Gold.broken-", 0) == 0) asideNumbers += v == 1099511627776ull;
  }
  EXPECT_EQ(asideNumbers, 2) << text;
  EXPECT_EQ(doc["values"]["UserData"], "{}");
  EXPECT_EQ(doc["values"]["Gold"], 10);
}

TEST(SettingsStore, ASaveNeverWritesThroughALinkPlantedAsItsTemporaryFile) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  sftest::WriteWholeFile(dir / "victim.txt", "precious");
  std::filesystem::create_symlink(dir / "victim.txt", dir / "settings.json.tmp");
  Settings s(file);
  s.SetString("k", "v");
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(sftest::ReadWholeFile(dir / "victim.txt"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "settings.json.tmp")));
  EXPECT_EQ(Settings(file).GetString("k"), "v");
}

// Something other than a file where the settings belong (a FIFO would block a plain open forever) is kept
// aside as unreadable, at once.
TEST(SettingsStore, AFifoInPlaceOfTheFileIsKeptAsideWithoutBlocking) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  std::promise<bool> opened;
  auto result = opened.get_future();
  std::thread([&opened, file] {
    sftest::LogCapture log;
    Settings s;
    opened.set_value(s.Open(file));
  }).detach();
  if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    // Let the stuck reader go before failing, so the process can end.
    int unblock = open(file.c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) close(unblock);
    result.wait();
    FAIL() << "opening the FIFO blocked";
  }
  EXPECT_FALSE(result.get());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
  int aside = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    aside += e.path().filename().string().rfind("settings.json.broken-", 0) == 0 && e.is_fifo();
  EXPECT_EQ(aside, 1);
}

// A full disk: the old file stays whole, the reason is logged once for the run of failures, the frame's
// writes back off 1, 2, 4 … seconds, and the first write after the disk has room again saves everything.
TEST(SettingsStore, AWriteThatFailsKeepsTheOldFileSaysWhyOnceAndRetriesWithBackOff) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  {
    Settings first(file);
    first.SetInt("gold", 1);
    ASSERT_TRUE(first.Save());
  }
  Settings s(file);
  sftest::LogCapture log;
  std::vector<std::pair<bool, std::string>> answers;
  s.SetInt("gold", 2);
  s.WhenWritten([&](bool ok, const std::string& why) { answers.emplace_back(ok, why); });
  {
    sftest::FullDisk full;
    s.SaveIfDue(10.0);  // fails: the next try is due at 11
    s.SaveIfDue(10.9);
    s.SaveIfDue(11.0);  // fails again: due at 13
    s.SaveIfDue(12.9);
    s.SaveIfDue(13.0);  // and again: due at 17
  }
  EXPECT_EQ(Settings(file).GetInt("gold"), 1) << "the old file is whole";
  EXPECT_TRUE(s.dirty());
  EXPECT_NE(s.lastError().find(std::strerror(EFBIG)), std::string::npos) << s.lastError();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].first);
  EXPECT_EQ(answers[0].second, s.lastError());
  int reported = 0;
  for (auto& line : log.Lines())
    reported += line.level == engine::LogLevel::Error && line.text.find("writing") != std::string::npos;
  EXPECT_EQ(reported, 1) << "said once for the run of failures";

  s.SetInt("gold", 3);
  s.SaveIfDue(16.9);
  EXPECT_EQ(Settings(file).GetInt("gold"), 1) << "still backing off";
  s.SaveIfDue(17.0);
  EXPECT_EQ(Settings(file).GetInt("gold"), 3);
  EXPECT_FALSE(s.dirty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "written again after 3 failed writes"));

  // Working again, changes that keep coming are written at most once a second.
  s.SetInt("gold", 4);
  s.SaveIfDue(17.5);
  EXPECT_EQ(Settings(file).GetInt("gold"), 3);
  s.SaveIfDue(18.0);
  EXPECT_EQ(Settings(file).GetInt("gold"), 4);
}

TEST(SettingsStore, AReadOnlyStoreNeverTouchesTheFolder) {
  sftest::TempDir dir;
  auto file = dir / "settings.json";
  sftest::WriteWholeFile(file, "{broken");
  sftest::LogCapture log;
  Settings s;
  EXPECT_FALSE(s.Open(file, /*readOnly=*/true));
  EXPECT_EQ(sftest::ReadWholeFile(file), "{broken") << "left for the instance that owns it";
  s.SetInt("k", 1);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(sftest::ReadWholeFile(file), "{broken");
  EXPECT_NE(s.lastError().find("another instance"), std::string::npos);
}
