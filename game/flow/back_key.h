#pragma once
// BackKey: the player's "back" in a scene (the "Cancel" button: Escape, a pad's Back, a phone's back key).
// It closes the topmost page or dialog; with nothing to close it does what its scene gave it to do: the
// menu asks before quitting, a game pauses.
//
//   gameObject()->AddComponent<BackKey>()->whenNothingToClose = [] { ... };
#include <functional>

#include "engine/scene/component.h"

class BackKey final : public engine::Component {
  SF_COMPONENT(BackKey)
 public:
  std::function<void()> whenNothingToClose;

  // What the key does, as if it went down now.
  void Press();

 protected:
  void Update() override;
};

// The menu's answer to a back with nothing to close: "Quit the game?", and quitting on yes.
void AskToQuit();
