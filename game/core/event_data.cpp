// Names of the event ids, for log lines.
#include "game/core/event_data.h"

namespace Common {

std::string GameEventIDName(GameEventID id) {
  // Indexed by the enum's numeric value, so the order must match GameEventID: id 7 yields
  // "GameOver". A new id needs its string at the same position here.
  static const char* const kNames[kGameEventIDCount] = {
      "切换场景",       "PlayerDie", "PlayerRevive", "PlayerWalk",         "MergeNode",   "EatFood",
      "RefreshEatFood", "GameOver",  "TaskDone",     "TaskUpdate",         "UseEquip",    "InputSubmit",
      "InputPause",     "InputJump", "InputMove",    "InputFire",          "InputLookAt", "Hit",
      "UserData",       "Hurt",      "获取用户信息", "设置游戏圈按钮显示",
  };
  int index = static_cast<int>(id);
  // Checked before indexing, so a cast value such as 22 or -1 yields "GameEventID(22)" or
  // "GameEventID(-1)".
  if (index >= 0 && index < kGameEventIDCount) return kNames[index];
  return "GameEventID(" + std::to_string(index) + ")";
}

}  // namespace Common
