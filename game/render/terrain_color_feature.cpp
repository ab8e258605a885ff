// The terrain colour pass: the chosen layers drawn from above into "_TerrainColorTex" when they change.
#include "game/render/terrain_color_feature.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/log.h"
#include "engine/scene/game_object.h"

namespace {

// FNV-1a over the bytes of what the picture of the ground depends on.
struct Signature {
  uint64_t value = 1469598103934665603ull;
  template <class T>
  void Add(const T& data) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &data, sizeof(T));
    for (unsigned char b : bytes)
      value = (value ^ b) * 1099511628211ull;
  }
};

}  // namespace

TerrainColorVolume::TerrainColorVolume() {
  AddParameter("Layer", Layer);
}

int TerrainColorPass::terrainColorID() {
  static const int id = engine::PropertyToID("_TerrainColorTex");
  return id;
}

int TerrainColorPass::terrainColorRectID() {
  static const int id = engine::PropertyToID("_TerrainColorRect");
  return id;
}

TerrainColorPass::TerrainColorPass(engine::RenderPassEvent event) {
  renderPassEvent = event;
  passName = renderTag;
  if (!engine::Shader::Find("Shader Graphs/TerrainColor")) {
    engine::Log::Error("Shader not found.");
    return;
  }
  shaderTag = {"UniversalForwardOnly", "SRPDefaultUnlit", "LightweightForward", "UniversalForward"};
}

TerrainColorPass::~TerrainColorPass() {
  Release();
}

void TerrainColorPass::Setup(engine::ScriptableRenderer& renderer) {
  currentTarget = &renderer;
  if (!terrainColorVolume)
    terrainColorVolume = engine::VolumeManager::Ins().stack().GetComponent<TerrainColorVolume>();
  filter = {};
  filter.renderQueueRange = engine::RenderQueueRange::all();
  filter.layerMask = terrainColorVolume ? terrainColorVolume->Layer.value : engine::LayerMask::Nothing();
  filter.renderingLayerMask = 0xffffffffu;
}

void TerrainColorPass::Release() {
  if (capture && engine::Shader::GetGlobalTexture(terrainColorID()) == capture) {
    engine::Shader::ClearGlobal(terrainColorID());
    engine::Shader::ClearGlobal(terrainColorRectID());
  }
  capture.reset();
  signature_ = 0;
}

void TerrainColorPass::Execute(engine::ScriptableRenderContext& context,
                               engine::RenderingData& renderingData) {
  if (!renderingData.cameraData.postProcessEnabled || !terrainColorVolume || shaderTag.empty()) return;
  // What the picture depends on: the ground's renderers, their meshes, materials and placement, the light
  // the pass draws them in, and the device that holds it.
  Signature signature;
  engine::Vector3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
  bool any = false;
  for (const engine::Renderer* r : engine::Renderer::allRenderers()) {
    if (!r->isActiveAndEnabled() || !filter.layerMask.Contains(r->gameObject()->layer())) continue;
    const engine::Mesh* mesh = r->renderMesh();
    if (!mesh) continue;
    any = true;
    signature.Add(r);
    signature.Add(mesh);
    signature.Add(mesh->contentVersion());
    for (const auto& material : r->sharedMaterials)
      signature.Add(material.get());
    signature.Add(r->localToWorldMatrix());
    const engine::Bounds b = r->bounds();
    low = engine::Vector3::Min(low, b.min());
    high = engine::Vector3::Max(high, b.max());
  }
  if (!any) {
    Release();
    return;
  }
  for (const char* light : {"sf_MainLightDirection", "sf_MainLightColor", "sf_AmbientColor"})
    signature.Add(engine::Shader::GetGlobalVector(light));
  // A device made again (a lost GPU context) starts with an empty texture.
  signature.Add(context.device().serial());
  if (capture && signature.value == signature_) {
    // Another system may have taken the name in between.
    if (engine::Shader::GetGlobalTexture(terrainColorID()) != capture)
      engine::Shader::SetGlobalTexture(terrainColorID(), capture);
    return;
  }
  signature_ = signature.value;
  Capture(context, low, high);
}

void TerrainColorPass::Capture(engine::ScriptableRenderContext& context, const engine::Vector3& low,
                               const engine::Vector3& high) {
  const float width = std::max(high.x - low.x, 0.01f), depth = std::max(high.z - low.z, 0.01f);
  const float height = std::max(high.y - low.y, 0.01f);
  auto texels = [](float extent) {
    return std::clamp(int(std::ceil(extent * kTexelsPerUnit)), 16, kMaxSize);
  };
  const int w = texels(width), h = texels(depth);
  if (!capture || capture->width() != w || capture->height() != h) {
    capture = std::make_shared<engine::RenderTexture>(w, h, engine::TextureFormat::RGBA8, true);
    capture->name = "_TerrainColorTex";
  }
  // From straight above: +x to the right and +z up the texture, the highest point nearest.
  const engine::Vector3 centre{(low.x + high.x) * 0.5f, high.y + 1.0f, (low.z + high.z) * 0.5f};
  const engine::Matrix4x4 view =
      engine::Matrix4x4::LookAt(centre, {centre.x, low.y, centre.z}, {0, 0, 1}).inverse();
  const engine::Matrix4x4 projection =
      engine::Matrix4x4::Ortho(-width * 0.5f, width * 0.5f, -depth * 0.5f, depth * 0.5f, 0.5f, height + 1.5f);
  engine::RenderDevice& device = context.device();
  device.SetRenderTarget(capture.get());
  device.Clear(true, true, engine::Color{0, 0, 0, 0});
  device.SetViewProjection(view, projection);
  context.DrawRenderers(engine::ScriptableRenderer::CullView(projection * view, centre, filter.layerMask),
                        CreateDrawingSettings(shaderTag, {}, engine::SortingCriteria::CommonOpaque), filter);
  engine::Shader::SetGlobalTexture(terrainColorID(), capture);
  engine::Shader::SetGlobalVector(terrainColorRectID(), {low.x, low.z, 1.0f / width, 1.0f / depth});
  ++captures_;
}

void TerrainColorRenderFeature::Create() {
  // This is the outline pass's event too; the terrain pass follows it because its feature is added
  // later.
  colorPass = std::make_unique<TerrainColorPass>(engine::RenderPassEvent::AfterRenderingPrePasses);
}

void TerrainColorRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                                engine::RenderingData&) {
  colorPass->Setup(renderer);
  renderer.EnqueuePass(colorPass.get());
}
