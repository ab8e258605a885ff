#pragma once
// Persistent key-value settings (string, int, float) kept in one JSON file, settings.json in the data folder.
// Writes are atomic (temporary file, fsync, rename), so a crash mid-write leaves the old or the new file. A
// file that can't be read is renamed aside with a time stamp and an error is logged: it is never silently
// replaced.
//
// The app owns one store (Settings::Current()); tests may make their own on a temporary folder.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Settings {
 public:
  using Value = std::variant<std::string, int, float>;

  Settings() = default;  // in memory only until Open()
  explicit Settings(const std::filesystem::path& file) { Open(file); }

  // Reads `file` (missing is fine: an empty store). Returns false if it existed but could not be read;
  // that file has then been moved aside as "<name>.broken-<yyyyMMdd-HHmmss>".
  bool Open(const std::filesystem::path& file);
  const std::filesystem::path& file() const { return file_; }

  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void DeleteAll();

  bool dirty() const { return dirty_; }
  // Writes the whole store now if it changed since the last write. Returns false (and logs) on failure.
  bool Save();

  // The app's store; a process without an app gets an in-memory store.
  static Settings& Current();
  static void SetCurrent(Settings* settings);

 private:
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace engine
