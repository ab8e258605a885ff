#include "app/game_setup.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/assets/asset.h"
#include "engine/assets/asset_kinds.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "game/content/assets_manager.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/flow/game_boot.h"
#include "game/player/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/screens/screens_setup.h"
#include "game/world/custom_terrain.h"
#include "game/world/field_components.h"
#include "game/world/game_main_player_effect.h"
#include "game/world/player_move.h"
#include "game/world/rival_brain.h"

namespace app {

namespace {

void RegisterAssetKinds() {
  engine::RegisterPrefabAssetKind();
  engine::RegisterAudioAssetKind();
  // Baked data (the terrain's height map) travels as raw bytes.
  if (!engine::AssetKinds::Has(".bin"))
    engine::AssetKinds::Register(".bin", [](const std::string& path, std::string_view bytes, std::string&) {
      return std::make_shared<engine::TextAsset>(path, std::string(bytes));
    });
}

void RegisterComponents() {
  engine::RegisterPhysicsComponents();
  RegisterCustomTerrain();
  engine::ComponentRegistry::Global().Register<Common::AudioManager>();
  game::RegisterFlowComponents();
  game::RegisterWorldMotionComponents();
  game::RegisterParadeComponents();
  game::RegisterWorldFieldComponents();
  game::RegisterRivalComponents();
  game::RegisterScreenComponents();
}

// A mesh collider that its scene document left without triangles collides with the mesh its object draws,
// so the terrain's surface lives only in its model file. It runs once the scene is built, before anything of
// it starts (the terrain's height map falls back to the collider when it has to bake).
void FillMeshCollidersFromRenderMeshes(engine::Scene& scene) {
  scene.ForEachObject([](engine::GameObject* object) {
    auto* collider = object->GetComponent<engine::MeshCollider>();
    if (!collider || collider->mesh()) return;
    auto* filter = object->GetComponent<engine::MeshFilter>();
    const engine::Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
    if (!mesh) {
      engine::Log::Error(engine::Cat("scene \"", object->scene() ? object->scene()->name() : std::string(),
                                     "\": the mesh collider of \"", object->name(),
                                     "\" has no triangles and no drawn mesh to take them from"));
      return;
    }
    std::vector<uint32_t> triangles;
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
      const auto& part = mesh->GetTriangles(sub);
      triangles.insert(triangles.end(), part.begin(), part.end());
    }
    collider->SetTriangles(mesh->vertices(), triangles);
  });
}

// The terrain's pre-baked height map comes from the bundles like every other asset.
void ConnectTerrain() {
  CustomTerrain::SetAssetReader([](const std::string& path) -> std::optional<std::vector<uint8_t>> {
    auto asset = Common::AssetsManager::Load<engine::TextAsset>(path);
    if (!asset) return std::nullopt;
    auto bytes = asset->bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  });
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
  // A window the player turned away from pauses the game.
  engine::Input::AddFocusObserver([](bool focused) {
    if (GameManager::Exists()) GameManager::Ins().OnFocusChanged(focused);
  });

  engine::AudioDevice::Open();  // falls back to a silent device when there is no sound card
  app.AddHook(engine::FramePhase::EndOfFrame, engine::HookOrder::kAudio,
              [] { engine::AudioDevice::Ins().Update(engine::Time::unscaledDeltaTime()); });

  // Short of memory, the phone may end the program: give back what the bundles can give again.
  app.AddNoticeHook([](engine::PlatformNotice notice) {
    if (notice != engine::PlatformNotice::LowMemory) return;
    int closed = Common::AssetsManager::ReleaseUnused();
    engine::Log::Warning(
        engine::Cat("low memory: ", closed, " bundles closed and the assets nobody holds let go"));
  });

  ConnectTables();
  ConnectTerrain();
  app.scenes().AddSceneLoadedListener(FillMeshCollidersFromRenderMeshes);

  // Newest first at teardown: the tables and bundles go before the mixer (opened above) closes.
  app.OnTeardown([] {
    CustomTerrain::SetAssetReader(nullptr);
    Common::ConfigManager::Dispose();
    Common::AssetsManager::Reset();
  });
}

}  // namespace app
