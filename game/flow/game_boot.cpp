// The boot scene's start-up, and the flow's registration.
#include "game/flow/game_boot.h"

#include <any>
#include <string>

#include "engine/scene/registry.h"
#include "game/data/data_links.h"
#include "game/data/desktop_ad_network.h"
#include "game/data/platform_helper.h"
#include "game/flow/back_key.h"
#include "game/flow/game_main.h"
#include "game/flow/game_paly.h"
#include "game/player/game_manager.h"
#include "game/player/player_links.h"
#include "game/ui/screens/ui_quick_buy.h"
#include "game/ui/screens/ui_stand_ins.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"

void GameBoot::Start() {
  // The first access sets the bridge up once without a continuation; this second Init runs in full
  // again and then hands over.
  PlatformHelper* platform = PlatformHelper::Instance();
  // Without a phone around it, the stand-in ad network plays its ads on a page of the game, and a share
  // shows what it would send.
  if (auto* desktop = dynamic_cast<DesktopAdNetwork*>(&platform->adNetwork())) {
    desktop->SetPresenter(std::make_shared<AdStandInPresenter>());
    platform->SetShareSheet(
        [](const std::string& text) { Common::UIPage::Instance()->Open<UIShareStandIn>(std::any(text)); });
  }
  GameManager::Ins();
  platform->Init([] { GameManager::Ins().GameMain(); });
}

namespace game {

void RegisterFlowComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<GameManager>();
  registry.Register<GameMain>();
  registry.Register<GamePaly>();
  registry.Register<GameBoot>();
  registry.Register<BackKey>();

  PlayerLinks::SetQuickBuy(
      [](int goodsId) { Common::UIPage::Instance()->Open<UIQuickBuy>(std::any(goodsId)); });
  DataLinks::SetTipBox(
      [](const std::string& text) { Common::UIPage::Instance()->Open<UITipBox>(std::any(text)); });
}

}  // namespace game
