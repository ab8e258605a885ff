// The saved data: loading, the save check, the inventory operations and the task records.
#include "game/data/user_data.h"
#include "game/core/language_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/core/game_event.h"
#include "game/data/bool_text.h"
#include "game/data/data_links.h"
#include "game/data/local_date.h"
#include "game/data/platform_helper.h"
#include "game/data/save_data_json.h"

namespace {

// Counts add in 64 bits and stop at the ends of their range instead of wrapping.
int32_t AddClamped(int32_t a, int64_t b) {
  // The sum of two 32-bit counts can't overflow in 64 bits, so the clamp sees the true total.
  // Adding 1 to 2147483647 gives 2147483648 here and 2147483647 after the clamp, not a negative
  // count.
  int64_t sum = int64_t(a) + b;
  return int32_t(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// For the unsigned currencies there is no wider type to add in, so the room left above `a` is
// compared with `b` before adding. With `a` 5 below the maximum and `b` 10, 10 > 5 and the result
// is the maximum; adding first would wrap to a small number.
uint64_t AddClamped(uint64_t a, uint64_t b) {
  return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
}

// A slider fraction as whole percent: value × 100 truncated toward zero, kept within 0 … 100.
int32_t ToPercent(float value) {
  // 0.505 gives 50.5 and is stored as 50, so it reads back as 0.5.
  float hundredfold = value * 100;
  if (!(hundredfold > 0)) return 0;  // also NaN
  // The upper bound is tested before the cast, because converting a float outside the int32 range
  // is undefined.
  return hundredfold >= 100 ? 100 : int32_t(hundredfold);
}

// The inventory maps are keyed by the id's decimal text, so goods 10002 lies under "10002". Lookup
// and insert must both build the key here, or a held item would not be found and would get a
// second record.
std::string Key(int32_t id) {
  return std::to_string(id);
}

// One inventory's operations, shared by goods and equipment.
template <class Record, int32_t Record::*Id, int32_t Record::*Count>
struct Inventory {
  // Adds to the record if the id is known, otherwise creates one with `count` as its starting
  // value. The sign of `count` is not checked here.
  static void Add(RecordMap<Record>& map, int32_t id, int32_t count) {
    if (Record* r = map.Find(Key(id))) {
      r->*Count = AddClamped(r->*Count, count);
      return;
    }
    // Value-initialised, so a field not set below starts from its default rather than from
    // garbage.
    Record record{};
    record.*Id = id;
    record.*Count = count;
    map.Insert(Key(id), record);
  }
  // Takes what is there when less is held than asked: 3 held and 5 removed leaves 0. The record
  // stays in the map at 0, and an id without a record is ignored.
  static void Remove(RecordMap<Record>& map, int32_t id, int32_t count) {
    Record* r = map.Find(Key(id));
    if (!r) return;
    r->*Count = r->*Count < count ? 0 : r->*Count - count;
  }
  // An id without a record fails even for a count of 0, while a record at 0 passes for 0.
  static bool Has(const RecordMap<Record>& map, int32_t id, int32_t count) {
    const Record* r = map.Find(Key(id));
    return r && r->*Count >= count;
  }
  static int32_t CountOf(const RecordMap<Record>& map, int32_t id) {
    const Record* r = map.Find(Key(id));
    return r ? r->*Count : 0;
  }
  // Returns copies, so a caller may change the list or keep it across later inventory changes.
  // Records whose count is 0 are included.
  static std::vector<Record> All(const RecordMap<Record>& map) {
    std::vector<Record> out;
    out.reserve(map.size());
    for (const auto& entry : map)
      out.push_back(entry.second);
    return out;
  }
};

using Goods = Inventory<UDataGoods, &UDataGoods::goodsID, &UDataGoods::goodsCount>;
using Equips = Inventory<UDataEquip, &UDataEquip::equipId, &UDataEquip::equipCount>;

// Returns true when the caller must stop. Without this guard a negative count would pass the stock
// check and then raise the stock: 5 held minus -3 is 8. Zero is let through.
bool NegativeCount(const char* operation, int32_t id, int32_t count) {
  if (count >= 0) return false;
  engine::Log::Error(
      engine::Cat("UserData.", operation, "(", id, ", ", count, "): a negative count; nothing changed"));
  return true;
}

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------------------

UserData::UserData() {
  // A new player's document before the grants: no profile texts, zeros, settings 50 and 50, empty maps.
  sData = SaveData{};
}

UserData& UserData::Instance() {
  UserData& data = Ins();
  if (!data.loadStarted_) {
    data.loadStarted_ = true;
    // Every way out of the program writes what changed, through the app's save.
    if (engine::App* app = engine::App::TryCurrent())
      app->AddSaveHook([] {
        if (Exists()) Ins().SaveIfChanged();
      });
    data.Load();
  }
  return data;
}

void UserData::Load() {
  PlatformHelper::Instance()->GetUserData([this](bool succ, const std::string& res) {
    if (succ) {
      OnLoaded(res);
      return;
    }
    engine::Log::Error("Pull:" + res);
    // The storage is not ready yet: ask again in 0.1 s of game time. The retry belongs to the program, not
    // to the scene, so a scene change on the way does not leave the player's data unloaded.
    engine::App* app = engine::App::TryCurrent();
    if (!app) return;
    double due = engine::Time::time() + 0.1;
    app->StartRoutine([due] {
      if (engine::Time::time() < due) return false;
      if (Exists()) Ins().Load();
      return true;
    });
  });
}

void UserData::OnLoaded(const std::string& res) {
  engine::Log::Info("UserData Pull: " + res);
  bool newPlayer = res.empty();
  if (!newPlayer) {
    SaveData stored;
    std::string why;
    if (ReadSaveData(res, &stored, &why)) {
      BringIntoRange(stored);
      sData = std::move(stored);
    } else {
      // Never lose a player's data to a reader's refusal: keep the text where it can be recovered.
      std::string key = PlatformHelper::Instance()->KeepUserDataAside(res);
      engine::Log::Error(engine::Cat("UserData: the stored document can't be read (", why, "); kept as \"",
                                     key, "\"; starting as a new player"));
      newPlayer = true;
    }
  }
  if (newPlayer) {
    AddGold(1000);
    AddMoney(1000);
    AddGoods(10002, 10);  // ten energy items
  }

  const UserInfo& host = PlatformHelper::Instance()->userInfo();
  if (!host.nickName || host.nickName->empty()) {
    sData.dataBase.nickname = "";
    sData.dataBase.avatarUrl = "";
  } else {
    sData.dataBase.nickname = host.nickName;
    sData.dataBase.avatarUrl = host.avatarUrl;
  }

  // A second instance on the same data folder plays on without saving: the player hears it now, once.
  if (engine::App* app = engine::App::TryCurrent(); app && !app->ownsDataFolder()) {
    commitFailing_ = true;
    engine::Log::Warning("UserData: another instance owns the data folder; nothing of this run is saved");
    DataLinks::ShowTip(Common::Tr(kNotSavedTip));
  }

  isInit_ = true;
  Common::GameEvent::TriggerEvent(Common::GameEventID::UserData);
}

void UserData::BringIntoRange(SaveData& doc) {
  // Stored numbers the game can't use are mended, not trusted: each one sizes something (the parade's
  // snake, a slider, a count shown) and a wild one must not take the game down at every start.
  auto mend = [](const std::string& what, int32_t& value, int32_t low, int32_t high) {
    int32_t mended = std::clamp(value, low, high);
    if (mended == value) return;
    engine::Log::Warning(engine::Cat("UserData: the stored ", what, " ", value, " is outside ", low, " … ",
                                     high, "; it is read as ", mended));
    value = mended;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  int32_t lastLevel = kMax;
  if (const auto* foods = Common::ConfigManager::Instance().GetConfigAll<Common::Config_Food>();
      foods && !foods->empty())
    lastLevel = int32_t(foods->size()) - 1;  // a level per food type past the first
  mend("unlock level", doc.dataBase.unlockLevel, 0, lastLevel);
  mend("OperaValue", doc.dataSetting.OperaValue, 0, 100);
  mend("SoundValue", doc.dataSetting.SoundValue, 0, 100);
  for (auto& [key, goods] : doc.dataGoods)
    mend("count of goods " + key, goods.goodsCount, 0, kMax);
  for (auto& [key, equip] : doc.dataEquips)
    mend("count of equipment " + key, equip.equipCount, 0, kMax);
  for (auto& [key, task] : doc.dataTasks)
    mend("progress of task " + key, task.progress, 0, kMax);
}

void UserData::SaveIfChanged() {
  if (isChange_ && isInit_) Save();
}

void UserData::OnSaveCheck() {
  float now = engine::Time::time();
  // A check at 10.0 s sets the next one to 10.2 s, and frames in between return here. The time
  // moves on even when nothing changed, so a change waits up to 0.2 s, and changes made within
  // that time share one write.
  if (waitTime > now) return;
  waitTime = now + 0.2f;
  if (isChange_ && isInit_) {
    engine::Log::Info(engine::Cat(">>>>>>>>>>", BoolText(isChange_), ",", BoolText(isInit_)));
    Save();
  }
}

void UserData::Save() {
  std::string text = WriteSaveData(sData);
  isChange_ = false;
  // The commit answers once the text is on disk (or its write failed), which may be after this frame.
  PlatformHelper::Instance()->SetUserData(text, [](bool succ, const std::string& err) {
    if (Exists()) Ins().OnCommitted(succ, err);
  });
}

void UserData::OnCommitted(bool succ, const std::string& err) {
  if (succ) {
    // A change made while the write was on its way stays marked: it is still to be written.
    engine::Log::Info("Commit: " + err);
    commitFailing_ = false;
    return;
  }
  isChange_ = true;            // the next check tries again
  if (commitFailing_) return;  // said once per run of failures; the store retries at its own pace
  commitFailing_ = true;
  engine::Log::Error("Commit: " + err);
  DataLinks::ShowTip(Common::Tr(kSaveFailedTip));
}

void UserData::UpdateUserinfo() {
  const UserInfo& host = PlatformHelper::Instance()->userInfo();
  sData.dataBase.nickname = host.nickName;
  sData.dataBase.avatarUrl = host.avatarUrl;
}

// ---- Level and currencies ------------------------------------------------------------------------------

void UserData::AddUnlockLevel(int32_t level) {
  sData.dataBase.unlockLevel = AddClamped(sData.dataBase.unlockLevel, level);
  MarkChanged();
}

void UserData::AddGold(uint64_t gold) {
  sData.dataBase.gold = AddClamped(sData.dataBase.gold, gold);
  MarkChanged();
}

// The balance is compared first because it is unsigned: taking 300 from 200 would wrap to a huge
// amount. An exact match is allowed and leaves 0.
bool UserData::UseGold(uint64_t gold) {
  if (sData.dataBase.gold < gold) return false;
  sData.dataBase.gold -= gold;
  MarkChanged();
  return true;
}

void UserData::AddMoney(uint64_t money) {
  sData.dataBase.money = AddClamped(sData.dataBase.money, money);
  MarkChanged();
}

// Same rule as UseGold: compare before subtracting, and mark a change only when something was
// paid.
bool UserData::UseMoney(uint64_t money) {
  if (sData.dataBase.money < money) return false;
  sData.dataBase.money -= money;
  MarkChanged();
  return true;
}

// ---- Settings ------------------------------------------------------------------------------------------

void UserData::SetOpera(float value) {
  sData.dataSetting.OperaValue = ToPercent(value);
  MarkChanged();
}

float UserData::GetOpera() const {
  return float(sData.dataSetting.OperaValue) / 100.0f;
}

void UserData::SetSound(float value) {
  sData.dataSetting.SoundValue = ToPercent(value);
  MarkChanged();
}

float UserData::GetSound() const {
  return float(sData.dataSetting.SoundValue) / 100.0f;
}

void UserData::SetLeftHanded(bool leftHanded) {
  int32_t value = leftHanded ? 1 : 0;
  if (sData.dataSetting.LeftHanded == value) return;
  sData.dataSetting.LeftHanded = value;
  MarkChanged();
}

// ---- Goods and equipment -------------------------------------------------------------------------------

void UserData::AddGoods(int32_t goodsId, int32_t count) {
  Goods::Add(sData.dataGoods, goodsId, count);
  MarkChanged();
}

// Checks the sign, then the stock, and leaves the subtraction and the change mark to RemoveGoods.
// Either refusal returns before the record is touched.
bool UserData::UseGoods(int32_t goodsId, int32_t count) {
  if (NegativeCount("UseGoods", goodsId, count)) return false;
  if (!Goods::Has(sData.dataGoods, goodsId, count)) {
    engine::Log::Warning("物品数量不足");
    return false;
  }
  RemoveGoods(goodsId, count);
  return true;
}

void UserData::RemoveGoods(int32_t goodsID, int32_t count) {
  if (NegativeCount("RemoveGoods", goodsID, count)) return;
  Goods::Remove(sData.dataGoods, goodsID, count);
  MarkChanged();
}

int32_t UserData::GetGoodsCount(int32_t goodsId) const {
  return Goods::CountOf(sData.dataGoods, goodsId);
}

std::vector<UDataGoods> UserData::GetAllGoods() const {
  return Goods::All(sData.dataGoods);
}

void UserData::AddEquip(int32_t equipId, int32_t count) {
  Equips::Add(sData.dataEquips, equipId, count);
  MarkChanged();
}

// Nothing in the document changes, so there is no MarkChanged; the effect is up to the listeners
// of UseEquip.
bool UserData::UseEquip(int32_t equipId, int32_t count) {
  if (NegativeCount("UseEquip", equipId, count)) return false;
  if (!Equips::Has(sData.dataEquips, equipId, count)) {
    engine::Log::Warning("装备数量不足");
    return false;
  }
  // Using equipment only tells its user; the count stays.
  Common::GameEvent::TriggerEvent(Common::GameEventID::UseEquip, Common::EventData_UseEquip{equipId});
  return true;
}

void UserData::RemoveEquip(int32_t equipId, int32_t count) {
  if (NegativeCount("RemoveEquip", equipId, count)) return;
  Equips::Remove(sData.dataEquips, equipId, count);
  MarkChanged();
}

int32_t UserData::GetEquipCount(int32_t equipId) const {
  return Equips::CountOf(sData.dataEquips, equipId);
}

std::vector<UDataEquip> UserData::GetAllEquip() const {
  return Equips::All(sData.dataEquips);
}

// ---- Task records --------------------------------------------------------------------------------------

int32_t UserData::FirstTask(TaskType taskType) {
  const auto* rows = Common::ConfigManager::Instance().GetConfigAll<Common::Config_Player_Task>();
  // Without the table there is no chain to start, and 0 stands for no task, the same answer as for
  // a type that has no starting row.
  if (!rows) return 0;
  for (const Common::Config_Player_Task* row : *rows)
    if (row->taskType() == int32_t(taskType) && row->trigger() == 0) return row->ID();
  return 0;
}

// The one place that writes task records; the other task functions work out new values and pass
// them in. Each call raises TaskUpdate, even when the values are unchanged.
void UserData::SetTaskInfo(TaskType taskType, int32_t time, int32_t taskId, int32_t progress,
                           int32_t taskState) {
  std::string key = TaskTypeName(taskType);
  // An existing record is updated in place, so its key keeps a single entry.
  if (UDataTask* r = sData.dataTasks.Find(key)) {
    r->time = time;
    r->taskId = taskId;
    r->progress = progress;
    r->taskState = taskState;
  } else {
    sData.dataTasks.Insert(std::move(key), UDataTask{taskType, time, taskId, progress, taskState});
  }
  Common::GameEvent::TriggerEvent(Common::GameEventID::TaskUpdate, Common::EventData_TaskUpdate{taskType});
  MarkChanged();
}

// Not a plain read: the first call for a type inserts its record, which raises TaskUpdate and
// marks the document changed. The result is a copy, so edits to it reach the document only through
// SetTaskInfo.
UDataTask UserData::GetTaskInfo(TaskType taskType) {
  // Dated yesterday, so the first daily check sees the new record as stale. (On the first of a month
  // that number is no real date; only the comparison with today matters.)
  if (!sData.dataTasks.Find(TaskTypeName(taskType)))
    SetTaskInfo(taskType, LocalDate::Today() - 1, FirstTask(taskType), 0, 0);
  return *sData.dataTasks.Find(TaskTypeName(taskType));
}

void UserData::ResetTask(TaskType taskType, int32_t progress, int32_t taskState) {
  SetTaskInfo(taskType, LocalDate::Today(), FirstTask(taskType), progress, taskState);
}

// Progress is carried over, so the next task of a chain continues from the count reached so far:
// 10 minutes online stay 10 after moving on.
void UserData::SetTaskState(TaskType taskType, int32_t taskId, int32_t taskState) {
  UDataTask r = GetTaskInfo(taskType);
  SetTaskInfo(taskType, r.time, taskId, r.progress, taskState);
}

void UserData::SetTaskProgress(TaskType taskType, int32_t addProgress) {
  UDataTask r = GetTaskInfo(taskType);
  int32_t today = LocalDate::Today();
  int32_t p = r.progress;
  switch (taskType) {
    case TaskType::在线时间:
    case TaskType::游戏局数:
    case TaskType::每日登录:
      // Dates in yyyyMMdd form compare as plain numbers in calendar order, so a smaller one is an
      // earlier day.
      if (r.time < today) {
        // Yesterday's count is dropped, not added to: a record at 3 that gets 1 today becomes 1,
        // back on the chain's first task with state 0. ResetTask writes the record itself, hence
        // the return.
        ResetTask(taskType, addProgress, 0);  // a new day starts with this count
        return;
      }
      p = AddClamped(p, addProgress);
      break;
    case TaskType::解锁等级:
      // Unlocked levels add up across days, so the date is not looked at.
      p = AddClamped(p, addProgress);
      break;
    default:
      break;  // the guide is not counted
  }
  // Task id and state are kept; judging whether the task is now complete is left to the caller.
  // The date moves to today for every type, so later counts of the same day add up.
  SetTaskInfo(taskType, today, r.taskId, p, r.taskState);
}
