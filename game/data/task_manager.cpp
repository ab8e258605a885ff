// The task system: online minutes, games, unlocks and logins counted into the saved task records, the walk
// along a kind's chain, and the rewards.
#include "game/data/task_manager.h"
#include "game/core/language_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/data/local_date.h"
#include "game/data/user_data.h"

using Common::Config_Player_Task;

namespace {

engine::WeakPtr<TaskManager>& TaskManagerHolder() {
  static engine::WeakPtr<TaskManager> ins;
  return ins;
}

// The row with `id`, or null, without the table's unknown-id error: walking off the end of a chain is
// the normal way a chain ends.
const Config_Player_Task* FindRowQuietly(int32_t id) {
  const auto* rows = Common::ConfigManager::Instance().GetConfigAll<Config_Player_Task>();
  if (!rows) return nullptr;
  auto it =
      std::find_if(rows->begin(), rows->end(), [id](const Config_Player_Task* r) { return r->ID() == id; });
  return it == rows->end() ? nullptr : *it;
}

}  // namespace

TaskManager* TaskManager::Instance() {
  if (TaskManager* existing = TaskManagerHolder().get()) return existing;
  engine::GameObject* holder = engine::GameObject::Create("[TaskManager]");
  engine::DontDestroyOnLoad(holder);
  TaskManager* tasks = holder->AddComponent<TaskManager>();
  TaskManagerHolder() = tasks;
  return tasks;
}

void TaskManager::Awake() {
  // Registered once; the holder lives to the end, so they are never removed.
  Common::GameEvent::AddListener(Common::GameEventID::GameOver, this, &TaskManager::SetGameCount);
  Common::GameEvent::AddListener(Common::GameEventID::MergeNode, this, &TaskManager::SetGameLevel);
}

void TaskManager::Update() {
  UserData& data = UserData::Instance();
  if (!data.isInit()) return;  // time before the load is never counted

  gameTime_ += engine::Time::deltaTime();
  if (gameTime_ >= 60) {
    SetGameTime(int32_t(gameTime_ / 60));
    gameTime_ = std::fmod(gameTime_, 60.0f);
  }

  float now = engine::Time::time();
  if (waitTime > now) return;
  waitTime = now + 1;
  // The daily check, at most once a second. The online-time record's date alone decides both resets.
  int32_t today = LocalDate::Today();
  if (data.GetTaskInfo(TaskType::在线时间).time < today) {
    data.ResetTask(TaskType::在线时间, 0, 0);
    data.ResetTask(TaskType::游戏局数, 0, 0);
  }
  if (data.GetTaskInfo(TaskType::每日登录).time < today) SetGameLogin(1);
}

void TaskManager::SetGameTime(int32_t addtime) {
  UserData::Instance().SetTaskProgress(TaskType::在线时间, addtime);
  CheckTask(TaskType::在线时间);
}

void TaskManager::SetGameLogin(int32_t addProgress) {
  UserData::Instance().SetTaskProgress(TaskType::每日登录, addProgress);
  CheckTask(TaskType::每日登录);
}

void TaskManager::SetGameCount(const Common::IEventData&) {
  if (!UserData::Instance().isInit()) return;
  UserData::Instance().SetTaskProgress(TaskType::游戏局数, 1);
  CheckTask(TaskType::游戏局数);
}

void TaskManager::SetGameLevel(const Common::IEventData& evt) {
  const auto* merge = evt.Get<Common::EventData_MergeNode>();
  if (!merge || merge->playerID != DataLinks::SelfPlayerId()) return;
  if (!UserData::Instance().isInit()) return;
  if (merge->isNewUnlock) UserData::Instance().SetTaskProgress(TaskType::解锁等级, 1);
  CheckTask(TaskType::解锁等级);
}

void TaskManager::CheckTask(TaskType type) {
  UserData& data = UserData::Instance();
  UDataTask r = data.GetTaskInfo(type);
  const int32_t start = r.taskId;
  const Config_Player_Task* first =
      Common::ConfigManager::Instance().GetConfigByID<Config_Player_Task>(start);
  if (!first) {
    engine::Log::Error(engine::Cat("TaskManager: the ", TaskTypeName(type), " record stands on task ", start,
                                   ", which the task table lacks; nothing is checked"));
    return;
  }

  // Walk the chain to the first incomplete task, or to its last task if every one is complete.
  const Config_Player_Task* cur = first;
  int32_t id = start;
  bool advanced = false;
  for (;;) {
    if (r.progress < cur->done()) {
      if (!advanced) return;  // the stored task is not complete yet
      break;
    }
    const Config_Player_Task* next = FindRowQuietly(id + 1);
    if (!next || next->taskType() != int32_t(type)) break;
    cur = next;
    ++id;
    advanced = true;
  }

  // Only the stored task is paid; tasks passed over on the way are not, and a last task reached this way
  // is paid by the next check.
  if (id == start) {
    if (r.taskState != 0) return;
    TaskReward(*first);
    data.SetTaskState(type, id, 1);
    return;
  }
  TaskReward(*first);
  data.SetTaskState(type, id, r.taskState);
}

void TaskManager::TaskReward(const Config_Player_Task& row) {
  UserData& data = UserData::Instance();
  std::vector<int32_t> ids = row.reward();
  std::vector<int32_t> types = row.rewardType();
  std::vector<int32_t> counts = row.rewardCount();
  if (ids.size() != types.size() || ids.size() != counts.size())
    engine::Log::Error(engine::Cat("TaskManager: task ", row.ID(), " has ", ids.size(), " reward ids, ",
                                   types.size(), " types and ", counts.size(),
                                   " counts; only complete entries are paid"));
  size_t n = std::min({ids.size(), types.size(), counts.size()});
  for (size_t i = 0; i < n; ++i) {
    int32_t count = counts[i];
    if (count < 0) {
      engine::Log::Error(engine::Cat("TaskManager: task ", row.ID(), " reward ", i, " has a negative count ",
                                     count, "; not paid"));
      continue;
    }
    switch (TaskRewardType(types[i])) {
      case TaskRewardType::物品:
        data.AddGoods(ids[i], count);
        break;
      case TaskRewardType::装备:
        data.AddEquip(ids[i], count);
        break;
      case TaskRewardType::金币:
        data.AddGold(uint64_t(count));
        break;
      case TaskRewardType::点卷:
        data.AddMoney(uint64_t(count));
        break;
      default:
        break;  // an unknown kind pays nothing
    }
  }
  doneTaskIds.push_back(row.ID());
  newDoneTaskIds.push_back(row.ID());
  Common::GameEvent::TriggerEvent(Common::GameEventID::TaskDone, Common::EventData_TaskDone{row.ID()});
  Common::GameEvent::TriggerEvent(Common::GameEventID::UserData);
  DataLinks::ShowTip(Common::Tr("完成任务:") + Common::Tr(row.des()));
}
