#pragma once
// GameInput: the keyboard and game-pad source of the player's actions. Every frame it reads the engine's
// named axes and buttons and raises, in this order:
//   InputMove {own player, axis "Horizontal", axis "Vertical"}   always, so movement sees the state
//   InputJump {own player}                                        "Jump" went down this frame
//   InputSubmit                                                   "Submit" went down
//   InputPause                                                    "Pause" went down (P, the pad's Start;
//                                                                 Escape is the back key, see BackKey)
//   InputFire {skill 0, own player}                               "Fire1" went down
//   InputFire {skill 1, own player}                               "Fire2" went down
// The own player is the snake the user controls (DataLinks::SelfPlayerId, kept by the game flow).
#include "engine/scene/component.h"

class GameInput : public engine::Component {
  SF_COMPONENT(GameInput)

 protected:
  void Update() override;
};
