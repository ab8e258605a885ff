// PlayerSnake: the body chain (insertion, merges, clears), props, death and revival.
#include "game/player/player_snake.h"

#include <algorithm>

#include "engine/math/quaternion.h"
#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/core/timer.h"
#include "game/data/user_data.h"
#include "game/player/player_links.h"

namespace {

constexpr float kMergeDelay = 0.15f;  // merges wait so the eat pulse shows first
constexpr float kClearDelay = 0.4f;   // the clear prop's effect plays before the nodes go
constexpr float kReviveGrace = 0.5f;  // a revived snake stands still this long
constexpr int kLifeProp = 10000;
constexpr int kClearProp = 10003;

SnakeNodeData MakeNode(const engine::Vector3& position, int nodeType, bool active) {
  SnakeNodeData node;
  node.position = position;
  node.nodeType = nodeType;
  // MergeCheck reads this from the first node of a run as the length needed to merge.
  node.splitCount = 3;
  node.active = active;
  return node;
}

}  // namespace

// Runs an action on this snake later, unless it has ended by then. The action receives the snake
// as an argument, so callers need not capture a raw this that could dangle. It works only for a
// snake owned by a shared_ptr, since otherwise the weak pointer is empty and the action is
// dropped.
template <class F>
void PlayerSnake::After(float seconds, F action) {
  std::weak_ptr<Player> weak = weak_from_this();
  Common::Timer::Delay(
      [weak, action] {
        std::shared_ptr<Player> self = weak.lock();
        if (self && !self->disposed()) action(static_cast<PlayerSnake&>(*self));
      },
      seconds);
}

template <class F>
void PlayerSnake::AfterOnChain(float seconds, F action) {
  After(seconds, [pending = pendingChecks_, action](PlayerSnake& snake) {
    (void)pending;  // held, not read: its count is what ChainSettled looks at
    action(snake);
  });
}

bool PlayerSnake::Init(uint32_t uid, int configID, const engine::Vector3& position) {
  // When the base refuses, the start position and the chain stay as they were.
  if (!Player::Init(uid, configID, position)) return false;
  startPosition = position;
  // The tail pieces trail behind the head; a snake without a model lays them out behind its start.
  engine::Vector3 head = position;
  engine::Vector3 back = engine::Vector3::back() * nodeStepLength;
  engine::Vector3 tail1 = position + back;
  engine::Vector3 tail2 = position + back * 2.0f;
  if (const engine::GameObject* object = sceneObject.get()) {
    // Going through the transform lays the tail behind the way the model faces, with its scale
    // applied, instead of along the world axis.
    const engine::Transform& transform = object->transform();
    head = transform.position();
    tail1 = transform.TransformPoint(back);
    tail2 = transform.TransformPoint(back * 2.0f);
  }
  bodyNodeData.clear();
  // The three starting types all differ, so a fresh chain holds no run that could merge.
  bodyNodeData.push_back(MakeNode(head, -1, true));
  bodyNodeData.push_back(MakeNode(tail1, -2, true));
  bodyNodeData.push_back(MakeNode(tail2, -3, true));
  return true;
}

void PlayerSnake::PlaySound(const std::string& path) const {
  if (Heard()) PlaySnakeSound(path);
}

engine::Vector3 PlayerSnake::HeadPosition() const {
  // The model's position is preferred to the chain's. The two can differ, and PlayEffect uses the
  // gap between them.
  if (const engine::GameObject* object = sceneObject.get()) return object->transform().position();
  return bodyNodeData.empty() ? startPosition : bodyNodeData.front().position;
}

// A snapshot by value. Callers take it before they change the chain, and UpdateNodePosition then
// lays the changed chain over these old points.
std::vector<engine::Vector3> PlayerSnake::Positions() const {
  std::vector<engine::Vector3> positions;
  positions.reserve(bodyNodeData.size());
  for (const SnakeNodeData& node : bodyNodeData)
    positions.push_back(node.position);
  return positions;
}

int PlayerSnake::MaxFoodCount() {
  if (int count = PlayerLinks::FieldFoodTypeCount(); count >= 0) return count;
  // Outside the play scene (the menu parade) there is no food field; its count is the food table's.
  const auto* foods = Common::ConfigManager::Instance().GetConfigAll<Common::Config_Food>();
  return foods ? static_cast<int>(foods->size()) : 0;
}

void PlayerSnake::AddNodeToBody(int nodeType, int insertPos, bool isProp) {
  int length = static_cast<int>(bodyNodeData.size());
  if (insertPos < 1 || insertPos > length - 1) {
    engine::Log::Error(
        engine::Cat(LogName(), ": can't insert a node at ", insertPos, " of a chain of ", length));
    return;
  }
  WillChange({insertPos, 0, 1, insertingMerge_});
  std::vector<engine::Vector3> oldPos = Positions();
  bodyNodeData.insert(bodyNodeData.begin() + insertPos, MakeNode(oldPos[insertPos], nodeType, false));
  UpdateNodePosition(oldPos);

  Common::GameEvent::TriggerEvent(Common::GameEventID::EatFood, Common::EventData_EatFood{uID});
  Common::GameEvent::TriggerEvent(Common::GameEventID::RefreshEatFood, Common::EventData_RefreshEatFood{uID});

  ScheduleMergeCheck(isProp ? insertPos + 1 : insertPos, isProp);
}

void PlayerSnake::ScheduleMergeCheck(int index, bool isProp) {
  AfterOnChain(kMergeDelay, [index, isProp](PlayerSnake& snake) {
    if (!snake.MergeCheck(index, isProp)) snake.MergeFirstRun();
  });
}

void PlayerSnake::UpdateNodePosition(const std::vector<engine::Vector3>& oldPos) {
  size_t n = bodyNodeData.size();
  // An equal length needs no new points. A shorter chain takes the first n old points, so nodes
  // behind a removed run close the gap and the trail shortens at the tail end.
  if (oldPos.size() == n || n == 0 || oldPos.empty()) return;
  // A grown chain gets one new trail point past the old tail, continuing the tail's direction.
  engine::Vector3 last = oldPos.back();
  engine::Vector3 step = engine::Vector3::zero();
  // With old points at z = 0, -1, -2 and a step length of 1, the new point is at -3. A single old
  // point, or two that coincide, gives no direction, so the new node lies on the old tail.
  if (oldPos.size() >= 2) {
    engine::Vector3 towardTail = last - oldPos[oldPos.size() - 2];
    float distance = towardTail.magnitude();
    if (distance > 0.00001f) step = towardTail / distance * nodeStepLength;
  }
  for (size_t i = 0; i < n; ++i)
    bodyNodeData[i].position = i < oldPos.size() ? oldPos[i] : last + step;
}

bool PlayerSnake::MergeCheck(int startIndex, bool isProp) {
  int n = static_cast<int>(bodyNodeData.size());
  // Only food nodes merge: never the head marker at 0, and every run ends before the tail tip.
  if (startIndex < 1 || startIndex >= n - 1) return false;
  const SnakeNodeData first = bodyNodeData[startIndex];
  int type = first.nodeType;
  int num = 1;
  while (startIndex + num < n && bodyNodeData[startIndex + num].nodeType == type)
    ++num;
  if (num < first.splitCount) return false;

  std::vector<engine::Vector3> oldPos = Positions();
  PlayEffect(startIndex, num);
  PlaySound("BundleRes/Audio/Score.mp3");
  WillChange({startIndex, num, 0, true});
  bodyNodeData.erase(bodyNodeData.begin() + startIndex, bodyNodeData.begin() + startIndex + num);
  UpdateNodePosition(oldPos);
  Property->AddPropertyValue(PropertyType::Score, static_cast<float>(num));

  bool isUnlock = false;
  bool isNewUnlock = false;
  bool nextTypeExists = type + 1 <= MaxFoodCount() - 1;
  if (nextTypeExists) {
    float level = GetPropertyValue(PropertyType::Level);
    isUnlock = level <= static_cast<float>(type);
    if (isUnlock) {
      Property->AddPropertyValue(PropertyType::Level, 1);
      PlaySound("BundleRes/Audio/Unlock.mp3");
    }
    UserData& data = UserData::Instance();
    if (SavesProgress() && type >= data.GetUnlockLevel()) {
      data.AddUnlockLevel(1);
      newUnlock = true;
      isNewUnlock = true;
    }
  }
  Common::GameEvent::TriggerEvent(Common::GameEventID::MergeNode,
                                  Common::EventData_MergeNode{uID, first, isUnlock, isNewUnlock, num});
  if (nextTypeExists) {
    insertingMerge_ = true;
    AddNodeToBody(type + 1, startIndex, isProp);
    insertingMerge_ = false;
  } else if (!isProp) {
    // Nothing takes the run's place, so the nodes on either side close up: they are checked when the new
    // node would have been (a prop's pass looks over the whole chain again anyway).
    ScheduleMergeCheck(startIndex, false);
  }
  return true;
}

void PlayerSnake::MergeCheckAll() {
  bool any = false;
  // Every position is checked, also after a merge earlier in the pass; the first check always runs.
  int i = 1;
  do {
    any = MergeCheck(i, true) || any;
    ++i;
  } while (i < static_cast<int>(bodyNodeData.size()) - 1);
  if (any) AfterOnChain(kMergeDelay, [](PlayerSnake& snake) { snake.MergeCheckAll(); });
}

bool PlayerSnake::MergeFirstRun() {
  // The first index whose run is long enough is where that run starts: a run reaching further toward the
  // head would have been found one index earlier.
  for (int i = 1; i < static_cast<int>(bodyNodeData.size()) - 1; ++i)
    if (MergeCheck(i, false)) return true;
  return false;
}

void PlayerSnake::ClearNodeFromProp(int cls) {
  if (bodyNodeData.size() < 3) return;
  // From the tail forward, so each change's index still holds when it comes.
  for (int i = static_cast<int>(bodyNodeData.size()) - 2; i >= 1; --i)
    if (bodyNodeData[static_cast<size_t>(i)].nodeType == cls) WillChange({i, 1, 0, false});
  std::vector<engine::Vector3> oldPos = Positions();
  // The head marker and the tail tip stay, whatever type the prop picked.
  auto food = bodyNodeData.begin() + 1;
  auto tail = bodyNodeData.end() - 1;
  bodyNodeData.erase(
      std::remove_if(food, tail, [cls](const SnakeNodeData& node) { return node.nodeType == cls; }), tail);
  UpdateNodePosition(oldPos);
  AfterOnChain(kMergeDelay, [](PlayerSnake& snake) { snake.MergeCheckAll(); });
  if (clearNodeAction) clearNodeAction();
  Common::GameEvent::TriggerEvent(Common::GameEventID::RefreshEatFood, Common::EventData_RefreshEatFood{uID});
}

bool PlayerSnake::CanUseGoods(int goodsID) const {
  if (goodsID == kLifeProp) return GetPropertyValue(PropertyType::Hp) < GetPropertyValue(PropertyType::MaxHp);
  return true;
}

void PlayerSnake::UseGoods(int goodsID, int count) {
  if (!CanUseGoods(goodsID)) {
    engine::Log::Info(engine::Cat("goods ", goodsID, " would do nothing now; nothing is taken"));
    return;
  }
  if (!Goods->Use(goodsID, count)) {
    PlayerLinks::OpenQuickBuy(goodsID);
    return;
  }
  std::string effect;
  if (goodsID == kLifeProp) {
    PlaySnakeSound("BundleRes/Audio/Hp.mp3");
    effect = "BundleRes/Effect/Effect_Life.prefab";
  } else if (goodsID == kClearProp) {
    int cls = bodyNodeData.size() > 1 ? bodyNodeData[1].nodeType : -3;
    AfterOnChain(kClearDelay, [cls](PlayerSnake& snake) {
      snake.ClearNodeFromProp(cls);
      PlaySnakeSound("BundleRes/Audio/Clear.mp3");
    });
    effect = "BundleRes/Effect/Effect_Clear.prefab";
  } else {
    return;
  }
  ShowEffect(effect, HeadPosition() + engine::Vector3::up() * 0.5f);
}

void PlayerSnake::ShowEffect(const std::string& path, const engine::Vector3& position) {
  engine::GameObject* head = sceneObject.get();
  // The effect is attached to the model, so a snake without one shows nothing.
  if (!head) return;
  if (std::shared_ptr<engine::Prefab> prefab = PlayerLinks::LoadPrefab(path))
    engine::Instantiate(*prefab, position, engine::Quaternion::identity(), &head->transform());
}

void PlayerSnake::PlayEffect(int startIndex, int num) {
  (void)num;  // one effect per merge, whatever the run's length
  if (startIndex < 1 || startIndex >= static_cast<int>(bodyNodeData.size())) return;
  // Where the body display draws the run's first node: part of the way toward the node ahead.
  float progress = engine::Vector3::Distance(HeadPosition(), bodyNodeData[0].position) / nodeStepLength;
  // Progress is the head's distance from its stored point as a share of one step: 0.3 with a step
  // of 0.6 is 0.5, halfway to the node ahead. The clamp keeps the effect between the two nodes
  // when the head is more than a step away.
  progress = std::clamp(progress, 0.0f, 1.0f);
  engine::Vector3 from = bodyNodeData[startIndex].position;
  engine::Vector3 at = from + (bodyNodeData[startIndex - 1].position - from) * progress;
  std::shared_ptr<engine::Prefab> prefab = PlayerLinks::LoadPrefab("BundleRes/Effect/Effect_Score.prefab");
  if (!prefab) return;
  engine::Vector3 position = at + engine::Vector3::up() * 0.1f;
  // The position is fixed before the timer, so the erase that follows in MergeCheck cannot shift
  // it. The captured shared_ptr keeps the prefab alive until then.
  After(0, [prefab, position](PlayerSnake& snake) {
    if (engine::GameObject* head = snake.sceneObject.get())
      engine::Instantiate(*prefab, position, engine::Quaternion::identity(), &head->transform());
  });
}

void PlayerSnake::Die() {
  // Set before the event, so its listeners already see the snake as dead.
  isPlayerDie = true;
  Common::GameEvent::TriggerEvent(Common::GameEventID::PlayerDie, Common::EventData_Die{uID});
}

void PlayerSnake::WillChange(const ChainChange& change) const {
  if (chainChangeAction) chainChangeAction(change);
}

void PlayerSnake::Revive() {
  if (bodyNodeData.size() > 2) {
    WillChange({1, static_cast<int>(bodyNodeData.size()) - 2, 0, false});
    bodyNodeData.erase(bodyNodeData.begin() + 1, bodyNodeData.end() - 1);
  }
  float hp = Property->AddPropertyValue(
      PropertyType::Hp, GetPropertyValue(PropertyType::MaxHp) - GetPropertyValue(PropertyType::Hp));
  Property->CheckHp(hp);
  if (!bodyNodeData.empty()) {
    bodyNodeData.back().position = startPosition;
    bodyNodeData.front().position = startPosition;
  }
  if (engine::GameObject* head = sceneObject.get()) {
    head->transform().SetPosition(startPosition);
    head->transform().SetLocalRotation(engine::Quaternion::identity());
  }
  Common::GameEvent::TriggerEvent(Common::GameEventID::PlayerRevive);
  After(kReviveGrace, [](PlayerSnake& snake) { snake.isPlayerDie = false; });
}
