#pragma once
// GameBoot: the entry of the boot scene, the first scene of the game. When the scene starts it sets up the
// host bridge (a fresh default profile and the ads) and hands over to the game flow, which loads "Main".
// Content is not preloaded: assets load on first use.
//
// game::RegisterFlowComponents(): the flow's part of the start-up, once the app exists. It registers the
// flow's components (GameManager, GameMain, GamePaly, GameBoot) so scene documents can name them, and
// connects the player code's quick-buy requests and the data services' tips to their pages for this app.
//
//   game::RegisterFlowComponents();
//   app.scenes().LoadSceneNow("Boot");
#include "engine/scene/component.h"

class GameBoot final : public engine::Component {
  SF_COMPONENT(GameBoot)
 protected:
  void Start() override;
};

namespace game {

void RegisterFlowComponents();

}  // namespace game
