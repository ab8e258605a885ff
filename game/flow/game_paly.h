#pragma once
// GamePaly: the entry of the play scene "GamePlay". When the scene starts it creates the user's snake,
// makes it the flow's own player, opens the HUD and the controls page, has the main camera follow the
// snake and starts the play music with its fade-in. A first game shows the controls page once; the back key
// closes the topmost page, else pauses the game (or resumes a paused one). In a versus game
// (GameManager::gameMode) it also brings the rivals (VersusMatch, with `rivalCount` of them) and lays their
// board over the HUD (VersusBoard).
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "game/world/versus_match.h"

class PlayerSnake;

class GamePaly final : public engine::Component {
  SF_COMPONENT(GamePaly)
 public:
  static constexpr const char* kMusic = "BundleRes/Audio/BGM2.mp3";
  static constexpr float kMusicVolume = 0.15f;
  static constexpr float kMusicFadeSpeed = 0.1f;

  // The snake's player row and where it starts.
  int playerConfigId = 10000;
  engine::Vector3 startPosition{0, 1, 0};
  // The rivals of a versus game, 1 ... 8 (the main menu reads this field from the scene's document).
  int rivalCount = VersusMatch::kDefaultRivals;

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  static void FollowWithCamera(PlayerSnake* snake);
};
