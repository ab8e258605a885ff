#pragma once
// The callables the core services take: an action without arguments. An empty action is never called.
#include <functional>

namespace Common {

using Action = std::function<void()>;

}  // namespace Common
