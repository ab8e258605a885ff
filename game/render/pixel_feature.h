#pragma once
// Pixelation: just before post-processing the camera colour goes through the pixelation shader into the
// temporary target "_PixelTex" and is copied back, giving the picture square blocks of one colour whose
// size follows the camera's volume setting PixelVolume.PixelExt ("_PixelExt": pixels on the 1080 x 1920
// reference screen, scaled by the shader with the output's shorter side).
//
//   renderer.AddFeature(std::make_shared<PixelRenderFeature>());
//
// Without the shader "Shader Graphs/Pixel" the pass logs "Pixel Shader Not Found" once, when it is made,
// and leaves the picture as it is.
#include <memory>

#include "engine/render/render_pipeline.h"
#include "engine/render/volume.h"

class PixelVolume : public engine::VolumeComponent {
  SF_VOLUME_COMPONENT(PixelVolume)
 public:
  PixelVolume();
  engine::ClampedFloatParameter PixelExt{10.0f, 1.0f, 100.0f};
};

class PixelPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* renderTag = "Pixel";
  static int pixelTexID();  // "_PixelTex"

  explicit PixelPass(engine::RenderPassEvent event);

  std::shared_ptr<engine::Material> material;  // "Shader Graphs/Pixel"
  engine::ScriptableRenderer* currentTarget = nullptr;
  PixelVolume* pixelVolume = nullptr;

  void Setup(engine::ScriptableRenderer& renderer);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) override;
  void FrameCleanup(engine::CommandBuffer& cmd) override;
};

class PixelRenderFeature : public engine::ScriptableRendererFeature {
 public:
  std::unique_ptr<PixelPass> pixelPass;
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;
};
