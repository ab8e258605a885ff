#pragma once
// The normal-line outline: early in each camera's frame the objects on the chosen layers are drawn with
// the normals shader, an edge pass turns that image into the screen-sized outline texture
// "_NormalLineTex" (visible to every shader for the rest of the frame), and the camera colour is then
// overwritten with a fresh target ("TempClear") so the normals don't stay on screen. Threshold, width
// and layers come from the camera's volume settings (NoramlLineVolume).
//
//   renderer.AddFeature(std::make_shared<NoramlLineRenderFeature>());
//
// Without either of its shaders the pass logs "Shader not found." once when it is made, then
// "noramlTexMaterial not created." every frame, and draws nothing.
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
  engine::FloatParameter Width{0.0f};                    // outline size in pixels, as "_Width"
  engine::LayerMaskParameter Layer{engine::LayerMask::Nothing()};  // the outlined layers
};

class NoramlLinePass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* renderTag = "NoramlOutline";
  static int normalLineID();  // "_NormalLineTex"
  static int tempClear();     // "TempClear"

  explicit NoramlLinePass(engine::RenderPassEvent event);

  std::vector<std::string> shaderTag;
  std::shared_ptr<engine::Material> noramlTexMaterial;   // "Shader Graphs/NormalTex"
  std::shared_ptr<engine::Material> noramlLineMaterial;  // "Shader Graphs/NormalOutline"
  engine::ScriptableRenderer* currentTarget = nullptr;
  NoramlLineVolume* noramlLineVolume = nullptr;
  engine::FilteringSettings filterNoraml;

  void Setup(engine::ScriptableRenderer& renderer);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) override;
  void FrameCleanup(engine::CommandBuffer& cmd) override;
};

class NoramlLineRenderFeature : public engine::ScriptableRendererFeature {
 public:
  std::unique_ptr<NoramlLinePass> noramlOutlinePass;
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;
};
