// The splash-screen stop and its start-up task.
#include "game/flow/splash_set.h"

#include <mutex>
#include <thread>
#include <utility>

#include "engine/platform/log.h"

namespace {

void DesktopSplashStop() {
  engine::Log::Info("SplashSet: this platform shows no splash screen; nothing to stop");
}

// One lock over everything: the task's thread never takes it (it runs a copy of the stop), so joining
// while holding it can't deadlock.
struct SplashTask {
  std::mutex mutex;
  SplashSet::SplashStop stop;
  std::thread worker;

  // The process's exit joins a task nobody waited for.
  ~SplashTask() {
    std::lock_guard<std::mutex> lock(mutex);
    JoinLocked();
  }
  void JoinLocked() {
    if (worker.joinable()) worker.join();
  }
};

SplashTask& Task() {
  static SplashTask task;
  return task;
}

}  // namespace

void SplashSet::SetSplashStop(SplashStop stop) {
  SplashTask& task = Task();
  std::lock_guard<std::mutex> lock(task.mutex);
  task.stop = std::move(stop);
}

void SplashSet::SplashScreenSet() {
  // Logged from here first, so the log is set up before the task (and outlives it at exit).
  engine::Log::Debug("SplashSet: stopping the splash screen");
  SplashTask& task = Task();
  std::lock_guard<std::mutex> lock(task.mutex);
  task.JoinLocked();
  SplashStop stop = task.stop ? task.stop : SplashStop(DesktopSplashStop);
  task.worker = std::thread([stop = std::move(stop)] { stop(); });
}

void SplashSet::Join() {
  SplashTask& task = Task();
  std::lock_guard<std::mutex> lock(task.mutex);
  task.JoinLocked();
}
