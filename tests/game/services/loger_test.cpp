// Loger: line format, day files, ordering across threads, draining on stop and restarting.
#include "game/services/loger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/platform/log.h"
#include "tests/support/temp_dir.h"

namespace {

using Common::Loger;
using Clock = std::chrono::system_clock;

// The instant of a local wall-clock time.
Clock::time_point Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight time applies on that date.
  tm.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&tm));
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  // getline drops each newline, and a newline at the very end adds no empty entry. Tests that care
  // about the exact bytes use Contents instead.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Points the static Loger at a folder inside a temporary directory and puts its static state back
// afterwards. Lines are written by a worker thread, so a test calls Shutdown, which drains the
// queue, before it reads a file.
class LogerTest : public ::testing::Test {
 protected:
  void SetUp() override { Loger::SetDefaultFolder(folder); }
  void TearDown() override {
    // The logger stops before its clock and folder are reset, so the worker cannot write a late
    // line with the wrong ones.
    Loger::Shutdown();
    Loger::SetClock(nullptr);
    Loger::SetDefaultFolder("");
  }

  // Must stay above folder: members are initialised in the order they are declared, and folder is
  // built from dir.
  sftest::TempDir dir;
  std::filesystem::path folder = dir / "Log";
};

TEST_F(LogerTest, WritesTheQueueingTimeThenTheMessageIntoTheDaysFile) {
  Loger::SetClock([] { return Local(2024, 3, 5, 14, 7, 9); });
  Loger::Log("abc");
  Loger::Log("第二行");
  Loger::Shutdown();
  // Compares every byte, which covers the UTF-8 text and the newline after the last line.
  EXPECT_EQ(Contents(folder / "20240305.txt"), "[2024-03-05 14:07:09]abc\n[2024-03-05 14:07:09]第二行\n");
}

TEST_F(LogerTest, AppendsToTheDaysExistingFile) {
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the logger appends to it.
  std::ofstream(folder / "20240305.txt", std::ios::binary) << "earlier\n";
  Loger::SetClock([] { return Local(2024, 3, 5, 8, 0, 0); });
  Loger::Log("later");
  Loger::Shutdown();
  EXPECT_EQ(Lines(folder / "20240305.txt"),
            (std::vector<std::string>{"earlier", "[2024-03-05 08:00:00]later"}));
}

TEST_F(LogerTest, ALineQueuedBeforeMidnightAndWrittenAfterGoesToTheNewDay) {
  // The test thread queues just before midnight; the worker writes just after it.
  const std::thread::id tester = std::this_thread::get_id();
  // The stamp is read on the thread that calls Log and the file's day on the worker, so answering
  // by thread id puts the two on either side of midnight.
  Loger::SetClock([tester] {
    return std::this_thread::get_id() == tester ? Local(2024, 3, 5, 23, 59, 59) : Local(2024, 3, 6, 0, 0, 1);
  });
  Loger::Log("late");
  Loger::Shutdown();
  EXPECT_FALSE(std::filesystem::exists(folder / "20240305.txt"));
  EXPECT_EQ(Lines(folder / "20240306.txt"), (std::vector<std::string>{"[2024-03-05 23:59:59]late"}));
}

TEST_F(LogerTest, EachDayGetsItsOwnFile) {
  // Atomic because the worker reads the clock too. A clock that captures locals by reference also
  // needs the Shutdown before the test returns.
  std::atomic<int> day{5};
  Loger::SetClock([&] { return Local(2024, 3, day.load(), 12, 0, 0); });
  Loger::Log("first day");
  Loger::Shutdown();
  day = 6;
  // The previous logger has been shut down, so this call starts a new one.
  Loger::Log("second day");
  Loger::Shutdown();
  EXPECT_EQ(Lines(folder / "20240305.txt"), (std::vector<std::string>{"[2024-03-05 12:00:00]first day"}));
  EXPECT_EQ(Lines(folder / "20240306.txt"), (std::vector<std::string>{"[2024-03-06 12:00:00]second day"}));
}

TEST_F(LogerTest, LinesFromManyThreadsKeepTheirQueueingOrder) {
  // Each reading of the clock is one second later, so the stamps show the order the lines were queued in.
  std::atomic<int> tick{0};
  const Clock::time_point noon = Local(2024, 3, 5, 12, 0, 0);
  // The worker's own readings advance the counter as well, so stamps may skip seconds and only
  // their order can be checked. Midnight is 43200 readings away, over 100 for each of the 400
  // lines, so everything stays in one day's file.
  Loger::SetClock([&] { return noon + std::chrono::seconds(tick++); });
  constexpr int kThreads = 4, kLines = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        Loger::Log("t" + std::to_string(t) + " " + std::to_string(i));
    });
  for (auto& thread : threads)
    thread.join();
  Loger::Shutdown();

  std::vector<std::string> lines = Lines(folder / "20240305.txt");
  ASSERT_EQ(lines.size(), size_t(kThreads * kLines));
  // next[t] is the number expected in the next line from thread t.
  std::vector<int> next(kThreads, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      // The stamp "[2024-03-05 12:00:00]" is 21 characters of fixed width, so comparing text
      // compares times. Strict order holds only if reading the clock and queueing are one step:
      // otherwise a line stamped 12:00:05 could be queued behind one stamped 12:00:06.
      EXPECT_LT(lines[i - 1].substr(0, 21), lines[i].substr(0, 21)) << "line " << i;
    }
    const std::string message = lines[i].substr(21);
    // Reads a single digit, as in "t2 17", so the test works for up to ten threads. The two checks
    // below guard the index into next.
    const int t = message[1] - '0';
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(message, "t" + std::to_string(t) + " " + std::to_string(next[size_t(t)]++));
  }
}

TEST_F(LogerTest, DisposeStillWritesEveryQueuedLine) {
  Loger::SetClock([] { return Local(2024, 3, 5, 9, 0, 0); });
  // Holding the shared pointer keeps this logger alive through the calls below, even if another
  // one takes its place.
  std::shared_ptr<Loger> loger = Loger::Instance();
  for (int i = 0; i < 300; ++i)
    Loger::Log(std::to_string(i));
  loger->Dispose();
  Loger::Log("after dispose");  // to the draining logger or a fresh one: either way it is kept
  Loger::Shutdown();
  std::vector<std::string> lines = Lines(folder / "20240305.txt");
  ASSERT_EQ(lines.size(), 301u);
  for (int i = 0; i < 300; ++i)
    EXPECT_EQ(lines[size_t(i)], "[2024-03-05 09:00:00]" + std::to_string(i));
  // The late line must come last, so a fresh logger may not write before the old one has drained.
  EXPECT_EQ(lines[300], "[2024-03-05 09:00:00]after dispose");
}

TEST_F(LogerTest, StartsAgainAfterEveryStop) {
  Loger::SetClock([] { return Local(2024, 3, 5, 10, 0, 0); });
  for (int round = 0; round < 20; ++round) {
    Loger::Log("round " + std::to_string(round));
    // Alternates the two ways of stopping. After Dispose the next Log may arrive while the old
    // worker is still draining, and repeating this gives a lost or misplaced line more chances to
    // show.
    if (round % 2) {
      Loger::Shutdown();
    } else {
      Loger::Instance()->Dispose();  // ends by itself; the next Log starts a fresh logger
    }
  }
  // Round 19 has already shut the logger down, so this call also covers a Shutdown with nothing
  // running.
  Loger::Shutdown();
  std::vector<std::string> lines = Lines(folder / "20240305.txt");
  ASSERT_EQ(lines.size(), 20u);
  for (int round = 0; round < 20; ++round)
    EXPECT_EQ(lines[size_t(round)], "[2024-03-05 10:00:00]round " + std::to_string(round));
}

TEST_F(LogerTest, PrintAlsoWritesTheBareMessageToStandardOutput) {
  Loger::SetClock([] { return Local(2024, 3, 5, 11, 0, 0); });
  testing::internal::CaptureStdout();
  Loger::Print("hello out there");
  // Drains the queue while standard output is still being captured.
  Loger::Shutdown();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello out there\n");
  EXPECT_EQ(Lines(folder / "20240305.txt"),
            (std::vector<std::string>{"[2024-03-05 11:00:00]hello out there"}));
}

TEST_F(LogerTest, AFailedWriteIsReportedAndTheWorkerCarriesOn) {
  // The worker's first write goes to a day whose file is a folder; its later writes to the next day.
  const std::thread::id tester = std::this_thread::get_id();
  std::atomic<int> writes{0};
  Loger::SetClock([&, tester] {
    if (std::this_thread::get_id() == tester) return Local(2024, 3, 5, 12, 0, 0);
    // Expects one clock reading for each line written: the first sends "lost" to 5 March, the next
    // sends "kept" to 6 March.
    return writes++ == 0 ? Local(2024, 3, 5, 12, 0, 1) : Local(2024, 3, 6, 0, 0, 1);
  });
  // A folder that bears the file's name makes opening it for writing fail.
  std::filesystem::create_directories(folder / "20240305.txt");
  testing::internal::CaptureStdout();
  Loger::Log("lost");
  Loger::Log("kept");
  Loger::Shutdown();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[WriteAllText] "), std::string::npos) << out;
  // The line keeps its queueing date of 5 March in the file of 6 March, and the lost line is not
  // tried again.
  EXPECT_EQ(Lines(folder / "20240306.txt"), (std::vector<std::string>{"[2024-03-05 12:00:00]kept"}));
}

TEST_F(LogerTest, SetLogPathCreatesTheFolderAndMovesLaterLines) {
  Loger::SetClock([] { return Local(2024, 3, 5, 12, 0, 0); });
  std::shared_ptr<Loger> loger = Loger::Instance();
  EXPECT_EQ(loger->LogPath(), folder);
  // The folder exists as soon as there is an instance, before any line is logged.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  loger->SetLogPath(dir / "elsewhere" / "deep");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "elsewhere" / "deep"));
  Loger::Log("moved");
  Loger::Shutdown();
  EXPECT_EQ(Lines(dir / "elsewhere" / "deep" / "20240305.txt").size(), 1u);
}

TEST(LogerFolder, DefaultsToLogBesideTheEngineLogElseTheCurrentFolder) {
  sftest::TempDir dir;
  Loger::SetDefaultFolder("");
  ASSERT_TRUE(engine::Log::SetFile(dir / "engine.log"));
  EXPECT_EQ(Loger::DefaultFolder(), dir / "Log");
  engine::Log::SetFile("");
  EXPECT_EQ(Loger::DefaultFolder(), std::filesystem::current_path() / "Log");
  Loger::SetDefaultFolder(dir / "mine");
  EXPECT_EQ(Loger::DefaultFolder(), dir / "mine");
  // The default folder is static, so the override is taken back before other tests run.
  Loger::SetDefaultFolder("");
}

}  // namespace
