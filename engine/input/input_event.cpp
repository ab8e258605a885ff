#include "engine/input/input_event.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

InputEvent InputEvent::Key(KeyCode key, bool down) {
  InputEvent e;
  e.type = Type::Key;
  e.key = key;
  e.down = down;
  return e;
}

InputEvent InputEvent::Button(GamepadButton button, bool down) {
  InputEvent e;
  e.type = Type::GamepadButton;
  e.button = button;
  e.down = down;
  return e;
}

InputEvent InputEvent::Axis(GamepadAxis axis, float value) {
  InputEvent e;
  e.type = Type::GamepadAxis;
  e.axis = axis;
  e.value = value;
  return e;
}

InputEvent InputEvent::Pointer(int id, PointerPhase phase, Vector2 position) {
  InputEvent e;
  e.type = Type::Pointer;
  e.pointerId = id;
  e.phase = phase;
  e.position = position;
  return e;
}

InputEvent InputEvent::Scroll(Vector2 position, Vector2 notches) {
  InputEvent e;
  e.type = Type::Scroll;
  e.position = position;
  e.scroll = notches;
  return e;
}

InputEvent InputEvent::Text(std::string text) {
  InputEvent e;
  e.type = Type::Text;
  e.text = std::move(text);
  return e;
}

namespace {

// Indexed by PointerPhase: encoding looks a phase up by its number and decoding casts the index
// back, so the order must match the enum.
constexpr std::string_view kPhaseNames[] = {"down", "moved", "up"};

// Splits at runs of blanks, so " key  Space 1\n" gives three words. The words are views into the
// line and must not outlive it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n'))
      ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n')
      ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Succeeds only if the whole text is used up: "12" is an int, "12x" and "1.5" are not.
template <class T>
bool Number(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// from_chars also accepts "inf" and "nan", which must not reach an axis or a position.
bool Finite(std::string_view text, float& out) {
  return Number(text, out) && std::isfinite(out);
}

// Without a precision, to_chars writes the shortest text that reads back as the same float, so
// 0.5f becomes "0.5".
std::string Float(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

}  // namespace

std::string EncodeInputEvent(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::Key:
      return std::string("key ") + std::string(KeyCodeName(e.key)) + (e.down ? " 1" : " 0");
    case InputEvent::Type::GamepadButton:
      return std::string("button ") + std::string(GamepadButtonName(e.button)) + (e.down ? " 1" : " 0");
    case InputEvent::Type::GamepadAxis:
      return std::string("axis ") + std::string(GamepadAxisName(e.axis)) + " " + Float(e.value);
    case InputEvent::Type::Pointer:
      return "pointer " + std::to_string(e.pointerId) + " " + std::string(kPhaseNames[int(e.phase)]) + " " +
             Float(e.position.x) + " " + Float(e.position.y);
    case InputEvent::Type::Scroll:
      return "scroll " + Float(e.position.x) + " " + Float(e.position.y) + " " + Float(e.scroll.x) + " " +
             Float(e.scroll.y);
    case InputEvent::Type::Text:
      // A JSON string: the line stays one line whatever was typed.
      return "text " + nlohmann::json(e.text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  }
  return {};
}

std::optional<InputEvent> DecodeInputEvent(std::string_view line) {
  constexpr std::string_view kText = "text ";
  if (line.substr(0, kText.size()) == kText) {
    auto value = nlohmann::json::parse(line.substr(kText.size()), nullptr, false);
    if (value.is_discarded() || !value.is_string()) return std::nullopt;
    return InputEvent::Text(value.get<std::string>());
  }
  auto w = Words(line);
  if (w.empty()) return std::nullopt;
  auto flag = [](std::string_view s) -> std::optional<bool> {
    if (s == "1") return true;
    if (s == "0") return false;
    return std::nullopt;
  };
  if ((w[0] == "key" || w[0] == "button") && w.size() == 3) {
    auto down = flag(w[2]);
    if (!down) return std::nullopt;
    if (w[0] == "key") {
      auto key = KeyCodeFromName(w[1]);
      return key ? std::optional(InputEvent::Key(*key, *down)) : std::nullopt;
    }
    auto button = GamepadButtonFromName(w[1]);
    return button ? std::optional(InputEvent::Button(*button, *down)) : std::nullopt;
  }
  if (w[0] == "axis" && w.size() == 3) {
    auto axis = GamepadAxisFromName(w[1]);
    float v;
    if (!axis || !Finite(w[2], v)) return std::nullopt;
    return InputEvent::Axis(*axis, v);
  }
  if (w[0] == "pointer" && w.size() == 5) {
    int id;
    float x, y;
    if (!Number(w[1], id) || !Finite(w[3], x) || !Finite(w[4], y)) return std::nullopt;
    for (int p = 0; p < 3; ++p)
      if (w[2] == kPhaseNames[p]) return InputEvent::Pointer(id, PointerPhase(p), {x, y});
    return std::nullopt;
  }
  if (w[0] == "scroll" && w.size() == 5) {
    float x, y, dx, dy;
    if (!Finite(w[1], x) || !Finite(w[2], y) || !Finite(w[3], dx) || !Finite(w[4], dy)) return std::nullopt;
    return InputEvent::Scroll({x, y}, {dx, dy});
  }
  return std::nullopt;
}

}  // namespace engine
