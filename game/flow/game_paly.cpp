// The play scene's start-up.
#include "game/flow/game_paly.h"

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/field_visitor.h"
#include "game/flow/back_key.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/player/property_type.h"
#include "game/services/audio_manager.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/screens/ui_player_opera.h"
#include "game/ui/screens/versus_board.h"
#include "game/ui/ui_page.h"
#include "game/world/camera_motion.h"
#include "game/world/versus_match.h"

void GamePaly::Serialize(engine::FieldVisitor& v) {
  v.Field("playerConfigId", playerConfigId);
  v.Field("startPosition", startPosition);
  v.Field("rivalCount", rivalCount);
}

void GamePaly::FollowWithCamera(PlayerSnake* snake) {
  engine::GameObject* head = snake ? snake->sceneObject.get() : nullptr;
  if (!head) return;  // nothing to follow; the snake's lack of a model is logged already
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::Log::Warning("GamePaly: the play scene has no main camera to follow the snake with");
    return;
  }
  auto* follower = camera->gameObject()->GetComponent<CameraMotion>();
  if (!follower) follower = camera->gameObject()->AddComponent<CameraMotion>();
  follower->Follow(&head->transform());
}

void GamePaly::Start() {
  GameManager& flow = GameManager::Ins();
  auto* snake = PlayerManager::Ins().CreatePlayer<PlayerSnake>(playerConfigId, startPosition);
  // A row that can't be built leaves no own player, rather than the last game's.
  flow.playerIDSelf = snake ? snake->uID : 0;
  if (!snake)
    engine::Log::Error(engine::Cat("GamePaly: the snake of player row ", playerConfigId, " can't be made"));
  // The player's equipment goes on, and the game starts at full hit points whatever it added to them.
  if (snake) {
    snake->Equip->WearSaved();
    snake->Property->AddPropertyValue(PropertyType::Hp, snake->GetPropertyValue(PropertyType::MaxHp) -
                                                            snake->GetPropertyValue(PropertyType::Hp));
  }

  Common::UIPage* pages = Common::UIPage::Instance();
  UIPlay* hud = pages->Open<UIPlay>();
  pages->Open<View::UIPlayerOpera>();
  if (flow.gameMode == GameMode::Versus) {
    engine::GameObject* holder = engine::GameObject::Create("[Versus]");
    // The count is set before the match first runs; it brings its rivals then.
    holder->AddComponent<VersusMatch>()->rivalCount = rivalCount;
    if (VersusBoard* board = hud ? VersusBoard::Attach(hud->view.get()) : nullptr)
      hud->overlays.cueClearOfLeft = board->RightEdge();
  }
  UIControls::ShowAtFirstGame();
  // Back in a game with nothing to close pauses it.
  gameObject()->AddComponent<BackKey>()->whenNothingToClose = [] { GameManager::Ins().TogglePause(); };

  FollowWithCamera(snake);

  Common::AudioManager& audio = Common::AudioManager::Instance();
  audio.PlayBGM(kMusic);
  audio.SetBGMVolume(kMusicVolume, kMusicFadeSpeed, true);
}
