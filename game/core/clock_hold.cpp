// The holds on the game clock.
#include "game/core/clock_hold.h"

#include <algorithm>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/time.h"

namespace Common {

namespace {

struct ClockHolders : engine::Singleton<ClockHolders> {
  std::vector<const void*> holders;
};

void ApplyClockHolds() {
  engine::Time::SetTimeScale(ClockHolders::Ins().holders.empty() ? 1.0f : 0.0f);
}

}  // namespace

void ClockHold::Take(const void* holder) {
  auto& holders = ClockHolders::Ins().holders;
  if (std::find(holders.begin(), holders.end(), holder) == holders.end()) holders.push_back(holder);
  ApplyClockHolds();
}

void ClockHold::Release(const void* holder) {
  if (!ClockHolders::Exists()) return;
  auto& holders = ClockHolders::Ins().holders;
  auto it = std::find(holders.begin(), holders.end(), holder);
  if (it == holders.end()) return;
  holders.erase(it);
  ApplyClockHolds();
}

bool ClockHold::Holds(const void* holder) {
  if (!ClockHolders::Exists()) return false;
  const auto& holders = ClockHolders::Ins().holders;
  return std::find(holders.begin(), holders.end(), holder) != holders.end();
}

bool ClockHold::Held() {
  return ClockHolders::Exists() && !ClockHolders::Ins().holders.empty();
}

}  // namespace Common
