#pragma once
// ConfigManager: loads each table the first time one of its rows is asked for, and keeps it. Rows are
// shared and read-only; a pointer to a row stays valid until Dispose(), which the game never calls.
//
// Text comes from a text source (path -> text, or nothing when the asset is missing) that the app wires to
// the asset loader; tests hand it fixture text. Main thread only.
//
//   auto& configs = Common::ConfigManager::Instance();
//   configs.SetTextSource([](const std::string& path) { return LoadTextAsset(path); });
//   const Common::Config_Food* food = configs.GetConfigByID<Common::Config_Food>(10000);
//   const auto* all = configs.GetConfigAll<Common::Config_Food>();  // file order; nullptr if unloadable
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/core/config_base.h"

namespace Common {

class ConfigManager {
 public:
  using TextSource = std::function<std::optional<std::string>(const std::string& path)>;

  // The single instance, created on first use.
  static ConfigManager& Instance();
  // Forgets every table and the instance (and with it the text source); earlier row pointers dangle.
  static void Dispose();

  void SetTextSource(TextSource source) { textSource_ = std::move(source); }
  // The local table folder that ReadTable reads from: the data folder + "/../Config/" unless set.
  const std::string& configPath() const { return configPath_; }
  void SetConfigPath(std::string path) { configPath_ = std::move(path); }

  // The row with `id`, or nullptr (logged) when the table can't be loaded or lacks the id.
  template <class T>
  const T* GetConfigByID(int32_t id);
  // All rows in file order, or nullptr when the table can't be loaded.
  template <class T>
  const std::vector<const T*>* GetConfigAll();
  // Loads T's table through the text source unless it is loaded already. False (logged) if it is
  // missing or malformed; nothing is registered then, so a later lookup tries again.
  template <class T>
  bool ReadTableFormBundle() {
    return Load<T>(Origin::kBundle);
  }
  // Same, from the file configPath() + T's path.
  template <class T>
  bool ReadTable() {
    return Load<T>(Origin::kLocalFolder);
  }
  template <class T>
  bool IsLoaded() const {
    return configDic.count(std::type_index(typeid(T))) != 0;
  }

 private:
  ConfigManager();

  enum class Origin { kBundle, kLocalFolder };
  struct TableBase {
    virtual ~TableBase() = default;
    std::vector<std::unique_ptr<ConfigBase>> owned;  // file order
    std::unordered_map<int32_t, const ConfigBase*> byId;
  };
  template <class T>
  struct Table : TableBase {
    std::vector<const T*> rows;
  };
  using RowFactory = std::unique_ptr<ConfigBase> (*)();

  // Reads the text at `path` and fills `table` with rows made by `make`. Logs and returns false when the
  // text is missing or malformed.
  bool LoadRows(const std::string& path, Origin origin, std::string_view typeName, RowFactory make,
                TableBase* table);
  const TableBase* Find(std::type_index type) const;
  static void LogUnknownId(int32_t id, std::string_view typeName);

  template <class T>
  bool Load(Origin origin);

  std::string configPath_;
  TextSource textSource_;
  std::unordered_map<std::type_index, std::unique_ptr<TableBase>> configDic;
};

template <class T>
bool ConfigManager::Load(Origin origin) {
  static_assert(std::is_base_of_v<ConfigBase, T>, "tables hold ConfigBase rows");
  // A table is read at most once, so rows handed out earlier stay valid.
  if (IsLoaded<T>()) return true;
  auto table = std::make_unique<Table<T>>();
  RowFactory make = +[]() -> std::unique_ptr<ConfigBase> { return std::make_unique<T>(); };
  if (!LoadRows(T().GetPath(), origin, T::kTypeName, make, table.get())) return false;
  table->rows.reserve(table->owned.size());
  for (const auto& row : table->owned)
    table->rows.push_back(static_cast<const T*>(row.get()));
  configDic.emplace(std::type_index(typeid(T)), std::move(table));
  return true;
}

template <class T>
const T* ConfigManager::GetConfigByID(int32_t id) {
  const TableBase* table = Find(std::type_index(typeid(T)));
  if (!table) {
    if (!ReadTableFormBundle<T>()) return nullptr;
    table = Find(std::type_index(typeid(T)));
  }
  auto it = table->byId.find(id);
  if (it == table->byId.end()) {
    LogUnknownId(id, T::kTypeName);
    return nullptr;
  }
  return static_cast<const T*>(it->second);
}

template <class T>
const std::vector<const T*>* ConfigManager::GetConfigAll() {
  if (!IsLoaded<T>() && !ReadTableFormBundle<T>()) return nullptr;
  return &static_cast<const Table<T>*>(Find(std::type_index(typeid(T))))->rows;
}

}  // namespace Common
