// The pixelation pass: camera colour → "_PixelTex" through the pixel shader → back onto the camera colour.
#include "game/render/pixel_feature.h"

#include "engine/platform/log.h"

PixelVolume::PixelVolume() {
  AddParameter("PixelExt", PixelExt);
}

int PixelPass::pixelTexID() {
  static const int id = engine::PropertyToID("_PixelTex");
  return id;
}

// A missing shader leaves material null, which Execute tests each time; the picture then passes
// through untouched.
PixelPass::PixelPass(engine::RenderPassEvent event) {
  renderPassEvent = event;
  auto shader = engine::Shader::Find("Shader Graphs/Pixel");
  if (!shader) {
    engine::Log::Error("Pixel Shader Not Found");
    return;
  }
  material = std::make_shared<engine::Material>(shader);
}

void PixelPass::Setup(engine::ScriptableRenderer& renderer) {
  currentTarget = &renderer;
  // The lookup is repeated until it succeeds, then the pointer is reused. The setting itself is
  // read in Execute, so a changed PixelExt shows in the next frame drawn.
  if (!pixelVolume) pixelVolume = engine::VolumeManager::Instance().stack().GetComponent<PixelVolume>();
}

void PixelPass::Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) {
  if (!material || !renderingData.cameraData.postProcessEnabled || !pixelVolume) return;
  engine::CommandBuffer* cmd = engine::CommandBufferPool::Get(renderTag);
  material->SetFloat("_PixelExt", pixelVolume->PixelExt.value);
  cmd->GetTemporaryRT(pixelTexID(), renderingData.cameraData.cameraTargetDescriptor);
  // The effect needs two blits because the camera colour can't be source and destination at once.
  // The material is applied on the way out; the way back is a plain copy, so the blocks aren't
  // processed twice.
  cmd->Blit(currentTarget->cameraColorTarget(), pixelTexID(), material.get(), 0);
  cmd->Blit(pixelTexID(), currentTarget->cameraColorTarget());
  context.ExecuteCommandBuffer(*cmd);
  engine::CommandBufferPool::Release(cmd);
}

void PixelPass::FrameCleanup(engine::CommandBuffer& cmd) {
  cmd.ReleaseTemporaryRT(pixelTexID());
}

void PixelRenderFeature::Create() {
  pixelPass = std::make_unique<PixelPass>(engine::RenderPassEvent::BeforeRenderingPostProcessing);
}

void PixelRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) {
  // Setup stores the renderer whose colour target Execute reads and writes, so it comes before the
  // enqueue.
  pixelPass->Setup(renderer);
  renderer.EnqueuePass(pixelPass.get());
}
