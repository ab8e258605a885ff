/*
 * Converts keys, pad buttons and pad axes to their names and back, through one table per enum.
 * Both directions share these tables, so a name that was written reads back as the same value.
 */
#include "engine/input/key_code.h"

#include <array>

namespace engine {

namespace {

#define SF_NAME_ENTRY(name) #name,
// Made from the same macro lists as the enums, so entry i names enum value i and a new list entry
// needs no change here.
constexpr std::array<std::string_view, kKeyCodeCount> kKeyNames{SF_KEY_CODES(SF_NAME_ENTRY)};
constexpr std::array<std::string_view, kGamepadButtonCount> kButtonNames{SF_GAMEPAD_BUTTONS(SF_NAME_ENTRY)};
constexpr std::array<std::string_view, kGamepadAxisCount> kAxisNames{SF_GAMEPAD_AXES(SF_NAME_ENTRY)};
#undef SF_NAME_ENTRY

// Scans the table for an exact match. E occurs only in the return type, so callers must name it.
template <class E, size_t N>
std::optional<E> Lookup(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return E(i);
  return std::nullopt;
}

// A value outside the table, Count included, gives "?", which no table holds and Lookup therefore
// refuses.
template <size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, size_t i) {
  return i < N ? names[i] : std::string_view("?");
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  return NameAt(kKeyNames, size_t(key));
}
std::string_view GamepadButtonName(GamepadButton button) {
  return NameAt(kButtonNames, size_t(button));
}
std::string_view GamepadAxisName(GamepadAxis axis) {
  return NameAt(kAxisNames, size_t(axis));
}
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  return Lookup<KeyCode>(kKeyNames, name);
}
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
  return Lookup<GamepadButton>(kButtonNames, name);
}
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
  return Lookup<GamepadAxis>(kAxisNames, name);
}

}  // namespace engine
