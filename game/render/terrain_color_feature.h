#pragma once
// Terrain colour: right after the depth pre-passes the pass clears depth, draws the objects on the chosen
// layers (normally the terrain's) with their own forward shaders into the camera colour, and copies the
// camera colour into the temporary target "_TerrainColorTex", visible to every shader for the rest of
// the frame: how the ground looks from the camera, for props and grass to blend into. The layers come
// from the camera's volume settings (TerrainColorVolume).
//
//   renderer.AddFeature(std::make_shared<TerrainColorRenderFeature>());
//
// Without the shader "Shader Graphs/TerrainColor" the pass logs "Shader not found." once, when it is
// made, and can't draw (it has no pass tags); the copy still runs.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_pipeline.h"
#include "engine/render/volume.h"

class TerrainColorVolume : public engine::VolumeComponent {
  SF_VOLUME_COMPONENT(TerrainColorVolume)
 public:
  TerrainColorVolume();
  engine::LayerMaskParameter Layer{engine::LayerMask::Nothing()};
};

class TerrainColorPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* renderTag = "TerrainColor";
  static int terrainColorID();  // "_TerrainColorTex"

  explicit TerrainColorPass(engine::RenderPassEvent event);

  std::vector<std::string> shaderTag;
  engine::ScriptableRenderer* currentTarget = nullptr;
  TerrainColorVolume* terrainColorVolume = nullptr;
  engine::FilteringSettings filter;

  void Setup(engine::ScriptableRenderer& renderer);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) override;
  void FrameCleanup(engine::CommandBuffer& cmd) override;
};

class TerrainColorRenderFeature : public engine::ScriptableRendererFeature {
 public:
  std::unique_ptr<TerrainColorPass> colorPass;
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;
};
