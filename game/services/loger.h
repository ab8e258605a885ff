#pragma once
// Loger: the file logger. Any thread hands it a line; a worker thread, started on first use, appends the
// lines in queueing order to one file per local day, "<folder>/yyyyMMdd.txt", each as
// "[yyyy-MM-dd HH:mm:ss]message" with the time the line was queued. The file is chosen by the date when the
// line is written, so a line queued just before midnight and written after it lands in the new day's file.
//
// The worker writes one line every 10 ms while running and everything left once asked to stop. After it
// ends, the next Log() starts a fresh logger. Shutdown() stops it and waits, and also runs at exit.
//
//   Common::Loger::Log("bundle cache rebuilt");
//   Common::Loger::Shutdown();  // every queued line is on disk
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Common {

class Loger {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The running logger, started on first use.
  static std::shared_ptr<Loger> Instance();
  // Queues msg with the current local time.
  static void Log(const std::string& msg);
  // Queues msg like Log, and also writes msg alone to standard output.
  static void Print(const std::string& msg);
  // Stops the running logger, if any, once its queue is written, and waits for its worker.
  static void Shutdown();

  // The folder that loggers started later write to, and the running one from now on. Empty restores the
  // default: "Log" under the engine log file's folder, or under the current folder.
  static void SetDefaultFolder(const std::filesystem::path& folder);
  static std::filesystem::path DefaultFolder();
  // The time source for stamps and file dates; null restores the system clock.
  static void SetClock(Clock clock);

  // Sets the folder of this logger's files and creates it if it is missing.
  void SetLogPath(const std::filesystem::path& path);
  std::filesystem::path LogPath() const;
  // Asks the worker to end once the queue is empty; returns at once.
  void Dispose();

  ~Loger();
  Loger(const Loger&) = delete;
  Loger& operator=(const Loger&) = delete;

 private:
  struct Private {};
  friend struct LogerRuntime;

 public:
  explicit Loger(Private);

 private:
  static void Enqueue(const std::string& msg);
  void Run();
  void Join();

  std::filesystem::path filePath;
  std::string fileName;
  std::deque<std::string> msgList;
  std::thread thread;
  bool closeThread = false;
  std::condition_variable wake;
  std::mutex joinLock;
};

}  // namespace Common
