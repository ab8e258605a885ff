// ConfigManager: reading table text into rows, and the load-failure and unknown-id messages.
#include "game/core/config_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace Common {

namespace {

// Fetches a table's text from the text source or the local folder, splits it into lines and fills
// a table with rows, indexed by id. LoadRows works through a row factory and base pointers, so one
// body serves the row classes; the Load template adds the typed row list and registers the table
// only after LoadRows returns true. A table that fails halfway is therefore dropped whole. Load
// failures are logged behind one shared prefix.
constexpr std::string_view kLoadFailed = "加载配置表失败，请检查后再试！msg=";

// Holding the instance by pointer lets Dispose() destroy it and a later Instance() build a new
// one.
std::unique_ptr<ConfigManager>& InstanceSlot() {
  static std::unique_ptr<ConfigManager> instance;
  return instance;
}

// The data folder is where the settings live; without a settings file, the current folder.
std::string DefaultConfigPath() {
  std::filesystem::path settings = engine::Settings::Current().file();
  std::filesystem::path data;
  if (!settings.empty()) {
    data = settings.parent_path();
  } else {
    // The error_code overload reports failure without throwing.
    std::error_code ec;
    data = std::filesystem::current_path(ec);
  }
  // Settings in "/app/data" give "/app/data/../Config/". The closing slash matters, because
  // LoadRows appends the table's path directly.
  return data.string() + "/../Config/";
}

std::optional<std::string> ReadLocalFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Only a read error counts as failure. An empty file sets failbit on `text`, not badbit on `in`,
  // so it comes back as "".
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

void LogLoadFailure(std::string_view typeName, std::string_view reason) {
  if (reason.empty())
    engine::Log::Error(engine::Cat(kLoadFailed, typeName));
  else
    engine::Log::Error(engine::Cat(kLoadFailed, typeName, ": ", reason));
}

}  // namespace

ConfigManager::ConfigManager() : configPath_(DefaultConfigPath()) {}

ConfigManager& ConfigManager::Instance() {
  auto& slot = InstanceSlot();
  // The constructor is private, which rules out std::make_unique here.
  if (!slot) slot.reset(new ConfigManager());
  return *slot;
}

void ConfigManager::Dispose() {
  InstanceSlot().reset();
}

const ConfigManager::TableBase* ConfigManager::Find(std::type_index type) const {
  auto it = configDic.find(type);
  return it == configDic.end() ? nullptr : it->second.get();
}

void ConfigManager::LogUnknownId(int32_t id, std::string_view typeName) {
  engine::Log::Error(engine::Cat("ID:", id, " 错误，请检查后再试！msg=Common::", typeName));
}

bool ConfigManager::LoadRows(const std::string& path, Origin origin, std::string_view typeName,
                             RowFactory make, TableBase* table) {
  std::optional<std::string> loaded;
  // With no text source set, the table is reported just like a missing asset.
  if (origin == Origin::kBundle)
    loaded = textSource_ ? textSource_(path) : std::nullopt;
  else
    loaded = ReadLocalFile(configPath_ + path);
  if (!loaded) {
    LogLoadFailure(typeName, "");
    return false;
  }
  // Otherwise a CRLF file would leave "\r" in each line's last cell. It has to happen before rows
  // take views, since erasing shifts the characters.
  loaded->erase(std::remove(loaded->begin(), loaded->end(), '\r'), loaded->end());
  // The header keeps the text, and each row views its own line in it.
  auto text = std::make_shared<const std::string>(std::move(*loaded));
  // Counts title, header and blank lines too, so it is an upper bound on the rows.
  const size_t lineCount = size_t(std::count(text->begin(), text->end(), '\n')) + 1;
  table->owned.reserve(lineCount);
  table->byId.reserve(lineCount);

  std::shared_ptr<const ConfigColumns> columns;
  std::vector<int> lineOfRow;  // file line (1-based) of each row, for the duplicate-id message
  std::string error;
  std::string_view rest = *text;
  for (size_t index = 0;; ++index) {
    size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    const int lineNumber = int(index + 1);
    // A blank header line leaves `columns` null; the first non-empty row below then fails with its
    // own message.
    if (index == 1 && !line.empty()) {
      columns = ConfigColumns::Parse(line, &error, text);
      if (!columns) {
        LogLoadFailure(typeName, engine::Cat("line 2: ", error));
        return false;
      }
      if (columns->IndexOf("id") < 0) {
        LogLoadFailure(typeName, "line 2: the header has no \"id\" column");
        return false;
      }
    } else if (index >= 2 && !line.empty()) {
      std::unique_ptr<ConfigBase> row = make();
      if (!row->InitData(columns, line, &error)) {
        LogLoadFailure(typeName, engine::Cat("line ", lineNumber, ": ",
                                             columns ? error : "a row under an empty header"));
        return false;
      }
      auto added = table->byId.emplace(row->ID(), row.get());
      if (!added.second) {
        const ConfigBase* earlier = added.first->second;
        size_t first = size_t(std::find_if(table->owned.begin(), table->owned.end(),
                                           [earlier](const auto& r) { return r.get() == earlier; }) -
                              table->owned.begin());
        LogLoadFailure(typeName, engine::Cat("line ", lineNumber, ": id ", row->ID(),
                                             " is already used on line ", lineOfRow[first]));
        return false;
      }
      table->owned.push_back(std::move(row));
      lineOfRow.push_back(lineNumber);
    }
    // Tested after the line is handled, so a last line without a line break still counts.
    if (feed == std::string_view::npos) break;
    rest.remove_prefix(feed + 1);
  }
  return true;
}

}  // namespace Common
