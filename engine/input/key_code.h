#pragma once
// Keys (by position on the keyboard, so WASD stays WASD on every layout), game-pad buttons and axes, with
// the names the mapping file uses ("Space", "LeftArrow", "A", "LeftX").
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// The lists are laid out by hand, a row of related names at a time.
// clang-format off
#define SF_KEY_CODES(E)                                                                                         \
  E(None)                                                                                                       \
  E(A) E(B) E(C) E(D) E(E) E(F) E(G) E(H) E(I) E(J) E(K) E(L) E(M)                                              \
  E(N) E(O) E(P) E(Q) E(R) E(S) E(T) E(U) E(V) E(W) E(X) E(Y) E(Z)                                              \
  E(Alpha0) E(Alpha1) E(Alpha2) E(Alpha3) E(Alpha4) E(Alpha5) E(Alpha6) E(Alpha7) E(Alpha8) E(Alpha9)           \
  E(Space) E(Return) E(Escape) E(Tab) E(Backspace) E(Delete) E(Insert) E(Home) E(End) E(PageUp) E(PageDown)     \
  E(UpArrow) E(DownArrow) E(LeftArrow) E(RightArrow)                                                            \
  E(LeftShift) E(RightShift) E(LeftControl) E(RightControl) E(LeftAlt) E(RightAlt)                              \
  E(F1) E(F2) E(F3) E(F4) E(F5) E(F6) E(F7) E(F8) E(F9) E(F10) E(F11) E(F12)                                    \
  E(Minus) E(Equals) E(LeftBracket) E(RightBracket) E(Semicolon) E(Quote)                                       \
  E(Comma) E(Period) E(Slash) E(Backslash) E(BackQuote)                                                         \
  E(Keypad0) E(Keypad1) E(Keypad2) E(Keypad3) E(Keypad4) E(Keypad5) E(Keypad6) E(Keypad7) E(Keypad8) E(Keypad9) \
  E(KeypadEnter) E(KeypadPlus) E(KeypadMinus)

#define SF_GAMEPAD_BUTTONS(E)                                 \
  E(A) E(B) E(X) E(Y) E(Back) E(Guide) E(Start)               \
  E(LeftStick) E(RightStick) E(LeftShoulder) E(RightShoulder) \
  E(DPadUp) E(DPadDown) E(DPadLeft) E(DPadRight)
// clang-format on

// Stick axes run from -1 to 1 with +x right and +y up; triggers from 0 to 1.
#define SF_GAMEPAD_AXES(E) E(LeftX) E(LeftY) E(RightX) E(RightY) E(LeftTrigger) E(RightTrigger)

#define SF_ENUM_ENTRY(name) name,
enum class KeyCode : uint16_t { SF_KEY_CODES(SF_ENUM_ENTRY) Count };
enum class GamepadButton : uint8_t { SF_GAMEPAD_BUTTONS(SF_ENUM_ENTRY) Count };
enum class GamepadAxis : uint8_t { SF_GAMEPAD_AXES(SF_ENUM_ENTRY) Count };
#undef SF_ENUM_ENTRY

constexpr int kKeyCodeCount = int(KeyCode::Count);
constexpr int kGamepadButtonCount = int(GamepadButton::Count);
constexpr int kGamepadAxisCount = int(GamepadAxis::Count);

std::string_view KeyCodeName(KeyCode key);
std::string_view GamepadButtonName(GamepadButton button);
std::string_view GamepadAxisName(GamepadAxis axis);
// nullopt for a name that is not one of ours (names are case-sensitive).
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);

}  // namespace engine
