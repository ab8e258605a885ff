#include "engine/input/input_mapping.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/log.h"

namespace engine {

using Json = nlohmann::ordered_json;

InputMapping InputMapping::Defaults() {
  InputMapping m;
  AxisMapping horizontal;
  horizontal.name = "Horizontal";
  horizontal.negative = {KeyCode::LeftArrow, KeyCode::A};
  horizontal.positive = {KeyCode::RightArrow, KeyCode::D};
  horizontal.hasGamepadAxis = true;
  horizontal.gamepadAxis = GamepadAxis::LeftX;
  AxisMapping vertical = horizontal;
  vertical.name = "Vertical";
  vertical.negative = {KeyCode::DownArrow, KeyCode::S};
  vertical.positive = {KeyCode::UpArrow, KeyCode::W};
  vertical.gamepadAxis = GamepadAxis::LeftY;
  m.axes = {horizontal, vertical};
  m.buttons = {
      {"Jump", {KeyCode::Space}, {}},
      {"Submit", {KeyCode::Return, KeyCode::KeypadEnter}, {}},
      {"Cancel", {KeyCode::Escape}, {GamepadButton::Back}},
      {"Pause", {KeyCode::P}, {GamepadButton::Start}},
      {"Fire1", {KeyCode::J, KeyCode::LeftControl}, {GamepadButton::A}},
      // Not Alt: it begins the desktop's own chords (Alt+Enter, Alt+Tab), which would fire it first.
      {"Fire2", {KeyCode::K, KeyCode::LeftShift}, {GamepadButton::B}},
  };
  return m;
}

// The first match wins. The pointer leads into the vector, so adding an axis may leave it
// dangling.
const AxisMapping* InputMapping::FindAxis(std::string_view name) const {
  for (auto& a : axes)
    if (a.name == name) return &a;
  return nullptr;
}

const ButtonMapping* InputMapping::FindButton(std::string_view name) const {
  for (auto& b : buttons)
    if (b.name == name) return &b;
  return nullptr;
}

namespace {

// A default that has since changed, as files up to `lastVersion` were written with it: such a file still
// holding it gets today's (it was written with the defaults, not chosen by the player).
struct RetiredDefault {
  int lastVersion;
  const char* button;
  std::vector<KeyCode> keys;
};
const std::vector<RetiredDefault>& RetiredDefaults() {
  static const std::vector<RetiredDefault> retired = {{1, "Fire2", {KeyCode::K, KeyCode::LeftAlt}}};
  return retired;
}

// Thrown by the readers below and caught in Parse, where its text becomes the error.
struct Bad {
  std::string why;
};

// One unknown name refuses the whole list. An empty list is valid and leaves the field with no
// bindings.
template <class E>
std::vector<E> Names(const Json& j, const char* field, std::optional<E> (*lookup)(std::string_view)) {
  if (!j.is_array()) throw Bad{std::string("\"") + field + "\" must be a list of names"};
  std::vector<E> out;
  for (auto& item : j) {
    if (!item.is_string()) throw Bad{std::string("\"") + field + "\" must be a list of names"};
    auto value = lookup(item.get<std::string>());
    if (!value) throw Bad{"unknown name \"" + item.get<std::string>() + "\" in \"" + field + "\""};
    out.push_back(*value);
  }
  return out;
}

float Number(const Json& j, const char* field, float min, float max) {
  if (!j.is_number()) throw Bad{std::string("\"") + field + "\" must be a number"};
  double v = j.get<double>();
  // Compared as doubles before narrowing. A limit of 0.99f is slightly above 0.99 as a double, so
  // a written 0.99 still passes.
  if (!(v >= min && v <= max))
    throw Bad{std::string("\"") + field + "\" must lie in [" + std::to_string(min) + ", " +
              std::to_string(max) + "]"};
  return float(v);
}

bool Flag(const Json& j, const char* field) {
  if (!j.is_boolean()) throw Bad{std::string("\"") + field + "\" must be true or false"};
  return j.get<bool>();
}

// Overwrites the fields the object names and leaves the others as they were, so {"gravity": 5}
// keeps the axis's keys and pad axis. A list replaces the old one and is not appended to it. A
// throw can leave the axis half changed, which is harmless because Parse works on a copy.
void ReadAxis(const Json& j, AxisMapping& a) {
  if (!j.is_object()) throw Bad{"axis \"" + a.name + "\" must be an object"};
  for (auto& [key, value] : j.items()) {
    if (key == "negative") {
      a.negative = Names<KeyCode>(value, "negative", KeyCodeFromName);
    } else if (key == "positive") {
      a.positive = Names<KeyCode>(value, "positive", KeyCodeFromName);
    } else if (key == "gamepadAxis") {
      if (value.is_null()) {
        // Null unbinds the pad axis, which leaving the field out would not do: that keeps the
        // inherited one.
        a.hasGamepadAxis = false;
        continue;
      }
      auto axis = value.is_string() ? GamepadAxisFromName(value.get<std::string>()) : std::nullopt;
      if (!axis) throw Bad{"axis \"" + a.name + "\": \"gamepadAxis\" must name a pad axis or be null"};
      a.hasGamepadAxis = true;
      a.gamepadAxis = *axis;
    } else if (key == "invert") {
      a.invert = Flag(value, "invert");
    } else if (key == "deadZone") {
      // Beyond the dead zone pad values are rescaled to reach 1; a dead zone of 1 would leave no
      // range to rescale, so the limit stays below it.
      a.deadZone = Number(value, "deadZone", 0, 0.99f);
    } else if (key == "gravity") {
      a.gravity = Number(value, "gravity", 0, 1e6f);
    } else if (key == "sensitivity") {
      a.sensitivity = Number(value, "sensitivity", 0, 1e6f);
    } else if (key == "snap") {
      a.snap = Flag(value, "snap");
    } else {
      throw Bad{"axis \"" + a.name + "\": unknown field \"" + key + "\""};
    }
  }
}

void ReadButton(const Json& j, ButtonMapping& b) {
  if (!j.is_object()) throw Bad{"button \"" + b.name + "\" must be an object"};
  for (auto& [key, value] : j.items()) {
    if (key == "keys")
      b.keys = Names<KeyCode>(value, "keys", KeyCodeFromName);
    else if (key == "gamepad")
      b.gamepadButtons = Names<GamepadButton>(value, "gamepad", GamepadButtonFromName);
    else
      throw Bad{"button \"" + b.name + "\": unknown field \"" + key + "\""};
  }
}

std::string StampNow() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Moves an unreadable file out of the way under a name nothing writes later; returns that name.
std::filesystem::path KeepAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".broken-" + StampNow();
  // Two files set aside within the same second would share a stamp, and a rename can replace an
  // existing file, so -1, -2 and so on are tried until a name is free.
  for (int n = 1; std::filesystem::exists(aside); ++n) {
    aside = file;
    aside += ".broken-" + StampNow() + "-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  // An empty path tells the caller that the file is still in its old place.
  return ec ? std::filesystem::path() : aside;
}

// Writes a temporary file beside the target and renames it over the target, so a failed write
// leaves the old contents alone. The inner block closes the stream before the rename, and the
// flush brings out write errors while they can still be reported.
bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  // An error here is not checked, since opening the temporary file then fails and returns false.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  std::filesystem::rename(tmp, file, ec);
  return !ec;
}

}  // namespace

bool InputMapping::Parse(std::string_view text, const InputMapping& base, InputMapping& out,
                         std::string& error, int* fileVersion) {
  Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  InputMapping m = base;
  try {
    if (!doc.is_object()) throw Bad{"the document must be an object"};
    int version = kVersion;
    for (auto& [key, value] : doc.items()) {
      if (key == "version") {
        if (value.is_number_integer()) version = value.get<int>();
        continue;
      }
      if ((key != "axes" && key != "buttons") || !value.is_object())
        throw Bad{key == "axes" || key == "buttons" ? "\"" + key + "\" must be an object of named entries"
                                                    : "unknown field \"" + key + "\""};
      for (auto& [name, entry] : value.items()) {
        if (name.empty()) throw Bad{"an entry has an empty name"};
        if (key == "axes") {
          AxisMapping* a = const_cast<AxisMapping*>(m.FindAxis(name));
          if (!a) {
            m.axes.push_back(AxisMapping{.name = name});
            a = &m.axes.back();
          }
          ReadAxis(entry, *a);
        } else {
          ButtonMapping* b = const_cast<ButtonMapping*>(m.FindButton(name));
          if (!b) {
            m.buttons.push_back(ButtonMapping{.name = name});
            b = &m.buttons.back();
          }
          ReadButton(entry, *b);
        }
      }
    }
    for (const RetiredDefault& r : RetiredDefaults()) {
      ButtonMapping* b = const_cast<ButtonMapping*>(m.FindButton(r.button));
      const ButtonMapping* now = base.FindButton(r.button);
      if (version <= r.lastVersion && b && now && b->keys == r.keys) b->keys = now->keys;
    }
    if (fileVersion) *fileVersion = version;
  } catch (const Bad& bad) {
    error = bad.why;
    return false;
  }
  out = std::move(m);
  return true;
}

std::string InputMapping::ToJson() const {
  auto names = [](auto& list, auto nameOf) {
    Json out = Json::array();
    for (auto v : list)
      out.push_back(std::string(nameOf(v)));
    return out;
  };
  Json doc;
  doc["version"] = kVersion;
  Json axesJson = Json::object();
  for (auto& a : axes) {
    Json j;
    j["negative"] = names(a.negative, KeyCodeName);
    j["positive"] = names(a.positive, KeyCodeName);
    j["gamepadAxis"] = a.hasGamepadAxis ? Json(std::string(GamepadAxisName(a.gamepadAxis))) : Json(nullptr);
    j["invert"] = a.invert;
    j["deadZone"] = a.deadZone;
    j["gravity"] = a.gravity;
    j["sensitivity"] = a.sensitivity;
    j["snap"] = a.snap;
    axesJson[a.name] = j;
  }
  Json buttonsJson = Json::object();
  for (auto& b : buttons) {
    Json j;
    j["keys"] = names(b.keys, KeyCodeName);
    j["gamepad"] = names(b.gamepadButtons, GamepadButtonName);
    buttonsJson[b.name] = j;
  }
  doc["axes"] = axesJson;
  doc["buttons"] = buttonsJson;
  return doc.dump(2) + "\n";
}

InputMapping InputMapping::LoadOrCreate(const std::filesystem::path& file) {
  InputMapping defaults = Defaults();
  if (file.empty()) return defaults;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    InputMapping loaded;
    std::string error;
    int version = kVersion;
    if (in && Parse(text.str(), defaults, loaded, error, &version)) {
      if (version < kVersion && !WriteText(file, loaded.ToJson()))
        Log::Warning(Cat("input mapping: cannot bring ", file.string(), " up to date"));
      return loaded;
    }
    if (!in) error = "cannot be read";
    std::filesystem::path aside = KeepAside(file);
    if (aside.empty()) {
      Log::Error(Cat("input mapping ", file.string(), ": ", error,
                     "; using the defaults (the file could not be moved aside)"));
      return defaults;
    }
    Log::Error(Cat("input mapping ", file.string(), ": ", error, "; kept it as ", aside.string(),
                   " and using the defaults"));
  }
  if (!WriteText(file, defaults.ToJson())) Log::Warning(Cat("input mapping: cannot write ", file.string()));
  return defaults;
}

}  // namespace engine
