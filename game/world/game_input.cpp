// The keyboard and game-pad input source.
#include "game/world/game_input.h"

#include "engine/input/input.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"

using Common::GameEvent;
using Common::GameEventID;

void GameInput::Update() {
  uint32_t self = DataLinks::SelfPlayerId();
  GameEvent::TriggerEvent(GameEventID::InputMove,
                          Common::EventData_InputMove{self, engine::Input::GetAxis("Horizontal"),
                                                      engine::Input::GetAxis("Vertical")});
  if (engine::Input::GetButtonDown("Jump"))
    GameEvent::TriggerEvent(GameEventID::InputJump, Common::EventData_InputJump{self});
  if (engine::Input::GetButtonDown("Submit")) GameEvent::TriggerEvent(GameEventID::InputSubmit);
  // "Cancel" (Escape) is the back key, which the scene's BackKey answers: it pauses only when there is
  // nothing to close.
  if (engine::Input::GetButtonDown("Pause")) GameEvent::TriggerEvent(GameEventID::InputPause);
  if (engine::Input::GetButtonDown("Fire1"))
    GameEvent::TriggerEvent(GameEventID::InputFire, Common::EventData_Fire{0, self});
  if (engine::Input::GetButtonDown("Fire2"))
    GameEvent::TriggerEvent(GameEventID::InputFire, Common::EventData_Fire{1, self});
}
