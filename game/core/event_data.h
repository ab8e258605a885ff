#pragma once
// The events the game's parts raise on the bus: the event ids, the payload records, and the event object
// the listeners receive.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "engine/math/vector.h"
#include "game/core/snake_node_data.h"

// The kinds of task; the saved data lists them with their values.
enum class TaskType : int32_t;

namespace Common {

enum class GameEventID : int32_t {
  切换场景 = 0,  // switch scene
  PlayerDie = 1,
  PlayerRevive = 2,
  PlayerWalk = 3,
  MergeNode = 4,
  EatFood = 5,
  RefreshEatFood = 6,
  GameOver = 7,
  TaskDone = 8,
  TaskUpdate = 9,
  UseEquip = 10,
  InputSubmit = 11,
  InputPause = 12,
  InputJump = 13,
  InputMove = 14,
  InputFire = 15,
  InputLookAt = 16,
  Hit = 17,
  UserData = 18,
  Hurt = 19,
  获取用户信息 = 20,        // the host delivered the user's profile
  设置游戏圈按钮显示 = 21,  // show or hide the game-club button
};

inline constexpr int kGameEventIDCount = 22;

// The identifier of an id as text ("PlayerDie"), or "GameEventID(<n>)" for a value outside the list.
std::string GameEventIDName(GameEventID id);

// ---- Payload records: filled by the raiser, read by the listeners, kept by nobody after dispatch. --------

struct EventData_Die {
  uint32_t diePlayerID = 0;
};

struct EventData_Fire {
  int32_t skillIndex = 0;
  uint32_t attackPlayerID = 0;
};

struct EventData_Hit {
  uint32_t hitPlayerID = 0;
  engine::Vector3 hitPosition;
};

struct EventData_InputJump {
  uint32_t playerID = 0;
};

struct EventData_InputLookAt {
  uint32_t playerID = 0;
  engine::Vector3 direction;
  float speed = 0;
};

struct EventData_InputMove {
  uint32_t playerID = 0;
  float Horizontal = 0;
  float Vertical = 0;
};

struct EventData_MergeNode {
  uint32_t playerID = 0;
  // The first node of the run that merged; it still carries the run's type.
  SnakeNodeData node;
  bool isUnlock = false;
  bool isNewUnlock = false;
  // How many nodes merged (what the merge added to the score).
  int32_t count = 0;
};

struct EventData_RefreshEatFood {
  uint32_t playerID = 0;
};

// EatFood names the snake that ate, so a body pulses for its own snake only.
struct EventData_EatFood {
  uint32_t playerID = 0;
};

struct EventData_TaskDone {
  int32_t taskConfigID = 0;
};

struct EventData_TaskUpdate {
  TaskType taskType{};
};

struct EventData_UseEquip {
  int32_t equipId = 0;
};

// What an event carries: nothing, a float (PlayerWalk), a bool (设置游戏圈按钮显示) or one payload record.
// Held inline in the event, so raising costs one allocation.
using EventPayload = std::variant<std::monostate, float, bool, EventData_Die, EventData_Fire, EventData_Hit,
                                  EventData_InputJump, EventData_InputLookAt, EventData_InputMove,
                                  EventData_MergeNode, EventData_RefreshEatFood, EventData_TaskDone,
                                  EventData_TaskUpdate, EventData_UseEquip, EventData_EatFood>;

// ---- The event object ------------------------------------------------------------------------------------

class IEventData {
 public:
  virtual ~IEventData() = default;

  // The payload (std::monostate when there is none).
  virtual const EventPayload& GetData() const = 0;
  // The event id.
  virtual GameEventID GetType() const = 0;

  // The payload as a T, or nullptr when the event carries something else:
  //   if (auto* move = evt.Get<EventData_InputMove>()) ...
  template <class T>
  const T* Get() const {
    return std::get_if<T>(&GetData());
  }
  bool HasData() const { return !std::holds_alternative<std::monostate>(GetData()); }
};

class EventData final : public IEventData {
 public:
  explicit EventData(GameEventID EventType, EventPayload Data = {})
      : eventType(EventType), data(std::move(Data)) {}

  const EventPayload& GetData() const override { return data; }
  GameEventID GetType() const override { return eventType; }

 private:
  GameEventID eventType;
  EventPayload data;
};

}  // namespace Common
