#pragma once
// TaskManager: counts the player's progress on the four kinds of task (minutes online and games played per
// day, new node types unlocked, the daily login) and pays their rewards. The tasks are rows of the task
// table; each kind's rows form a chain of consecutive ids, starting at its row with trigger 0. Progress and
// the current task of each kind live in the saved data's task records, so they survive restarts; the lists
// of tasks paid in this run live here.
//
// A component on the holder "[TaskManager]", which survives scene loads; the first Instance() makes it.
// Online time counts on the game clock, so it stops while the game is paused. Main thread only.
//
//   auto* tasks = TaskManager::Instance();
//   for (int32_t id : tasks->GetNewDoneTasks()) ...
//   tasks->ClearDoneTasks();
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/event_data.h"
#include "game/data/save_data.h"

namespace Common {
class Config_Player_Task;
}  // namespace Common

// The kind of one reward entry of a task row.
enum class TaskRewardType : int32_t {
  物品 = 0,  // goods: the reward id, count of them
  装备 = 1,  // equipment: the reward id, count of them
  金币 = 2,  // gold: the count; the id is ignored
  点卷 = 3,  // money (vouchers): the count; the id is ignored
};

class TaskManager final : public engine::Component {
  SF_COMPONENT(TaskManager)
 public:
  // The instance; the first call makes the holder, and the counting starts.
  static TaskManager* Instance();

  // Ids of the tasks paid since the task panel last cleared the list, in order.
  std::vector<int32_t> GetNewDoneTasks() const { return newDoneTaskIds; }
  // Ids of every task paid since start-up, in order.
  std::vector<int32_t> GetAllDoneTasks() const { return doneTaskIds; }
  // Empties the new list only.
  void ClearDoneTasks() { newDoneTaskIds.clear(); }

  // Counting; each is followed by a check of its kind.
  void SetGameTime(int32_t addtime);
  void SetGameLogin(int32_t addProgress);
  void SetGameCount(const Common::IEventData& evt);  // on GameOver
  void SetGameLevel(const Common::IEventData& evt);  // on MergeNode

  // Pays the task the kind's record stands on if it is complete, and moves the record along the chain
  // to its first incomplete task (or marks the chain's last task paid). Pays at most one reward.
  void CheckTask(TaskType type);
  // Pays every reward entry of the row, records it as done, raises TaskDone and UserData, and tells the
  // player.
  void TaskReward(const Common::Config_Player_Task& row);

  // Seconds of game time counted toward the next whole minute online.
  float gameTime() const { return gameTime_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float gameTime_ = 0;
  float waitTime = 0;
  std::vector<int32_t> doneTaskIds;
  std::vector<int32_t> newDoneTaskIds;
};
