#pragma once
// A small scene for pipeline tests: an app, a render system on a given device, a camera at (0, 0, -5)
// looking down +z, and quads (one unit wide, facing the camera) with flat-colour materials.
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "tests/engine/render/render_test_util.h"

namespace sftest {

// "Forward" (UniversalForward) draws _Color; "Depth" (DepthOnly) draws black.
extern const char* const kSceneShader;

class SceneRig {
 public:
  explicit SceneRig(engine::RenderDevice& device);
  ~SceneRig();

  engine::App app{engine::AppOptions{.fixedDelta = 1.0 / 30}};
  engine::RenderSystem system;
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::Shader> shader;
  std::shared_ptr<engine::Mesh> quad;

  std::shared_ptr<engine::Material> ColorMaterial(const engine::Color& color, const std::string& name = "");
  // A quad at `position` scaled by `size`, on `layer`, drawn with `material`.
  engine::GameObject* Quad(const std::string& name, const engine::Vector3& position, float size,
                           std::shared_ptr<engine::Material> material, int layer = 0);
};

}  // namespace sftest
