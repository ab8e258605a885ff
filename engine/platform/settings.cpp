/*
 * Keeps typed settings in memory and stores them as a JSON document. Open replaces the values with
 * those of a file, getters and setters touch memory only, and Save writes when something has
 * changed. A file that does not parse is renamed instead of overwritten, and saving goes through a
 * temporary file, so the old content stands until the final rename.
 */
#include "engine/platform/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/log.h"

namespace engine {

namespace {

// Returns the slot itself by reference, so Current reads it and SetCurrent assigns it through the
// same function.
Settings*& CurrentSlot() {
  static Settings* current = nullptr;
  return current;
}

std::string StampNow() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Moves an unreadable file out of the way under a name no later write will touch.
void KeepAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".broken-" + StampNow();
  // The stamp is only good to a second, so a second file set aside within it gets "-1", then "-2".
  for (int n = 1; std::filesystem::exists(aside); ++n) {
    aside = file;
    aside += ".broken-" + StampNow() + "-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec)
    Log::Error(Cat("settings: could not move the unreadable ", file.string(), " aside: ", ec.message()));
  else
    Log::Error(Cat("settings: ", file.string(), " could not be read; kept it as ", aside.string(),
                   " and started with empty settings"));
}

// write may take fewer bytes than asked, so this goes on from where it stopped until nothing is
// left.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) return false;
    p += n;
    left -= size_t(n);
  }
  return true;
}

}  // namespace

// A missing file is a normal start: empty values and true. After false the store is empty too, but
// keeps the path, so a later Save creates a new file there.
bool Settings::Open(const std::filesystem::path& file) {
  file_ = file;
  values_.clear();
  dirty_ = false;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;

  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off; bad text gives a discarded value, which the next line
  // checks.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  bool ok = !doc.is_discarded() && doc.is_object() && doc.contains("values") && doc["values"].is_object();
  if (ok) {
    for (auto& [key, v] : doc["values"].items()) {
      if (v.is_string())
        values_[key] = v.get<std::string>();
      else if (v.is_number_integer())
        values_[key] = int(v.get<long long>());
      else if (v.is_number_float())
        values_[key] = v.get<float>();
      else {
        // One value of another type, such as true or null, rejects the whole file, and values
        // already read are cleared below.
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    values_.clear();
    in.close();
    KeepAside(file);
    return false;
  }
  return true;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int Settings::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

// Types are not converted: a key stored as an int gives the fallback here. A float 2 is written as
// 2.0, so it is read back as a float.
float Settings::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

void Settings::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}
void Settings::SetInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_ = true;
}
void Settings::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  dirty_ = true;
}
// Deleting a key that is not there leaves nothing to save.
void Settings::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}
void Settings::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

// dirty_ stays set on failure, so the next Save tries again.
bool Settings::Save() {
  if (!dirty_) return true;
  if (file_.empty()) {
    dirty_ = false;  // an in-memory store has nowhere to go
    return true;
  }
  nlohmann::json values = nlohmann::json::object();
  for (auto& entry : values_)
    std::visit([&](auto& x) { values[entry.first] = x; }, entry.second);
  nlohmann::json doc = {{"version", 1}, {"values", values}};
  std::string text = doc.dump(1);
  text.push_back('\n');

  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  // In the same folder as the target, so the rename stays within one file system and replaces the
  // old file in one step.
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error(Cat("settings: cannot write ", tmp.string()));
    return false;
  }
  // The data must be on disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close stands first so that it runs even when writing failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), file_.c_str()) != 0) {
    Log::Error(Cat("settings: writing ", file_.string(), " failed"));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(file_.has_parent_path() ? file_.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  dirty_ = false;
  return true;
}

Settings& Settings::Current() {
  if (Settings* s = CurrentSlot()) return *s;
  static Settings fallback;
  return fallback;
}

// The slot does not own the object. Set another or null before it is destroyed, or Current would
// return a dead reference.
void Settings::SetCurrent(Settings* settings) {
  CurrentSlot() = settings;
}

}  // namespace engine
