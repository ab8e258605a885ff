// Delayed actions: the scene-bound instance and its per-frame step.
#include "game/core/timer.h"

#include <cmath>
#include <exception>

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"

namespace Common {

namespace {
engine::WeakPtr<Timer>& Instance() {
  static engine::WeakPtr<Timer> ins;
  return ins;
}
}  // namespace

Timer* Timer::Ins() {
  if (Timer* existing = Instance().get()) return existing;
  Timer* timer = engine::GameObject::Create("Timer")->AddComponent<Timer>();
  Instance() = timer;
  return timer;
}

void Timer::Delay(Action action, float waittime) {
  if (!action) return;  // an empty action would never be called anyway
  if (std::isnan(waittime)) {
    engine::Log::Warning("Timer.Delay: the wait is not a number; the action runs at the next step");
    waittime = 0;
  }
  Ins()->calculagraphs.push_back({engine::Time::time() + waittime, std::move(action)});
}

void Timer::Step() {
  if (calculagraphs.empty()) return;
  const float now = engine::Time::time();
  // Most frames nothing is due; then nothing runs, nothing can be added, and the list stays as it is.
  bool anyDue = false;
  for (size_t i = 0; i < calculagraphs.size() && !anyDue; ++i)
    anyDue = now >= calculagraphs[i].time;
  if (!anyDue) return;
  std::vector<CalculagraphData> waiting;
  waiting.reserve(calculagraphs.size());
  // By index, re-reading the size: an action may append (Delay) while the list is walked.
  for (size_t i = 0; i < calculagraphs.size(); ++i) {
    if (now < calculagraphs[i].time) {
      waiting.push_back(std::move(calculagraphs[i]));
      continue;
    }
    // Moved out first: a Delay inside the action may grow (and move) the list.
    Action action = std::move(calculagraphs[i].action);
    if (!action) continue;
    try {
      action();
    } catch (const std::exception& e) {
      engine::Log::Error(engine::Cat("Timer: a delayed action failed: ", e.what()));
    } catch (...) {
      engine::Log::Error("Timer: a delayed action failed");
    }
  }
  calculagraphs = std::move(waiting);
}

}  // namespace Common
