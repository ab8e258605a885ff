#pragma once
// Terrain colour: how the ground looks, for props, grass and water to blend into. The pass draws the
// objects on the chosen layers (normally the terrain's) with their own forward shaders, from straight
// above, into a texture of its own that covers their extent in x and z ("_TerrainColorTex", alpha 0 where
// no ground is), and publishes it to every shader with "_TerrainColorRect" (x and z of the covered
// rectangle's corner, 1 / its width, 1 / its depth), so a shader finds the ground under any world point.
// The ground only changes when the terrain does: the texture is drawn again only when the chosen objects,
// their meshes, materials or placement, or the scene's light change, and kept for the frames in between.
// The layers come from the camera's volume settings (TerrainColorVolume).
//
//   renderer.AddFeature(std::make_shared<TerrainColorRenderFeature>());
//
// Without the shader "Shader Graphs/TerrainColor" the pass logs "Shader not found." once, when it is
// made, and can't draw (it has no pass tags).
#include <cstdint>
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
  static constexpr float kTexelsPerUnit = 16.0f;  // of the ground; the texture is at most kMaxSize a side
  static constexpr int kMaxSize = 1024;
  static int terrainColorID();      // "_TerrainColorTex"
  static int terrainColorRectID();  // "_TerrainColorRect"

  explicit TerrainColorPass(engine::RenderPassEvent event);
  ~TerrainColorPass() override;

  std::vector<std::string> shaderTag;
  engine::ScriptableRenderer* currentTarget = nullptr;
  TerrainColorVolume* terrainColorVolume = nullptr;
  engine::FilteringSettings filter;
  std::shared_ptr<engine::RenderTexture> capture;  // the ground from above, while there is ground

  void Setup(engine::ScriptableRenderer& renderer);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) override;
  // Drops the texture and its globals (the next frame with ground draws it again).
  void Release();
  // How many times the ground was drawn.
  int captures() const { return captures_; }

 private:
  void Capture(engine::ScriptableRenderContext& context, const engine::Vector3& low,
               const engine::Vector3& high);
  uint64_t signature_ = 0;
  int captures_ = 0;
};

class TerrainColorRenderFeature : public engine::ScriptableRendererFeature {
 public:
  std::unique_ptr<TerrainColorPass> colorPass;
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;
};
