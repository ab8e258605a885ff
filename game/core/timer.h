#pragma once
// Delayed actions on the game clock. The timer lives in the scene that was current when it was first
// needed and dies with it: a scene change drops every pending action. Because it counts scaled game time,
// a time scale of 0 holds every pending action until the clock moves again. Main thread only.
//
//   Timer::Delay([this] { MergeCheck(1, false); }, 0.15f);
#include <vector>

#include "engine/scene/component.h"
#include "game/core/action.h"

namespace Common {

struct CalculagraphData {
  float time = 0;  // the game-clock time, in seconds, at which the action is due
  Action action;
};

class Timer final : public engine::Component {
  SF_COMPONENT(Timer)
 public:
  // The instance, made on a new object "Timer" in the active scene when there is none or it was destroyed.
  static Timer* Ins();
  // Runs `action` once `waittime` seconds of game time have passed, at the first timer step after that.
  static void Delay(Action action, float waittime);

  // The per-frame step: runs every due action in the order they were added. An action may call Delay;
  // its entry is looked at in this same step, so a wait of 0 runs at once.
  void Step();

  // Pending actions, in the order they were added.
  std::vector<CalculagraphData> calculagraphs;

 protected:
  void Update() override { Step(); }
};

}  // namespace Common
