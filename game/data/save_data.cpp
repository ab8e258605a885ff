// Names of the saved document's task kinds.
#include "game/data/save_data.h"

// The switch has no default, so a number cast from a stored document, say 9, drops through to the
// text "TaskType(9)".
std::string TaskTypeName(TaskType type) {
  switch (type) {
    case TaskType::玩家引导:
      return "玩家引导";
    case TaskType::在线时间:
      return "在线时间";
    case TaskType::游戏局数:
      return "游戏局数";
    case TaskType::解锁等级:
      return "解锁等级";
    case TaskType::每日登录:
      return "每日登录";
  }
  return "TaskType(" + std::to_string(int32_t(type)) + ")";
}
