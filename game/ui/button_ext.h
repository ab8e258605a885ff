#pragma once
// ButtonExt::OnClickListener: wires a button to an action with the click sound first. Listeners add up.
//
// The click sound goes through PlaySound, which hands the path to the game's audio service once one is
// installed with SetSoundPlayer (until then it plays nothing).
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

  // Where sound paths go (the game sets AudioManager::PlaySound here). Null: nothing is played.
  static void SetSoundPlayer(std::function<void(const std::string& path)> player);
  static void PlaySound(const std::string& path);
};

}  // namespace Common
