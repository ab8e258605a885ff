#pragma once
// Waiting on progress instead of on the clock: polls `done` until it holds or `limit` passes, and says
// whether it held. A test states what it waits for (a file written, a mixer's frames, another process's
// answer), never how long that should take; the limit only ends a wait that would never end.
#include <chrono>
#include <functional>

namespace sftest {

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace sftest
