// The outline pass: normals of the outlined layers, edge detection into "_NormalLineTex", then a fresh
// camera colour.
#include "game/render/noraml_line_feature.h"

#include "engine/platform/log.h"

NoramlLineVolume::NoramlLineVolume() {
  AddParameter("Edge", Edge);
  AddParameter("Width", Width);
  AddParameter("Layer", Layer);
}

int NoramlLinePass::normalLineID() {
  static const int id = engine::PropertyToID("_NormalLineTex");
  return id;
}

int NoramlLinePass::tempClear() {
  static const int id = engine::PropertyToID("TempClear");
  return id;
}

// With either shader missing the constructor returns before making a material, so the two
// materials are both set or both null. Execute relies on this: it tests noramlTexMaterial and then
// uses noramlLineMaterial as well.
NoramlLinePass::NoramlLinePass(engine::RenderPassEvent event) {
  renderPassEvent = event;
  auto normals = engine::Shader::Find("Shader Graphs/NormalTex");
  auto outline = engine::Shader::Find("Shader Graphs/NormalOutline");
  if (!normals || !outline) {
    engine::Log::Error("Shader not found.");
    return;
  }
  noramlTexMaterial = std::make_shared<engine::Material>(normals);
  noramlLineMaterial = std::make_shared<engine::Material>(outline);
  shaderTag = {"DepthOnly"};
}

// Runs each time the feature adds its pass, before the pass is enqueued. The volume component is
// looked up until it is found and the pointer then kept, while the filter is rebuilt on each call
// so that a changed Layer value takes effect.
void NoramlLinePass::Setup(engine::ScriptableRenderer& renderer) {
  currentTarget = &renderer;
  if (!noramlLineVolume)
    noramlLineVolume = engine::VolumeManager::Instance().stack().GetComponent<NoramlLineVolume>();
  filterNoraml = {};
  filterNoraml.renderQueueRange = {1000, 3500};
  filterNoraml.layerMask = noramlLineVolume ? noramlLineVolume->Layer.value : engine::LayerMask::Nothing();
  filterNoraml.renderingLayerMask = 0xffffffffu;
}

void NoramlLinePass::Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) {
  if (!noramlTexMaterial) {
    engine::Log::Error("noramlTexMaterial not created.");
    return;
  }
  // Both tests come before the command buffer is taken from the pool, so an early return leaves
  // nothing to release.
  if (!renderingData.cameraData.postProcessEnabled || !noramlLineVolume) return;
  engine::CommandBuffer* cmd = engine::CommandBufferPool::Get(renderTag);

  // The outlined objects' normals into the camera colour and depth.
  engine::DrawingSettings drawing =
      CreateDrawingSettings(shaderTag, renderingData, renderingData.cameraData.defaultOpaqueSortFlags);
  drawing.overrideMaterial = noramlTexMaterial.get();
  drawing.overrideMaterialPassIndex = 0;
  // The draw goes to the context directly, while the blits below are recorded in cmd and submitted
  // afterwards. That order puts the normals into the camera colour before the edge blit reads
  // them.
  context.DrawRenderers(renderingData.cullResults, drawing, filterNoraml);

  noramlLineMaterial->SetFloat("_Edge", noramlLineVolume->Edge.value);
  noramlLineMaterial->SetFloat("_Width", noramlLineVolume->Width.value);
  const engine::RenderTextureDescriptor descriptor = renderingData.cameraData.cameraTargetDescriptor;
  cmd->GetTemporaryRT(normalLineID(), descriptor);
  // This has to precede the blit from TempClear, which overwrites the normals that the edge shader
  // takes as its source.
  cmd->Blit(currentTarget->cameraColorTarget(), normalLineID(), noramlLineMaterial.get(), 0);
  // A fresh target over the camera colour takes the normals off the screen.
  cmd->GetTemporaryRT(tempClear(), descriptor);
  cmd->Blit(tempClear(), currentTarget->cameraColorTarget());

  context.ExecuteCommandBuffer(*cmd);
  engine::CommandBufferPool::Release(cmd);
}

// The targets are released here and not at the end of Execute, so that later passes of the frame
// can still sample the outline texture.
void NoramlLinePass::FrameCleanup(engine::CommandBuffer& cmd) {
  cmd.ReleaseTemporaryRT(normalLineID());
  cmd.ReleaseTemporaryRT(tempClear());
}

void NoramlLineRenderFeature::Create() {
  noramlOutlinePass = std::make_unique<NoramlLinePass>(engine::RenderPassEvent::AfterRenderingPrePasses);
}

void NoramlLineRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) {
  noramlOutlinePass->Setup(renderer);
  // The renderer gets a raw pointer and the feature keeps ownership, so the feature must outlive
  // the frame. Create must have run before, since the pass is used without a null test.
  renderer.EnqueuePass(noramlOutlinePass.get());
}
