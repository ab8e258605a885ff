#include "engine/app/app.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/app/stop_signals.h"
#include "engine/platform/log.h"
#include "engine/platform/process_stats.h"

namespace engine {

namespace {
App*& CurrentApp() {
  static App* current = nullptr;
  return current;
}
}  // namespace

// ---- Clock ---------------------------------------------------------------------------------------------

void Clock::Advance(double realDelta) {
  realtimeSinceStartup += realDelta;
  float capped = float(std::min(realDelta, double(maximumDeltaTime)));
  unscaledDeltaTime = capped;
  unscaledTime += capped;
  deltaTime = capped * timeScale;
  time += deltaTime;
  ++frameCount;
}

Clock& Time::clock() {
  if (App* app = App::TryCurrent()) return app->clock();
  static Clock loose;
  return loose;
}
float Time::time() {
  return float(clock().time);
}
float Time::deltaTime() {
  return clock().deltaTime;
}
float Time::timeScale() {
  return clock().timeScale;
}
void Time::SetTimeScale(float scale) {
  clock().timeScale = std::max(0.0f, scale);
}
float Time::unscaledTime() {
  return float(clock().unscaledTime);
}
float Time::unscaledDeltaTime() {
  return clock().unscaledDeltaTime;
}
float Time::realtimeSinceStartup() {
  return float(clock().realtimeSinceStartup);
}
int Time::frameCount() {
  return clock().frameCount;
}
int Time::targetFrameRate() {
  return clock().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
  clock().targetFrameRate = fps;
}

// ---- App -----------------------------------------------------------------------------------------------

App::App(AppOptions options) : options_(std::move(options)), rng_(options_.seed) {
  previous_ = CurrentApp();
  CurrentApp() = this;
  SceneManager::SetCurrent(&scenes_);
  if (!options_.dataDir.empty()) {
    Log::SetFile(options_.dataDir / "logs" / "engine.log");
    folderLock_ = std::make_unique<DataFolderLock>(options_.dataDir);
    if (!folderLock_->held())
      Log::Error(Cat("the data folder ", options_.dataDir.string(), " is in use by another instance",
                     folderLock_->holder() ? Cat(" (process ", folderLock_->holder(), ")") : std::string(),
                     "; this one runs without saving"));
    settings_.Open(options_.dataDir / "settings.json", !folderLock_->held());
  }
  Settings::SetCurrent(&settings_);
  std::filesystem::path sceneDir = options_.contentDir / "Scenes";
  scenes_.SetSceneSource([sceneDir](const std::string& name) -> std::optional<std::string> {
    std::ifstream in(sceneDir / (name + ".scene"), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  });
  start_ = lastFrame_ = std::chrono::steady_clock::now();
  scenes_.AddSceneLoadedListener([this](Scene&) {
    loadFrame_ = clock_.frameCount;
    trimFrame_ = clock_.frameCount + 1;
  });
}

App::~App() {
  SaveNow();  // every way out passes here: nothing the player did waits in memory
  scenes_.UnloadAll();
  // Newest first; a teardown may register another (a service touched during shutdown), so pop as we go.
  while (!teardown_.empty()) {
    auto teardown = std::move(teardown_.back());
    teardown_.pop_back();
    teardown();
  }
  scenes_.UnloadAll();  // anything a service's teardown left behind
  settings_.Save();
  Settings::SetCurrent(nullptr);
  SceneManager::SetCurrent(previous_ ? &previous_->scenes_ : nullptr);
  if (!options_.dataDir.empty()) Log::SetFile({});
  CurrentApp() = previous_;
  if (previous_) Settings::SetCurrent(&previous_->settings_);
}

App& App::Current() {
  return *CurrentApp();
}
App* App::TryCurrent() {
  return CurrentApp();
}

void App::RunFrame() {
  auto frameStart = std::chrono::steady_clock::now();
  RunHooks(FramePhase::Input);

  double real = options_.fixedDelta > 0 ? options_.fixedDelta
                                        : std::chrono::duration<double>(frameStart - lastFrame_).count();
  lastFrame_ = frameStart;
  if (clock_.frameCount == 0 && options_.fixedDelta <= 0) real = 0;
  for (size_t i = 0; i < deltaFilters_.size(); ++i) {
    auto filter = deltaFilters_[i].second;
    real = filter(real);
  }
  clock_.Advance(real);

  scenes_.RunStart();
  scenes_.RunUpdate();
  RunAsync();
  scenes_.RunLateUpdate();
  RunHooks(FramePhase::Physics);
  RunHooks(FramePhase::Render);
  RecordStartupMarks();

  scenes_.CollectDestroyed();
  // The frame after a scene load has drawn it (its pictures are on the GPU, their decoded pixels freed):
  // then the memory the load used for a while goes back to the system. In between, now and then, so free
  // memory left by work that comes and goes (the driver compiling for a state it meets the first time)
  // never piles up.
  constexpr int kFreeHeapCheckFrames = 300;
  constexpr size_t kFreeHeapKeptBytes = size_t(8) << 20;
  if (clock_.frameCount == trimFrame_ ||
      (clock_.frameCount % kFreeHeapCheckFrames == 0 && FreeHeapBytes() > kFreeHeapKeptBytes))
    ReturnFreeHeapToSystem();
  scenes_.ProcessPendingLoad();
  RunHooks(FramePhase::EndOfFrame);
  settings_.SaveIfDue(clock_.unscaledTime);

  // A stop signal ends the run after this whole frame.
  if (StopSignals::Received()) quit_ = true;

  auto frameEnd = std::chrono::steady_clock::now();
  frameTimes_.Add(std::chrono::duration<float, std::milli>(frameEnd - frameStart).count());

  // The desktop limits frames to the target rate (or the cap given); headless runs go as fast as they
  // can. In the background nothing is drawn and the loop only listens, a few times a second. A frame that
  // loaded a scene is not held back: the new scene's first frame follows at once.
  const double rate = frameRateLimit();
  const bool loaded = loadFrame_ == clock_.frameCount;
  if (!options_.headless && rate > 0 && !loaded) {
    auto next = frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(1.0 / rate));
    std::this_thread::sleep_until(next);
  }
}

double App::frameRateLimit() const {
  constexpr double kBackgroundFrameRate = 5;
  if (background_) return kBackgroundFrameRate;
  return frameRateCap_ >= 0 ? frameRateCap_ : clock_.targetFrameRate;
}

void App::RunFrames(int count) {
  for (int i = 0; i < count && !quit_; ++i)
    RunFrame();
}

int App::AddHook(FramePhase phase, int order, std::function<void()> hook) {
  int handle = nextHandle_++;
  // After every hook of a lower or equal order in the same phase: registration order breaks ties.
  auto at = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) {
    return h.phase > phase || (h.phase == phase && h.order > order);
  });
  hooks_.insert(at, {handle, phase, order, std::move(hook)});
  return handle;
}

int App::AddDeltaFilter(std::function<double(double)> filter) {
  int handle = nextHandle_++;
  deltaFilters_.emplace_back(handle, std::move(filter));
  return handle;
}

void App::RemoveDeltaFilter(int handle) {
  std::erase_if(deltaFilters_, [&](auto& f) { return f.first == handle; });
}

void App::RemoveHook(int handle) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.handle == handle; }),
               hooks_.end());
}

void App::RunHooks(FramePhase phase) {
  // By handle, not by index: a hook may add or remove hooks, which moves the others.
  std::vector<int> due;
  for (const Hook& h : hooks_)
    if (h.phase == phase) due.push_back(h.handle);
  for (int handle : due) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.handle == handle; });
    if (it == hooks_.end()) continue;  // removed by an earlier hook
    auto fn = it->fn;
    fn();
  }
}

int App::AddSaveHook(std::function<void()> save) {
  int handle = nextHandle_++;
  saveHooks_.emplace_back(handle, std::move(save));
  return handle;
}

void App::RemoveSaveHook(int handle) {
  std::erase_if(saveHooks_, [&](const auto& h) { return h.first == handle; });
}

int App::AddNoticeHook(std::function<void(PlatformNotice)> hook) {
  int handle = nextHandle_++;
  noticeHooks_.emplace_back(handle, std::move(hook));
  return handle;
}

void App::RemoveNoticeHook(int handle) {
  std::erase_if(noticeHooks_, [&](const auto& h) { return h.first == handle; });
}

void App::Notify(PlatformNotice notice) {
  auto hooks = noticeHooks_;  // a hook may add or remove hooks
  for (auto& [handle, hook] : hooks)
    hook(notice);
  switch (notice) {
    case PlatformNotice::WillEnterBackground:
      SaveNow();
      break;
    case PlatformNotice::DidEnterBackground:
      background_ = true;
      break;
    case PlatformNotice::WillEnterForeground:
    case PlatformNotice::DidEnterForeground:
      background_ = false;
      break;
    case PlatformNotice::LowMemory:
    case PlatformNotice::GpuContextLost:
      break;
  }
}

bool App::SaveNow() {
  auto hooks = saveHooks_;  // a hook may add or remove hooks
  for (auto& [handle, save] : hooks)
    if (save) save();
  return settings_.Save();
}

void App::Post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(action));
}

int App::StartRoutine(std::function<bool()> step, const Object* owner) {
  int handle = nextHandle_++;
  routines_.push_back({handle, std::move(step), owner ? owner->lifeline() : nullptr});
  return handle;
}

void App::StopRoutine(int handle) {
  for (auto& r : routines_)
    if (r.handle == handle) r.step = nullptr;
}

bool App::RoutineRunning(int handle) const {
  for (auto& r : routines_)
    if (r.handle == handle) return bool(r.step);
  return false;
}

void App::RunAsync() {
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard lock(postMutex_);
    actions.swap(posted_);
  }
  for (auto& a : actions)
    a();

  size_t count = routines_.size();  // routines started now take their first step next frame
  for (size_t i = 0; i < count; ++i) {
    Routine& r = routines_[i];
    if (!r.step) continue;
    if (r.owner && !r.owner->alive) {
      r.step = nullptr;
      continue;
    }
    auto step = r.step;
    if (step()) routines_[i].step = nullptr;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.step; }),
                  routines_.end());
  RunHooks(FramePhase::Async);
}

void App::MarkFrameDrawn(std::string name) {
  if (!startupMarks_.count(name)) pendingMarks_.push_back(std::move(name));
}

double App::startupMs(const std::string& name) const {
  auto it = startupMarks_.find(name);
  return it == startupMarks_.end() ? -1 : it->second;
}

void App::RecordStartupMarks() {
  if (startupMarks_.empty()) pendingMarks_.push_back("firstFrame");
  if (pendingMarks_.empty()) return;
  double now = MillisSinceProcessStart();
  for (auto& name : pendingMarks_)
    startupMarks_.emplace(name, now);
  pendingMarks_.clear();
}

void App::OnTeardown(std::function<void()> teardown) {
  teardown_.push_back(std::move(teardown));
}

}  // namespace engine
