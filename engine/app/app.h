#pragma once
// The app: one main loop, and the services every scene object may reach (scenes, clock, random source,
// settings, hand-off to the main thread, multi-frame routines, teardown of single-instance services).
//
// The frame, in order:
//   1. Input hooks: platform events become input state; pointer events go to the UI.
//   2. The clock advances.
//   3. Start for components that have not started.
//   4. Update, objects in creation order (persistent objects first), components in the order added.
//   5. Asynchronous steps on the main thread: posted actions, routines, async hooks (downloads, ...).
//   6. LateUpdate, same order.
//   7. Physics hooks: collision sync; trigger contacts that began this frame are reported.
//   8. Render hooks: each camera through the pipeline, then the UI, then present.
//   9. End of frame: destroyed objects are removed (OnDestroy may destroy more: 16 rounds at most, then
//      the rest wait a frame, with a warning); a requested scene load takes place; the end-of-frame hooks
//      run; the settings are written if due; a stop signal ends the loop.
//
// Within a phase, hooks run by their order number, lowest first, and in the order added where two share
// one. The engine's and the program's hooks (HookOrder below):
//   Input:      10 platform events (input)      20 pointer events to the UI
//   Physics:    10 collision world step
//   Render:     10 cameras and overlays (render system)   20 the UI canvas without a render system
//   EndOfFrame: 10 audio voices     40 run statistics (the frame as it ended)     50 the bot, the replayer
// A hook added while its phase runs first runs in the next frame.
//
// Saving: services that keep state for the next start hand it to the settings store in a save hook.
// SaveNow() runs them and writes the file at once; it runs on every way out (the end of a run, a closed
// window, Quit, a stop signal: the app's teardown) and on the phone's notice that the app goes to the
// background. Between, the store writes at the end of a frame, at most once a second.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/frame_time_stats.h"
#include "engine/app/random.h"
#include "engine/app/time.h"
#include "engine/platform/data_folder_lock.h"
#include "engine/platform/settings.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {

struct AppOptions {
  bool headless = true;           // no window; the frame limiter is off
  double fixedDelta = 0;          // > 0: each frame advances the clock by exactly this (deterministic runs)
  std::filesystem::path dataDir;  // settings.json and logs/; empty: settings in memory, no log file
  std::filesystem::path contentDir;  // holds Scenes/ (and the bundles); empty: the current folder
  uint64_t seed = 1;
};

enum class FramePhase { Input, Async, Physics, Render, EndOfFrame };

// The platform's notices about the program's life (the phone's): it goes to the background and comes
// back, the system is short of memory, the GPU context was lost.
enum class PlatformNotice {
  WillEnterBackground,
  DidEnterBackground,
  WillEnterForeground,
  DidEnterForeground,
  LowMemory,
  GpuContextLost
};

// The order numbers of the known hooks within their phase (see the table above); others pick their own.
namespace HookOrder {
inline constexpr int kPlatformInput = 10;
inline constexpr int kUiPointers = 20;
inline constexpr int kPhysics = 10;
inline constexpr int kRender = 10;
inline constexpr int kUiCanvas = 20;
inline constexpr int kAudio = 10;
inline constexpr int kGame = 50;
inline constexpr int kStatistics = 40;
inline constexpr int kDefault = 50;
}  // namespace HookOrder

class App {
 public:
  explicit App(AppOptions options = {});
  // Teardown: the active scene, the persistent objects, then the services in reverse order of creation.
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App& Current();
  static App* TryCurrent();

  const AppOptions& options() const { return options_; }
  SceneManager& scenes() { return scenes_; }
  Settings& settings() { return settings_; }
  Clock& clock() { return clock_; }
  Rng& random() { return rng_; }

  void RunFrame();
  void RunFrames(int count);
  // The desktop's frame cap: -1 (the default) follows the clock's target frame rate, 0 is none, N is N per
  // second whatever the game asks for (--max-fps).
  void SetFrameRateCap(int framesPerSecond) { frameRateCap_ = framesPerSecond; }
  // Frames per second the desktop holds frames to (0: none): the cap, else the target rate; a few a second
  // in the background.
  double frameRateLimit() const;
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Frame hooks of the engine's modules (input, physics, render, ...), run by `order` within their phase.
  // Returns a handle for RemoveHook.
  int AddHook(FramePhase phase, int order, std::function<void()> hook);
  int AddHook(FramePhase phase, std::function<void()> hook) {
    return AddHook(phase, HookOrder::kDefault, std::move(hook));
  }
  void RemoveHook(int handle);

  // Filters of each frame's real length before the clock advances by it: a recording keeps what the real
  // clock gave, a replay puts the recorded length back. Filters run in the order added, each on the last
  // one's result. Returns a handle for RemoveDeltaFilter.
  int AddDeltaFilter(std::function<double(double realDelta)> filter);
  void RemoveDeltaFilter(int handle);

  // Save hooks and the save of everything (see the header). SaveNow returns false when the settings file
  // could not be written (the store has logged why).
  int AddSaveHook(std::function<void()> save);
  void RemoveSaveHook(int handle);
  bool SaveNow();

  // Platform notices (from the input layer's events). Hooks hear each one; then the app acts on it: going
  // to the background saves at once (the phone may end a program there without a word) and stops drawing
  // and the frame cap slows the loop until the program is back. Returns a handle for RemoveNoticeHook.
  int AddNoticeHook(std::function<void(PlatformNotice)> hook);
  void RemoveNoticeHook(int handle);
  void Notify(PlatformNotice notice);
  // Between the notices that the program went to the background and that it came back.
  bool inBackground() const { return background_; }

  // False when another instance holds the data folder: this one then runs without saving.
  bool ownsDataFolder() const { return !folderLock_ || folderLock_->held(); }

  // Runs `action` on the main thread at the next asynchronous step. Safe from any thread.
  void Post(std::function<void()> action);

  // A multi-frame routine: `step` runs once per frame at the asynchronous step until it returns true.
  // With an owner, it stops once the owner is destroyed.
  int StartRoutine(std::function<bool()> step, const Object* owner = nullptr);
  void StopRoutine(int handle);
  bool RoutineRunning(int handle) const;

  // Registers the teardown of a single-instance service; run in reverse order when the app ends.
  void OnTeardown(std::function<void()> teardown);

  // Real duration of each frame so far, in milliseconds (for reports and benchmarks).
  // The time every frame took so far (milliseconds, wall clock), in constant memory.
  const FrameTimeStats& frameTimes() const { return frameTimes_; }

  // Start-up moments, in milliseconds from the process's start (MillisSinceProcessStart): "firstFrame" is
  // the end of the first frame's render step (drawn and presented); MarkFrameDrawn(name) during a frame
  // records `name` at the end of that frame's render step. Only a name's first mark counts.
  void MarkFrameDrawn(std::string name);
  // -1 until the moment was recorded.
  double startupMs(const std::string& name) const;

 private:
  void RunHooks(FramePhase phase);
  void RunAsync();
  void RecordStartupMarks();

  struct Hook {
    int handle;
    FramePhase phase;
    int order;
    std::function<void()> fn;
  };
  struct Routine {
    int handle;
    std::function<bool()> step;
    std::shared_ptr<Lifeline> owner;
  };

  AppOptions options_;
  std::unique_ptr<DataFolderLock> folderLock_;
  Settings settings_;
  SceneManager scenes_;
  Clock clock_;
  Rng rng_;
  std::vector<Hook> hooks_;  // sorted by phase and order, stable
  std::vector<std::pair<int, std::function<void()>>> saveHooks_;
  std::vector<std::pair<int, std::function<void(PlatformNotice)>>> noticeHooks_;
  bool background_ = false;
  std::vector<std::pair<int, std::function<double(double)>>> deltaFilters_;
  std::vector<Routine> routines_;
  std::vector<std::function<void()>> teardown_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  FrameTimeStats frameTimes_;
  std::vector<std::string> pendingMarks_;
  std::map<std::string, double> startupMarks_;
  int trimFrame_ = -1;
  int loadFrame_ = -1;     // the last frame that loaded a scene
  int frameRateCap_ = -1;  // the frame at whose end free heap goes back to the system
  std::chrono::steady_clock::time_point start_, lastFrame_;
  int nextHandle_ = 1;
  bool quit_ = false;
  App* previous_ = nullptr;
};

// A single-instance service created on first use and torn down with the app: class X : public Singleton<X>.
template <class T>
class Singleton {
 public:
  static T& Ins() {
    if (!instance_) {
      instance_ = new T();
      if (App* app = App::TryCurrent())
        app->OnTeardown([] {
          delete instance_;
          instance_ = nullptr;
        });
    }
    return *instance_;
  }
  static bool Exists() { return instance_ != nullptr; }

 protected:
  Singleton() = default;
  ~Singleton() = default;
  static inline T* instance_ = nullptr;
};

}  // namespace engine
