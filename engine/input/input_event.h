#pragma once
// Input events: what the platform (SDL) and injected sources (tests, the bot, replays) feed into the one
// input queue, and the pointer states the UI reads.
//
// A recorded run is the list of processed events per frame; EncodeInputEvent / DecodeInputEvent give each
// event a one-line text form ("key Space 1", "axis LeftX 0.5", "pointer -1 down 120 340",
// "scroll 120 340 0 -1", "text \"ab\"").
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/key_code.h"
#include "engine/math/vector.h"

namespace engine {

// Pointer ids: the mouse buttons are -1 (left), -2 (right), -3 (middle); touches count from 0.
constexpr int kMouseLeftPointer = -1;
constexpr int kMouseRightPointer = -2;
constexpr int kMouseMiddlePointer = -3;

enum class PointerPhase : uint8_t { Down, Moved, Up };

struct InputEvent {
  // Scroll: the mouse wheel (or a touchpad's two-finger scroll) over `position`, by `scroll` notches (x to
  // the right, y away from the player: up is positive). Text: typed or pasted text.
  enum class Type : uint8_t { Key, GamepadButton, GamepadAxis, Pointer, Scroll, Text };
  Type type = Type::Key;
  KeyCode key = KeyCode::None;
  GamepadButton button = GamepadButton::A;
  GamepadAxis axis = GamepadAxis::LeftX;
  bool down = false;  // key, game-pad button
  float value = 0;    // game-pad axis
  int pointerId = 0;
  PointerPhase phase = PointerPhase::Down;
  Vector2 position;  // pixels, origin at the bottom left
  Vector2 scroll;    // wheel notches
  std::string text;  // typed or pasted text (UTF-8), while a text field takes input

  static InputEvent Key(KeyCode key, bool down);
  static InputEvent Button(GamepadButton button, bool down);
  static InputEvent Axis(GamepadAxis axis, float value);
  static InputEvent Pointer(int id, PointerPhase phase, Vector2 position);
  static InputEvent Scroll(Vector2 position, Vector2 notches);
  static InputEvent Text(std::string text);
  bool operator==(const InputEvent&) const = default;
};

std::string EncodeInputEvent(const InputEvent& event);
// nullopt for a line that is not an event.
std::optional<InputEvent> DecodeInputEvent(std::string_view line);

// A pointer as the frame left it.
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };
struct PointerState {
  int id = 0;
  Vector2 position;
  Vector2 delta;  // moved this frame
  bool pressed = false;
  TouchPhase phase = TouchPhase::Stationary;
};

}  // namespace engine
