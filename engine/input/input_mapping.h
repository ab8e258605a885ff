#pragma once
// The named axes and buttons, and the mapping file ("input.json" in the data folder) that can change them.
//
// Defaults: "Horizontal" (Left/Right arrows, A/D, left stick x) and "Vertical" (Down/Up arrows, S/W, left
// stick y) axes; buttons "Jump" (Space), "Submit" (Enter), "Cancel" (Escape, pad Back), "Pause" (P, pad
// Start), "Fire1" (J, left Ctrl, pad A), "Fire2" (K, left Shift, pad B). A file's entries replace the
// defaults of the same name field by field and may add names. A missing file is written with the defaults;
// an unreadable one is logged, kept aside as "input.json.broken-<time>" and replaced by the defaults. A file
// of an older version is read with today's defaults where it holds the old ones, and written back.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

struct AxisMapping {
  std::string name;
  std::vector<KeyCode> negative, positive;
  bool hasGamepadAxis = false;
  GamepadAxis gamepadAxis = GamepadAxis::LeftX;
  bool invert = false;     // flips the pad's value
  float deadZone = 0.19f;  // pad values within it read 0; beyond it they are rescaled to reach 1
  // Keys move the smoothed value toward their target at `sensitivity` per second, and back to 0 at
  // `gravity` per second; with `snap`, reversing jumps through 0 at once.
  float gravity = 3;
  float sensitivity = 3;
  bool snap = true;
};

struct ButtonMapping {
  std::string name;
  std::vector<KeyCode> keys;
  std::vector<GamepadButton> gamepadButtons;
};

struct InputMapping {
  static constexpr int kVersion = 2;  // the file's form ("version"; a file without one is of today's)

  std::vector<AxisMapping> axes;
  std::vector<ButtonMapping> buttons;

  static InputMapping Defaults();
  const AxisMapping* FindAxis(std::string_view name) const;
  const ButtonMapping* FindButton(std::string_view name) const;

  // Applies a mapping document over `base`. False (with the reason) if it is not one. `fileVersion`, if
  // given, receives the document's version.
  static bool Parse(std::string_view text, const InputMapping& base, InputMapping& out, std::string& error,
                    int* fileVersion = nullptr);
  std::string ToJson() const;

  // Reads `file` over the defaults, as described above. An empty path gives the defaults.
  static InputMapping LoadOrCreate(const std::filesystem::path& file);
};

}  // namespace engine
