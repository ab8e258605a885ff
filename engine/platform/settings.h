#pragma once
// Persistent key-value settings (string, int, float) kept in one JSON file, settings.json in the data folder.
//
// Nothing the store was given is lost:
//   - Writes are atomic: a temporary file made afresh (never through a link, mode 0600), fsync, rename,
//     fsync of the folder. A crash or a full disk mid-write leaves the old file or the new one.
//   - A file that can't be read (bad JSON, not a regular file) is renamed aside with a time stamp and an
//     error is logged: it is never silently replaced.
//   - A stored value the getters can't give as the type asked for (a text where a number is wanted, an
//     integer past 32 bits, a number past a float's range) reads as the fallback with an error logged, is
//     written back exactly as it was read, and is kept under "<key>.broken-<time>" before a setter replaces
//     it.
//   - A failed write is logged once per run of failures with its reason, and the frame's writes back off
//     (1, 2, 4 … up to 30 s) until one works; the values stay waiting in memory.
//
// The app owns one store (Settings::Current()); tests may make their own on a temporary folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Settings {
 public:
  Settings();  // in memory only until Open()
  explicit Settings(const std::filesystem::path& file);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Reads `file` (missing is fine: an empty store). Returns false if it existed but could not be read;
  // that file has then been moved aside as "<name>.broken-<yyyyMMdd-HHmmss>". A read-only store (another
  // process owns the folder) leaves an unreadable file where it is and never writes.
  bool Open(const std::filesystem::path& file, bool readOnly = false);
  const std::filesystem::path& file() const { return file_; }
  bool readOnly() const { return readOnly_; }

  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  // NaN and infinities are refused (logged; the old value stays): JSON has no way to write them.
  void SetFloat(const std::string& key, float value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  bool dirty() const { return dirty_; }
  // Writes the whole store now if it changed since the last write. Returns false (and logs) on failure.
  bool Save();
  // The frame's write: if something changed, writes when due: at most once a second while changes keep
  // coming, and after a failure only once the back-off has passed. `now` is the app's clock in seconds.
  void SaveIfDue(double now);
  // Calls `done` once what the store holds now is on disk (true), or when the next write fails (false, with
  // the reason). At once for a store with no file, or one with nothing waiting to be written.
  using WriteDone = std::function<void(bool ok, const std::string& why)>;
  void WhenWritten(WriteDone done);
  // The reason the last write failed; "" while writes succeed.
  const std::string& lastError() const { return lastError_; }

  // The app's store; a process without an app gets an in-memory store.
  static Settings& Current();
  static void SetCurrent(Settings* settings);

 private:
  struct Values;  // strings, integers and floats, as read or set
  bool Write(std::string& why);
  void Finish(bool ok, const std::string& why);

  std::filesystem::path file_;
  std::unique_ptr<Values> values_;
  bool dirty_ = false;
  bool readOnly_ = false;
  std::vector<WriteDone> waiting_;
  std::string lastError_;
  int failures_ = 0;       // writes failed in a row
  double nextWrite_ = -1;  // the app clock's time from which SaveIfDue may write
};

}  // namespace engine
