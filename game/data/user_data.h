#pragma once
// UserData: the player's saved data, the one way to read or change gold, money, goods, equipment, the
// unlock level, the settings and the task records. It loads the stored document on first use (a new player
// gets 1000 gold, 1000 money and ten energy items) and writes the whole document back at most every 0.2 s
// of game time after a change, when the game flow calls OnSaveCheck each frame.
//
// A stored text that can't be read is kept aside under another settings key and logged, and the game
// starts as a new player; stored numbers the game can't use (a level past the food table, a negative
// count) are brought into range with a warning. A write that fails is said once (log and tip) and tried
// again. The app's save (every way out of the program) writes what changed. Single instance, torn down
// with the app; main thread only.
//
//   UserData& data = UserData::Instance();
//   if (data.UseGold(300)) data.AddGoods(10001, 1);
//   data.OnSaveCheck();  // every frame
#include <cstdint>
#include <vector>

#include "engine/app/app.h"
#include "game/data/save_data.h"

class UserData : private engine::Singleton<UserData> {
 public:
  // The instance; the first call makes it and then loads, so a call made during the load gets it too.
  static UserData& Instance();

  // ---- Life cycle
  // True once the stored document is loaded or a new player's defaults are set. Until then nothing is
  // written and no task is counted.
  bool isInit() const { return isInit_; }
  // True while a change waits to be written.
  bool isChange() const { return isChange_; }
  // The save check: at most every 0.2 s of game time, writes the document if it changed.
  void OnSaveCheck();
  // Writes the document now (the save check's write).
  void Save();
  // Writes the document if it changed and is loaded; the app's save runs it on every way out.
  void SaveIfChanged();
  // The tip the player sees once when the saved data can't be written (a full disk, another instance).
  static constexpr const char* kSaveFailedTip = "存档失败：本次的进度暂时无法保存";
  // The tip a second instance on the same data folder shows at the load.
  static constexpr const char* kNotSavedTip = "游戏已在别处运行：本次的进度不会保存";
  // Copies the host's nickname and avatar into the profile; not a change to write.
  void UpdateUserinfo();
  // The document in memory, read-only.
  const SaveData& data() const { return sData; }

  // ---- Level and currencies. A use that can't be paid changes nothing and returns false.
  int32_t GetUnlockLevel() const { return sData.dataBase.unlockLevel; }
  void AddUnlockLevel(int32_t level);
  uint64_t GetGold() const { return sData.dataBase.gold; }
  void AddGold(uint64_t gold);
  bool UseGold(uint64_t gold);
  uint64_t GetMoney() const { return sData.dataBase.money; }
  void AddMoney(uint64_t money);
  bool UseMoney(uint64_t money);

  // ---- Settings, as slider fractions in [0, 1]; stored as whole percent, truncated.
  void SetOpera(float value);
  float GetOpera() const;
  void SetSound(float value);
  float GetSound() const;
  // The play controls' sides: left-handed puts the joystick on the right and the buttons on the left.
  void SetLeftHanded(bool leftHanded);
  bool GetLeftHanded() const { return sData.dataSetting.LeftHanded != 0; }

  // ---- Goods. Records stay when their count falls to 0.
  void AddGoods(int32_t goodsId, int32_t count);
  // False (logged "物品数量不足") when fewer than `count` are held.
  bool UseGoods(int32_t goodsId, int32_t count);
  // Takes `count` away, never below 0.
  void RemoveGoods(int32_t goodsID, int32_t count);
  int32_t GetGoodsCount(int32_t goodsId) const;
  // Copies of the records, in the document's order.
  std::vector<UDataGoods> GetAllGoods() const;

  // ---- Equipment, the same; using it only raises UseEquip and keeps the count.
  void AddEquip(int32_t equipId, int32_t count);
  bool UseEquip(int32_t equipId, int32_t count);
  void RemoveEquip(int32_t equipId, int32_t count);
  int32_t GetEquipCount(int32_t equipId) const;
  std::vector<UDataEquip> GetAllEquip() const;

  // ---- Task records (kept by the task system). Today is the local date as yyyyMMdd.
  // The type's record, made first (dated yesterday, on the chain's first task) when missing.
  UDataTask GetTaskInfo(TaskType taskType);
  // Starts the type's chain again, today.
  void ResetTask(TaskType taskType, int32_t progress, int32_t taskState);
  // Moves the record to `taskId` with `taskState`, keeping its date and progress.
  void SetTaskState(TaskType taskType, int32_t taskId, int32_t taskState);
  // Counts progress; a daily type's first count of a new day starts its chain again with `addProgress`.
  void SetTaskProgress(TaskType taskType, int32_t addProgress);
  // The first task of a type's chain: the first task row of that type whose trigger is 0, or 0.
  static int32_t FirstTask(TaskType taskType);

 private:
  friend class engine::Singleton<UserData>;
  UserData();
  ~UserData() = default;

  void Load();
  void OnLoaded(const std::string& res);
  static void BringIntoRange(SaveData& doc);
  void OnCommitted(bool succ, const std::string& err);
  void SetTaskInfo(TaskType taskType, int32_t time, int32_t taskId, int32_t progress, int32_t taskState);
  void MarkChanged() { isChange_ = true; }

  SaveData sData;
  bool isChange_ = false;
  float waitTime = 0;
  bool isInit_ = false;
  bool loadStarted_ = false;
  bool commitFailing_ = false;
};
