// The menu scene's start-up.
#include "game/flow/game_main.h"

#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "game/flow/back_key.h"
#include "game/player/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/ui_page.h"
#include "game/world/player_snake_body.h"

namespace {

void ApplySoundSetting() {
  engine::AudioDevice::Ins().SetMasterVolume(UserData::Instance().GetSound());
}

}  // namespace

std::vector<std::string> GameMain::FirstFrameContent() {
  return {"Scenes/Main.scene", "BundleRes/UI/UIMain.prefab", "BundleRes/Prefab/Snake.prefab",
          PlayerSnakeBody::kNodeModel, "BundleRes/Prefab/Food.prefab"};
}

void GameMain::Start() {
  GameManager::Ins();  // a run that starts in the menu still gets its save checks
  Common::GameEvent::AddListener(Common::GameEventID::UserData, this, &GameMain::OnUserData);
  Common::UIPage::Instance()->Open<UIMain>();
  // Back in the menu with nothing to close asks before leaving the game.
  gameObject()->AddComponent<BackKey>()->whenNothingToClose = AskToQuit;
  engine::App::Current().MarkFrameDrawn("firstMenuFrame");  // the start-up figure the report gives
  Common::AudioManager& audio = Common::AudioManager::Instance();
  audio.PlayBGM(kMusic);
  audio.SetBGMVolume(kMusicVolume, kMusicFadeSpeed, true);
  ApplySoundSetting();
}

void GameMain::OnUserData(const Common::IEventData&) {
  ApplySoundSetting();
}
