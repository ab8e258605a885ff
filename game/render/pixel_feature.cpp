// The pixel grid: the camera colour at one texel per block, scaled up by the final copy.
#include "game/render/pixel_feature.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"

PixelVolume::PixelVolume() {
  AddParameter("PixelExt", PixelExt);
}

int PixelPass::BlockSize(float pixelExt, int width, int height) {
  const float scale = float(std::min(width, height)) / kReferenceSide;
  return std::max(int(std::floor(pixelExt * scale + 0.5f)), 1);
}

PixelPass::PixelPass() {
  auto shader = engine::Shader::Find("Shader Graphs/Pixel");
  if (!shader) {
    engine::Log::Error("Pixel Shader Not Found");
    return;
  }
  material = std::make_shared<engine::Material>(shader);
}

void PixelPass::Setup(engine::ScriptableRenderer& renderer) {
  currentTarget = &renderer;
  if (!pixelVolume) pixelVolume = engine::VolumeManager::Ins().stack().GetComponent<PixelVolume>();
}

void PixelPass::Configure(engine::RenderingData& renderingData) {
  engine::CameraData& camera = renderingData.cameraData;
  if (!material || !camera.postProcessEnabled || !pixelVolume) return;
  const int block = BlockSize(pixelVolume->PixelExt.value, camera.pixelRect.width, camera.pixelRect.height);
  material->SetFloat("_PixelExt", pixelVolume->PixelExt.value);
  material->SetFloat("_PixelBlock", float(block));
  camera.blockSize = block;
  camera.finalBlitMaterial = material.get();
  camera.finalBlitPass = 0;
}

void PixelRenderFeature::Create() {
  pixelPass = std::make_unique<PixelPass>();
}

void PixelRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                         engine::RenderingData& renderingData) {
  pixelPass->Setup(renderer);
  pixelPass->Configure(renderingData);
}
