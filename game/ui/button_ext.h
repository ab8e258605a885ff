#pragma once
// ButtonExt::OnClickListener: wires a button to an action with the click sound first. Listeners add up.
//
// The click sound goes through PlaySound: AudioManager::PlaySound, unless a player was set with
// SetSoundPlayer (tests and tools listen there).
#include <functional>
#include <string>

#include "engine/ui/selectable.h"
#include "game/core/action.h"

namespace Common {

class ButtonExt {
 public:
  static constexpr const char* kClickSound = "BundleRes/Audio/Click.mp3";

  // On every click: the click sound, then `action` (a null action only plays the sound). A null button
  // is logged and ignored.
  static void OnClickListener(engine::Button* btn, Action action);

  // Where sound paths go instead of the AudioManager; null restores it.
  static void SetSoundPlayer(std::function<void(const std::string& path)> player);
  static void PlaySound(const std::string& path);
};

}  // namespace Common
