// The terrain colour pass: depth cleared, the chosen layers drawn forward, the camera colour copied into
// "_TerrainColorTex".
#include "game/render/terrain_color_feature.h"

#include "engine/platform/log.h"

TerrainColorVolume::TerrainColorVolume() {
  AddParameter("Layer", Layer);
}

int TerrainColorPass::terrainColorID() {
  static const int id = engine::PropertyToID("_TerrainColorTex");
  return id;
}

// The shader is looked up merely to see whether it exists; no material is made from it, as the
// objects are drawn with their own. When it is missing, shaderTag stays empty, and that is what
// Execute tests before drawing.
TerrainColorPass::TerrainColorPass(engine::RenderPassEvent event) {
  renderPassEvent = event;
  // Depth only: the colour the earlier passes left stays under the ground.
  ConfigureClear(engine::ClearFlag::Depth, engine::Color{0, 0, 0, 0});
  if (!engine::Shader::Find("Shader Graphs/TerrainColor")) {
    engine::Log::Error("Shader not found.");
    return;
  }
  shaderTag = {"UniversalForwardOnly", "SRPDefaultUnlit", "LightweightForward", "UniversalForward"};
}

void TerrainColorPass::Setup(engine::ScriptableRenderer& renderer) {
  currentTarget = &renderer;
  if (!terrainColorVolume)
    terrainColorVolume = engine::VolumeManager::Instance().stack().GetComponent<TerrainColorVolume>();
  // Starting from a fresh filter on each call lets a changed Layer value take effect. Without a
  // volume component the mask selects no layer, and Execute returns early as well.
  filter = {};
  filter.renderQueueRange = engine::RenderQueueRange::all();
  filter.layerMask = terrainColorVolume ? terrainColorVolume->Layer.value : engine::LayerMask::Nothing();
  filter.renderingLayerMask = 0xffffffffu;
}

void TerrainColorPass::Execute(engine::ScriptableRenderContext& context,
                               engine::RenderingData& renderingData) {
  // Returning here skips the copy too, so "_TerrainColorTex" isn't filled for a camera without
  // post-processing.
  if (!renderingData.cameraData.postProcessEnabled || !terrainColorVolume) return;
  engine::CommandBuffer* cmd = engine::CommandBufferPool::Get(renderTag);
  if (!shaderTag.empty())
    context.DrawRenderers(
        renderingData.cullResults,
        CreateDrawingSettings(shaderTag, renderingData, renderingData.cameraData.defaultOpaqueSortFlags),
        filter);
  cmd->GetTemporaryRT(terrainColorID(), renderingData.cameraData.cameraTargetDescriptor);
  // The copy is submitted after the draw, so it holds the ground over whatever colour was there
  // before. The camera colour itself isn't restored: the drawn ground stays in it.
  cmd->Blit(currentTarget->cameraColorTarget(), terrainColorID());
  context.ExecuteCommandBuffer(*cmd);
  engine::CommandBufferPool::Release(cmd);
}

// Releasing the texture here keeps it available to the passes that run after Execute in the same
// frame.
void TerrainColorPass::FrameCleanup(engine::CommandBuffer& cmd) {
  cmd.ReleaseTemporaryRT(terrainColorID());
}

void TerrainColorRenderFeature::Create() {
  // This is the outline pass's event too; the terrain pass follows it because its feature is added
  // later.
  colorPass = std::make_unique<TerrainColorPass>(engine::RenderPassEvent::AfterRenderingPrePasses);
}

void TerrainColorRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                                engine::RenderingData&) {
  colorPass->Setup(renderer);
  renderer.EnqueuePass(colorPass.get());
}
