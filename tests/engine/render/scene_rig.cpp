// The pipeline tests' scene.
#include "tests/engine/render/scene_rig.h"

namespace sftest {

// Builds the small scene that the pipeline tests draw: an app with an attached render system, a
// tagged main camera, and quads sharing one mesh and one shader. The constructor makes the shader
// and the mesh first used by ColorMaterial and Quad, so both helpers work as soon as the rig
// exists. The shader has separate passes for depth and colour, so a record or pixel can be traced
// to the pass that made it.
const char* const kSceneShader = R"(Shader "Test/Scene"
Property _Color color 1 1 1 1
Pass "Depth" LightMode=DepthOnly
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); }
Pass "Forward" LightMode=UniversalForward
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
)";

SceneRig::SceneRig(engine::RenderDevice& device) : system(device) {
  system.AttachTo(app);
  shader = MustParse(kSceneShader);
  // Exactly one unit wide, so the size given to Quad is also the quad's width in the world.
  quad = ClipQuad(-0.5f, -0.5f, 0.5f, 0.5f);
  engine::GameObject* object = engine::GameObject::Create("Main Camera");
  object->SetTag("MainCamera");
  object->transform().SetPosition({0, 0, -5});
  camera = object->AddComponent<engine::Camera>();
  camera->backgroundColor = engine::Color(0, 0, 1, 1);
  device.SetDrawRecording(true);
}

SceneRig::~SceneRig() {
  // Shader globals are static and outlive the rig, so values set during one test would otherwise
  // reach the next.
  engine::Shader::ClearGlobals();
}

std::shared_ptr<engine::Material> SceneRig::ColorMaterial(const engine::Color& color,
                                                          const std::string& name) {
  auto material = std::make_shared<engine::Material>(shader);
  material->SetColor("_Color", color);
  if (!name.empty()) material->name = name;
  return material;
}

engine::GameObject* SceneRig::Quad(const std::string& name, const engine::Vector3& position, float size,
                                   std::shared_ptr<engine::Material> material, int layer) {
  engine::GameObject* object = engine::GameObject::Create(name);
  object->SetLayer(layer);
  object->transform().SetPosition(position);
  object->transform().SetLocalScale({size, size, size});
  object->AddComponent<engine::MeshFilter>()->sharedMesh = quad;
  // Set as the shared material, so several quads given the same pointer really use one material
  // object.
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
  return object;
}

}  // namespace sftest
