#include "app/game_setup.h"

#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/assets/asset.h"
#include "engine/assets/asset_kinds.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "game/content/assets_manager.h"
#include "game/content/game_boot.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/services/audio_manager.h"
#include "game/world/custom_terrain.h"
#include "game/world/field_components.h"
#include "game/world/game_main_player_effect.h"
#include "game/world/player_move.h"

namespace app {

namespace {

void RegisterAssetKinds() {
  engine::RegisterPrefabAssetKind();
  engine::RegisterAudioAssetKind();
}

void RegisterComponents() {
  engine::RegisterPhysicsComponents();
  RegisterCustomTerrain();
  engine::ComponentRegistry::Global().Register<Common::AudioManager>();
  game::RegisterFlowComponents();
  game::RegisterWorldMotionComponents();
  game::RegisterParadeComponents();
  game::RegisterWorldFieldComponents();
}

// Tables are text assets of the bundles.
void ConnectTables() {
  Common::ConfigManager::Instance().SetTextSource([](const std::string& path) -> std::optional<std::string> {
    auto text = Common::AssetsManager::Load<engine::TextAsset>(path);
    if (!text) return std::nullopt;
    return std::string(text->text());
  });
  const auto* foods = Common::ConfigManager::Instance().GetConfigAll<Common::Config_Food>();
  engine::Log::Debug(engine::Cat("tables: Config_Food has ", foods ? foods->size() : 0, " rows"));
}

}  // namespace

void SetUpGame(engine::App& app, const GameSetupOptions& options) {
  RegisterAssetKinds();
  RegisterComponents();
  engine::Input::Install(app);
  if (options.window) engine::Input::SetPlatformPolling(true);

  engine::AudioDevice::Open();  // falls back to a silent device when there is no sound card
  app.AddHook(engine::FramePhase::EndOfFrame,
              [] { engine::AudioDevice::Get().Update(engine::Time::unscaledDeltaTime()); });

  ConnectTables();

  // Newest first at teardown: the tables and bundles go before the mixer closes.
  app.OnTeardown([] { engine::AudioDevice::Close(); });
  app.OnTeardown([] {
    Common::ConfigManager::Dispose();
    Common::AssetsManager::Reset();
  });
}

}  // namespace app
