// The outline pass: the normals come from the opaques' second output; one blend over the camera colour.
#include "game/render/noraml_line_feature.h"

#include "engine/platform/log.h"

NoramlLineVolume::NoramlLineVolume() {
  AddParameter("Edge", Edge);
  AddParameter("Width", Width);
  AddParameter("Layer", Layer);
}

int NoramlLinePass::normalsID() {
  static const int id = engine::PropertyToID("_CameraNormalsTexture");
  return id;
}

NoramlLinePass::NoramlLinePass(engine::RenderPassEvent event) {
  renderPassEvent = event;
  passName = renderTag;
  auto outline = engine::Shader::Find("Shader Graphs/NormalOutline");
  if (!outline) {
    engine::Log::Error("Shader not found.");
    return;
  }
  noramlLineMaterial = std::make_shared<engine::Material>(outline);
}

void NoramlLinePass::Setup(engine::ScriptableRenderer& renderer) {
  currentTarget = &renderer;
  if (!noramlLineVolume)
    noramlLineVolume = engine::VolumeManager::Ins().stack().GetComponent<NoramlLineVolume>();
  filterNoraml = {};
  filterNoraml.renderQueueRange = {1000, 3500};
  filterNoraml.layerMask = noramlLineVolume ? noramlLineVolume->Layer.value : engine::LayerMask::Nothing();
  filterNoraml.renderingLayerMask = 0xffffffffu;
}

bool NoramlLinePass::Active(const engine::RenderingData& renderingData) const {
  return noramlLineMaterial && noramlLineVolume && renderingData.cameraData.postProcessEnabled &&
         noramlLineVolume->Width.value > 0;
}

void NoramlLinePass::Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) {
  if (!noramlLineMaterial) {
    engine::Log::Error("noramlTexMaterial not created.");
    return;
  }
  if (!Active(renderingData)) return;
  engine::CommandBuffer* cmd = engine::CommandBufferPool::Get(renderTag);
  noramlLineMaterial->SetFloat("_Edge", noramlLineVolume->Edge.value);
  noramlLineMaterial->SetFloat("_Width", noramlLineVolume->Width.value);
  // The shader blends the line colour over the camera colour by the line's strength.
  cmd->Blit(normalsID(), currentTarget->cameraColorTarget(), noramlLineMaterial.get(), 0);
  context.ExecuteCommandBuffer(*cmd);
  engine::CommandBufferPool::Release(cmd);
}

void NoramlLineRenderFeature::Create() {
  noramlOutlinePass = std::make_unique<NoramlLinePass>(engine::RenderPassEvent::AfterRenderingOpaques);
}

void NoramlLineRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                              engine::RenderingData& renderingData) {
  noramlOutlinePass->Setup(renderer);
  if (noramlOutlinePass->Active(renderingData)) {
    engine::SecondColorTarget& normals = renderingData.cameraData.secondColor;
    normals.id = NoramlLinePass::normalsID();
    normals.clearColor = {0, 0, 0, 0};
    normals.filter = noramlOutlinePass->filterNoraml;
  }
  renderer.EnqueuePass(noramlOutlinePass.get());
}
