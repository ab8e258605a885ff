// The game's feature list and its volume components.
#include "game/render/game_render_features.h"

#include "engine/scene/registry.h"
#include "game/render/noraml_line_feature.h"
#include "game/render/pixel_feature.h"
#include "game/render/render_test_showcase.h"
#include "game/render/terrain_color_feature.h"
#include "game/world/grass.h"
#include "game/world/instance_render.h"
#include "game/world/render_image.h"
#include "game/world/tree.h"

void RegisterGameVolumeComponents() {
  auto& registry = engine::VolumeComponentRegistry::Global();
  registry.Register<NoramlLineVolume>();
  registry.Register<PixelVolume>();
  registry.Register<TerrainColorVolume>();
}

std::vector<std::shared_ptr<engine::ScriptableRendererFeature>> GameRenderFeatures() {
  // Taking the feature list registers the volume types too, so InstallGameLook has no call of its
  // own for them.
  RegisterGameVolumeComponents();
  auto outline = std::make_shared<NoramlLineRenderFeature>();
  outline->name = "NoramlLine";
  auto terrain = std::make_shared<TerrainColorRenderFeature>();
  terrain->name = "TerrainColor";
  auto pixel = std::make_shared<PixelRenderFeature>();
  pixel->name = "Pixel";
  // The outline and terrain passes share one render pass event, so their order in this list
  // decides which goes first; the pixel pass has a later event of its own. Until Create runs, the
  // features hold no pass.
  return {outline, terrain, pixel};
}

void RegisterLookComponents() {
  RegisterInstanceRenderComponents();
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<Grass>();
  registry.Register<Tree>();
  registry.Register<RenderImage>();
  registry.Register<RenderTestShowcase>();
}

// The shaders must be registered by now, because the passes look them up by name when they are
// made and don't try again later.
void InstallGameLook(engine::RenderSystem& render) {
  RegisterLookComponents();
  for (auto& feature : GameRenderFeatures())
    render.renderer().AddFeature(feature);
}
