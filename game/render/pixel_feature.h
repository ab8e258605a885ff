#pragma once
// Pixelation: the camera draws its whole 3D view at the pixel grid's resolution, one texel per square
// block, and the final copy onto the screen scales it up through the pixel shader with nearest sampling,
// so every block shows one colour. The block's side is the camera's volume setting PixelVolume.PixelExt
// ("_PixelExt": pixels on the 1080 x 1920 reference screen), scaled with the viewport's shorter side
// against the reference's, rounded to whole pixels and at least 1 (BlockSize); blocks start at the
// viewport's bottom-left corner, and those at the top and right edges are cut short.
//
//   renderer.AddFeature(std::make_shared<PixelRenderFeature>());
//
// Without the shader "Shader Graphs/Pixel" the pass logs "Pixel Shader Not Found" once, when it is made,
// and leaves the picture at full resolution.
#include <memory>

#include "engine/render/render_pipeline.h"
#include "engine/render/volume.h"

class PixelVolume : public engine::VolumeComponent {
  SF_VOLUME_COMPONENT(PixelVolume)
 public:
  PixelVolume();
  engine::ClampedFloatParameter PixelExt{10.0f, 1.0f, 100.0f};
};

// Shapes the camera for the grid: its colour target's size and the final copy.
class PixelPass {
 public:
  static constexpr const char* renderTag = "Pixel";
  static constexpr float kReferenceSide = 1080.0f;  // the reference screen's shorter side

  // The block's side in pixels on a viewport of that size.
  static int BlockSize(float pixelExt, int width, int height);

  PixelPass();

  std::shared_ptr<engine::Material> material;  // "Shader Graphs/Pixel"
  engine::ScriptableRenderer* currentTarget = nullptr;
  PixelVolume* pixelVolume = nullptr;

  void Setup(engine::ScriptableRenderer& renderer);
  // Sets the camera's block size and final copy, when the camera is post-processed.
  void Configure(engine::RenderingData& renderingData);
};

class PixelRenderFeature : public engine::ScriptableRendererFeature {
 public:
  std::unique_ptr<PixelPass> pixelPass;
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;
};
