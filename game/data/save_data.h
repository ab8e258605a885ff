#pragma once
// The player's saved document: profile and currencies, the two settings, goods, equipment and one record
// per kind of task. Plain records; UserData owns the one live document, save_data_json.h turns it into its
// stored text and back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The kinds of task. The document stores the number; the task map is keyed by the identifier.
enum class TaskType : int32_t {
  玩家引导 = 0,  // player guide; nothing counts it
  在线时间 = 1,  // minutes online, per day
  游戏局数 = 2,  // games played, per day
  解锁等级 = 3,  // new node types unlocked, never reset
  每日登录 = 4,  // daily login, per day
};

// The identifier of a kind ("在线时间"), the key of its record; "TaskType(<n>)" for a value outside the list.
std::string TaskTypeName(TaskType type);

// A text that may be null (written as null, not as "").
using OptionalText = std::optional<std::string>;

struct UDataBase {
  OptionalText nickname;
  OptionalText avatarUrl;
  int32_t unlockLevel = 0;
  uint64_t gold = 0;
  uint64_t money = 0;
  bool operator==(const UDataBase&) const = default;
};

struct UDataSetting {
  int32_t OperaValue = 50;  // steering sensitivity, percent
  int32_t SoundValue = 50;  // master volume, percent
  int32_t LeftHanded = 0;   // 1: the play controls trade sides (written only when set)
  bool operator==(const UDataSetting&) const = default;
};

struct UDataGoods {
  int32_t goodsID = 0;
  int32_t goodsCount = 0;
  bool operator==(const UDataGoods&) const = default;
};

struct UDataEquip {
  int32_t equipId = 0;
  int32_t equipCount = 0;
  bool operator==(const UDataEquip&) const = default;
};

struct UDataTask {
  TaskType taskType = TaskType::玩家引导;
  int32_t time = 0;    // local date of the last update, yyyyMMdd
  int32_t taskId = 0;  // the task table row the chain stands on
  int32_t progress = 0;
  int32_t taskState = 0;  // 1 once the chain's last task is rewarded
  bool operator==(const UDataTask&) const = default;
};

// A text-keyed map that keeps its keys in insertion order, the order the document lists them in.
// Overwriting a key keeps its place. Lookups are hashed, so a document of many records loads in time
// linear in its size. Pointers from Find stay valid until the next Insert.
template <class V>
class RecordMap {
 public:
  using Entry = std::pair<std::string, V>;

  V* Find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* Find(std::string_view key) const { return const_cast<RecordMap*>(this)->Find(key); }
  // Sets the value under `key`, appending the key if it is new. Returns the stored value.
  V& Insert(std::string key, V value) {
    if (V* existing = Find(key)) return *existing = std::move(value);
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
    return entries_.back().second;
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    index_.clear();
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  bool operator==(const RecordMap& other) const { return entries_ == other.entries_; }

 private:
  // Heterogeneous lookup: a string_view finds a key without making a string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index_;
};

struct SaveData {
  UDataBase dataBase;
  UDataSetting dataSetting;
  RecordMap<UDataGoods> dataGoods;   // key: goods id in decimal
  RecordMap<UDataEquip> dataEquips;  // key: equipment id in decimal
  RecordMap<UDataTask> dataTasks;    // key: TaskTypeName of the record's kind
  bool operator==(const SaveData&) const = default;
};
