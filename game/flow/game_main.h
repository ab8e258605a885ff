#pragma once
// GameMain: the entry of the menu scene "Main". When the scene starts it opens the main menu, starts the
// menu music with its fade-in and sets the master volume from the saved sound setting, again whenever the
// saved data reports a change. The back key closes the topmost page, else asks before quitting. (The menu
// parade makes its own snake in this scene.)
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/event_data.h"

class GameMain final : public engine::Component {
  SF_COMPONENT(GameMain)
 public:
  static constexpr const char* kMusic = "BundleRes/Audio/BGM1.mp3";
  static constexpr float kMusicVolume = 0.3f;
  static constexpr float kMusicFadeSpeed = 0.1f;  // per second: a 10 s fade-in

  // What the menu's first frame draws, for the start-up read-ahead to begin from: the scene, the main
  // page's layout and the parade snake's models (their materials, pictures and meshes are followed).
  static std::vector<std::string> FirstFrameContent();

 protected:
  void Start() override;

 private:
  void OnUserData(const Common::IEventData& evt);
};
