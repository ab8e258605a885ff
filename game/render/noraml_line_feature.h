#pragma once
// The normal-line outline. The outlined objects (on the chosen layers, with shaders of two outputs) write
// their view normal, view distance and how strongly they take a line into the camera's second colour
// target "_CameraNormalsTexture" while the opaques draw (no second draw of the scene). Right after the
// opaques, one full-screen pass over that image blends the outline colour into the camera colour
// wherever the normal or the distance jumps, on the nearer side of the jump, so a line is "_Width"
// texels of the camera colour wide: one block of the pixel grid at the default width of 1, at every
// screen size. Water and effects drawn after it lie over the lines as over the ground. Threshold, width
// and layers come from the camera's volume settings (NoramlLineVolume).
//
//   renderer.AddFeature(std::make_shared<NoramlLineRenderFeature>());
//
// Without its shader "Shader Graphs/NormalOutline" the pass logs "Shader not found." once when it is made,
// then "noramlTexMaterial not created." every frame, and draws nothing.
//
// What the second target holds per texel (RGBA8): the view normal's x and y in red and green (n × 0.5 +
// 0.5; z follows), the view distance on a log scale from 0.3 to 100 in 14 bits (blue, then the low six
// bits of alpha), and in alpha's top two bits 0 where nothing outlined drew, else 1 + the line the surface
// takes (0 none, 1 light, 2 full). Opaque surfaces that take no line (grass) are left out of the edge
// test, so they show none and none runs round them. Surfaces drawn after every outlined one (food
// pictures, leaves) write nothing there and take the line of what lies under them. An opaque shader with
// one output that hides an outlined surface drawn after it leaves a hole that reads as open background.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_pipeline.h"
#include "engine/render/volume.h"

class NoramlLineVolume : public engine::VolumeComponent {
  SF_VOLUME_COMPONENT(NoramlLineVolume)
 public:
  NoramlLineVolume();
  engine::ClampedFloatParameter Edge{0.0f, 0.0f, 1.0f};  // outline threshold, to the shader as "_Edge"
  engine::FloatParameter Width{0.0f};  // outline size in texels of the camera colour (blocks), as "_Width"
  engine::LayerMaskParameter Layer{engine::LayerMask::Nothing()};  // the outlined layers
};

class NoramlLinePass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* renderTag = "NoramlOutline";
  static int normalsID();  // "_CameraNormalsTexture", the outlined objects' normals

  explicit NoramlLinePass(engine::RenderPassEvent event);

  std::shared_ptr<engine::Material> noramlLineMaterial;  // "Shader Graphs/NormalOutline"
  engine::ScriptableRenderer* currentTarget = nullptr;
  NoramlLineVolume* noramlLineVolume = nullptr;
  engine::FilteringSettings filterNoraml;

  void Setup(engine::ScriptableRenderer& renderer);
  // Whether this camera draws outlines this frame (then the opaques write the normals).
  bool Active(const engine::RenderingData& renderingData) const;
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) override;
};

class NoramlLineRenderFeature : public engine::ScriptableRendererFeature {
 public:
  std::unique_ptr<NoramlLinePass> noramlOutlinePass;
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;
};
