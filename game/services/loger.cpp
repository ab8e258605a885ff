// Loger: the queue, the worker thread and the day files.
#include "game/services/loger.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/platform/log.h"

namespace Common {

// Process-wide state. `threadlock` guards every logger's queue and fields, and the slots below.
struct LogerRuntime {
  std::mutex threadlock;
  std::shared_ptr<Loger> current;  // the running logger; null before first use and after it ended
  std::shared_ptr<Loger> retired;  // a logger whose worker ended and still has to be joined
  std::filesystem::path folder;    // set by SetDefaultFolder; empty means the default
  Loger::Clock clock;
  std::mutex shutdownLock;  // one Shutdown at a time

  std::chrono::system_clock::time_point Now() const {
    return clock ? clock() : std::chrono::system_clock::now();
  }

  std::filesystem::path FolderLocked() const {
    if (!folder.empty()) return folder;
    std::filesystem::path engineLog = engine::Log::File();
    if (!engineLog.empty() && engineLog.has_parent_path()) return engineLog.parent_path() / "Log";
    std::error_code ec;
    return std::filesystem::current_path(ec) / "Log";
  }

  // The running logger, made and started if there is none. Call with threadlock held.
  std::shared_ptr<Loger> StartLocked();
};

namespace {

void ShutdownAtExit();

// Never destroyed, so a line logged during static teardown still finds it; queued lines are written by
// the exit handler.
LogerRuntime& Runtime() {
  static LogerRuntime* runtime = [] {
    std::atexit(ShutdownAtExit);
    return new LogerRuntime();
  }();
  return *runtime;
}

void ShutdownAtExit() {
  Loger::Shutdown();
}

std::tm LocalTime(std::chrono::system_clock::time_point time) {
  std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

void WriteOut(const std::string& text) {
  flockfile(stdout);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  funlockfile(stdout);
}

void CreateFolder(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return;
  std::filesystem::create_directories(path, ec);
  if (ec) WriteOut("[CreateDir] " + path.string() + ": " + ec.message());
}

// Appends `line` and a line feed to `file`; a failure is reported on standard output and the line dropped.
void AppendLine(const std::filesystem::path& file, const std::string& line) {
  std::FILE* out = std::fopen(file.c_str(), "ab");
  if (!out && errno == ENOENT) {
    CreateFolder(file.parent_path());  // the folder went away while running
    out = std::fopen(file.c_str(), "ab");
  }
  if (!out) {
    WriteOut("[WriteAllText] " + file.string() + ": " + std::strerror(errno));
    return;
  }
  bool ok = std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fputc('\n', out) != EOF;
  const int writeError = errno;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) WriteOut("[WriteAllText] " + file.string() + ": " + std::strerror(writeError));
}

}  // namespace

std::shared_ptr<Loger> LogerRuntime::StartLocked() {
  if (!current) {
    if (retired) {
      retired->Join();  // its worker has left the loop and needs no lock any more
      retired.reset();
    }
    auto loger = std::make_shared<Loger>(Loger::Private{});
    loger->filePath = FolderLocked();
    CreateFolder(loger->filePath);
    loger->thread = std::thread(&Loger::Run, loger.get());
    current = std::move(loger);
  }
  return current;
}

Loger::Loger(Private) {}

Loger::~Loger() {
  Join();
}

std::shared_ptr<Loger> Loger::Instance() {
  LogerRuntime& r = Runtime();
  std::lock_guard lock(r.threadlock);
  return r.StartLocked();
}

void Loger::Enqueue(const std::string& msg) {
  LogerRuntime& r = Runtime();
  std::lock_guard lock(r.threadlock);
  std::shared_ptr<Loger> loger = r.StartLocked();
  const std::tm local = LocalTime(r.Now());
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S]", &local);
  loger->msgList.push_back(stamp + msg);
}

void Loger::Log(const std::string& msg) {
  Enqueue(msg);
}

void Loger::Print(const std::string& msg) {
  Enqueue(msg);
  WriteOut(msg);
}

void Loger::Shutdown() {
  LogerRuntime& r = Runtime();
  std::lock_guard serial(r.shutdownLock);
  std::shared_ptr<Loger> loger;
  {
    std::lock_guard lock(r.threadlock);
    loger = r.current ? r.current : r.retired;
    if (r.current) {
      r.current->closeThread = true;
      r.current->wake.notify_all();
    }
  }
  if (!loger) return;
  loger->Join();
  std::lock_guard lock(r.threadlock);
  if (r.retired == loger) r.retired.reset();
}

void Loger::SetDefaultFolder(const std::filesystem::path& folder) {
  LogerRuntime& r = Runtime();
  std::lock_guard lock(r.threadlock);
  r.folder = folder;
  if (r.current) {
    r.current->filePath = r.FolderLocked();
    CreateFolder(r.current->filePath);
  }
}

std::filesystem::path Loger::DefaultFolder() {
  LogerRuntime& r = Runtime();
  std::lock_guard lock(r.threadlock);
  return r.FolderLocked();
}

void Loger::SetClock(Clock clock) {
  LogerRuntime& r = Runtime();
  std::lock_guard lock(r.threadlock);
  r.clock = std::move(clock);
}

void Loger::SetLogPath(const std::filesystem::path& path) {
  std::lock_guard lock(Runtime().threadlock);
  filePath = path;
  CreateFolder(filePath);
}

std::filesystem::path Loger::LogPath() const {
  std::lock_guard lock(Runtime().threadlock);
  return filePath;
}

void Loger::Dispose() {
  std::lock_guard lock(Runtime().threadlock);
  closeThread = true;
  wake.notify_all();
}

void Loger::Join() {
  std::lock_guard lock(joinLock);
  if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}

void Loger::Run() {
  LogerRuntime& r = Runtime();
  std::unique_lock lock(r.threadlock);
  for (;;) {
    if (msgList.empty()) {
      if (closeThread) {
        // Leaving under the lock: no line can be queued to this logger from now on.
        if (r.current.get() == this) r.retired = std::move(r.current);
        return;
      }
      wake.wait_for(lock, std::chrono::milliseconds(10), [&] { return closeThread || !msgList.empty(); });
      continue;
    }
    std::string line = std::move(msgList.front());
    msgList.pop_front();
    const std::tm local = LocalTime(r.Now());
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    fileName = day;
    const std::filesystem::path file = filePath / (fileName + ".txt");
    lock.unlock();
    AppendLine(file, line);
    lock.lock();
    // One line per 10 ms while running keeps the worker light; once asked to stop, it drains at once.
    if (!closeThread) wake.wait_for(lock, std::chrono::milliseconds(10), [&] { return closeThread; });
  }
}

}  // namespace Common
