#include "engine/platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/platform/log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

enum class Kind { Text, Int, Float };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Text:
      return "a text";
    case Kind::Int:
      return "a 32-bit integer";
    case Kind::Float:
      return "a float";
  }
  return "?";
}

// Whether a stored value can be given as `kind` without changing it.
bool Readable(const Json& v, Kind kind) {
  switch (kind) {
    case Kind::Text:
      return v.is_string();
    case Kind::Int:
      if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
      if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
      }
      return false;
    case Kind::Float:
      return v.is_number_float() && std::isfinite(float(v.get<double>()));
  }
  return false;
}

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

// The first "<base>.broken-<time>[-n]" that `taken` says is free.
template <class Taken>
std::string AsideName(const std::string& base, Taken taken) {
  std::string name = base + ".broken-" + StampNow();
  for (int n = 2; taken(name); ++n)
    name = base + ".broken-" + StampNow() + "-" + std::to_string(n);
  return name;
}

// Moves an unreadable file out of the way under a name no later write will touch.
void KeepAside(const std::filesystem::path& file, const std::string& why) {
  std::filesystem::path aside = AsideName(file.string(), [](const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
  });
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec)
    Log::Error(Cat("settings: ", file.string(), " could not be read (", why, ") nor moved aside (",
                   ec.message(), "); started with empty settings"));
  else
    Log::Error(Cat("settings: ", file.string(), " could not be read (", why, "); kept it as ", aside.string(),
                   " and started with empty settings"));
}

// Reads a whole regular file without blocking on anything else (a FIFO, a device). False with the reason.
bool ReadRegularFile(const std::filesystem::path& file, std::string& text, std::string& why) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return false;
  }
  char buf[1 << 14];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    p += n;
    left -= size_t(n);
  }
  return true;
}

constexpr double kWriteInterval = 1.0;  // seconds between writes while changes keep coming
constexpr double kLongestBackOff = 30.0;

}  // namespace

struct Settings::Values {
  std::map<std::string, Json> map;
  std::set<std::string> reported;  // keys whose unreadable value was already logged

  // The value under `key` if it reads as `kind`; logs once when it is there but does not.
  const Json* Lookup(const std::string& key, Kind kind) {
    auto it = map.find(key);
    if (it == map.end()) return nullptr;
    if (Readable(it->second, kind)) return &it->second;
    if (reported.insert(key).second)
      Log::Error(Cat("settings: \"", key, "\" holds ", it->second.dump(), ", not ", KindName(kind),
                     "; it reads as the default and is kept as it is"));
    return nullptr;
  }

  // Sets `key`; a stored value that does not read as `kind` moves to a key of its own first.
  void Store(const std::string& key, Json value, Kind kind) {
    auto it = map.find(key);
    if (it != map.end() && !Readable(it->second, kind)) {
      std::string aside = AsideName(key, [&](const std::string& name) { return map.count(name) != 0; });
      Log::Error(Cat("settings: \"", key, "\" held ", it->second.dump(), ", not ", KindName(kind),
                     "; kept it as \"", aside, "\""));
      map[aside] = std::move(it->second);
    }
    map[key] = std::move(value);
    reported.erase(key);
  }
};

Settings::Settings() : values_(std::make_unique<Values>()) {}

Settings::Settings(const std::filesystem::path& file) : Settings() {
  Open(file);
}

Settings::~Settings() {
  Finish(false, "the settings store closed before it was written");
}

bool Settings::Open(const std::filesystem::path& file, bool readOnly) {
  Finish(false, "the settings store was opened on another file");
  file_ = file;
  readOnly_ = readOnly;
  values_->map.clear();
  values_->reported.clear();
  dirty_ = false;
  failures_ = 0;
  nextWrite_ = -1;
  lastError_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;

  std::string text, why;
  Json doc;
  bool ok = ReadRegularFile(file, text, why);
  if (ok) {
    doc = Json::parse(text, nullptr, false);
    ok = !doc.is_discarded() && doc.is_object() && doc.contains("values") && doc["values"].is_object();
    if (!ok) why = "not a settings document";
  }
  if (ok) {
    for (auto& [key, v] : doc["values"].items()) {
      if (!v.is_string() && !v.is_number()) {
        ok = false;
        why = Cat("\"", key, "\" is ", v.type_name());
        break;
      }
      values_->map[key] = v;  // numbers keep their exact stored form, whatever the getters make of them
    }
  }
  if (!ok) {
    values_->map.clear();
    if (readOnly_)
      Log::Error(Cat("settings: ", file.string(), " could not be read (", why, "); left as it is"));
    else
      KeepAside(file, why);
    return false;
  }
  return true;
}

bool Settings::HasKey(const std::string& key) const {
  return values_->map.count(key) != 0;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  const Json* v = values_->Lookup(key, Kind::Text);
  return v ? v->get<std::string>() : fallback;
}

int Settings::GetInt(const std::string& key, int fallback) const {
  const Json* v = values_->Lookup(key, Kind::Int);
  return v ? v->get<int>() : fallback;
}

float Settings::GetFloat(const std::string& key, float fallback) const {
  const Json* v = values_->Lookup(key, Kind::Float);
  return v ? float(v->get<double>()) : fallback;
}

void Settings::SetString(const std::string& key, const std::string& value) {
  values_->Store(key, value, Kind::Text);
  dirty_ = true;
}

void Settings::SetInt(const std::string& key, int value) {
  values_->Store(key, value, Kind::Int);
  dirty_ = true;
}

void Settings::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    Log::Error(Cat("settings: \"", key, "\" can't be set to ", value, "; it keeps its value"));
    return;
  }
  values_->Store(key, double(value), Kind::Float);
  dirty_ = true;
}

void Settings::DeleteKey(const std::string& key) {
  if (values_->map.erase(key)) dirty_ = true;
  values_->reported.erase(key);
}

void Settings::DeleteAll() {
  if (!values_->map.empty()) dirty_ = true;
  values_->map.clear();
  values_->reported.clear();
}

bool Settings::Save() {
  if (!dirty_) {
    Finish(true, "");
    return true;
  }
  if (file_.empty()) {
    dirty_ = false;  // an in-memory store has nowhere to go
    Finish(true, "");
    return true;
  }
  std::string why;
  bool ok = Write(why);
  if (ok) {
    if (failures_ > 0)
      Log::Info(Cat("settings: ", file_.string(), " written again after ", failures_, " failed writes"));
    failures_ = 0;
    lastError_.clear();
    dirty_ = false;
  } else {
    // Once per run of failures, and again only if the reason changes.
    if (failures_ == 0 || why != lastError_)
      Log::Error(Cat("settings: writing ", file_.string(), " failed: ", why,
                     readOnly_ ? "" : "; the last file is kept and the settings wait in memory"));
    ++failures_;
    lastError_ = why;
  }
  Finish(ok, why);
  return ok;
}

void Settings::SaveIfDue(double now) {
  if (!dirty_ || now < nextWrite_) return;
  bool ok = Save();
  double wait = kWriteInterval;
  if (!ok) wait = std::min(kLongestBackOff, kWriteInterval * double(1 << std::min(failures_ - 1, 5)));
  nextWrite_ = now + wait;
}

void Settings::WhenWritten(WriteDone done) {
  if (!done) return;
  if (file_.empty() || !dirty_) {
    done(true, "");
    return;
  }
  waiting_.push_back(std::move(done));
}

void Settings::Finish(bool ok, const std::string& why) {
  // Taken first: a callback may set values and ask again, for the next write.
  std::vector<WriteDone> done;
  done.swap(waiting_);
  for (auto& d : done)
    d(ok, why);
}

bool Settings::Write(std::string& why) {
  if (readOnly_) {
    why = "another instance of the program owns the data folder; this one does not save";
    return false;
  }
  Json values = Json::object();
  for (auto& [key, v] : values_->map)
    values[key] = v;
  std::string text = Json{{"version", 1}, {"values", values}}.dump(1);
  text.push_back('\n');

  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  // Made afresh every time: whatever stands under the temporary name (a file a crash left, a planted link)
  // is removed, never written through.
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), flags, 0600);
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), flags, 0600);
  if (fd < 0) {
    why = Cat("cannot create ", tmp.string(), ": ", std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    why = Cat("cannot write ", tmp.string(), ": ", std::strerror(err));
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), file_.c_str()) != 0) {
    why = Cat("cannot replace the file: ", std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir =
      ::open(file_.has_parent_path() ? file_.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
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
