// Click listeners with the click sound.
#include "game/ui/button_ext.h"

#include "engine/platform/log.h"
#include "game/services/audio_manager.h"

namespace Common {

namespace {
// Routes click sounds through one process-wide player slot, built on first use, and falls back to
// the AudioManager while that slot is empty.
std::function<void(const std::string&)>& Player() {
  static std::function<void(const std::string&)> player;
  return player;
}
}  // namespace

void ButtonExt::SetSoundPlayer(std::function<void(const std::string& path)> player) {
  Player() = std::move(player);
}

void ButtonExt::PlaySound(const std::string& path) {
  if (Player())
    Player()(path);
  else
    AudioManager::Instance().PlaySound(path);
}

void ButtonExt::OnClickListener(engine::Button* btn, Action action) {
  if (!btn) {
    engine::Log::Error("ButtonExt.OnClickListener: no button");
    return;
  }
  // The player is looked up at click time, so SetSoundPlayer also affects buttons wired earlier.
  btn->onClick.AddListener([action = std::move(action)] {
    PlaySound(kClickSound);
    if (action) action();
  });
}

}  // namespace Common
