#pragma once
// Helpers for the look tests: the game's shipped shaders, materials and generated models read straight
// from the source and build folders, and a headless device per graphics API (GL 3.3 core, GL ES 3.0).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_test_util.h"

namespace sftest {

// Parses every assets/BundleRes/Shader/*.shader and registers it by name; the count registered.
int RegisterGameShaders();
// One shipped shader file (by file name, "food.shader"); null with a test failure when it does not parse.
std::shared_ptr<engine::Shader> LoadGameShader(const std::string& fileName);
// A shipped material file (by file name, "food.mat"), with its shader found in the registry and its
// textures read from the generated or source content.
std::shared_ptr<engine::Material> LoadGameMaterial(const std::string& fileName);
// A generated model (build/<preset>/generated/BundleRes/Model/<fileName>); null when missing.
std::shared_ptr<engine::Mesh> LoadGeneratedModel(const std::string& fileName);
// A texture by resource path ("BundleRes/Texture/food_atlas.png"), generated content first.
std::shared_ptr<engine::Texture> LoadContentTexture(const std::string& resourcePath);

// The render tests' GPU fixture (a shared headless device per API, see render_test_util.h) that also
// forgets the shaders a test registered.
class LookGpuTest : public GpuTest {
 protected:
  void TearDown() override;
};
#define SF_INSTANTIATE_LOOK_GPU_TEST(Suite) SF_INSTANTIATE_GPU_TEST(Suite)

// A small scene over a device: an app on a fixed clock, a render system with the given features, and a
// main camera at `cameraPosition` looking down +z (orthographic, 5 units tall, unless changed).
class LookRig {
 public:
  explicit LookRig(engine::RenderDevice& device,
                   std::vector<std::shared_ptr<engine::ScriptableRendererFeature>> features = {},
                   engine::AppOptions options = {.fixedDelta = 1.0 / 30});
  ~LookRig();
  engine::App app;
  engine::RenderSystem system;
  engine::Camera* camera = nullptr;
};

// This frame's plain (not instanced) mesh draws.
std::vector<engine::DrawRecord> MeshDrawsOnly(const engine::RenderDevice& device);

// A null device of the given size, recording draws.
std::unique_ptr<engine::RenderDevice> MakeNullDevice(int width = 64, int height = 64);

}  // namespace sftest
