// Mesh filters, renderers and the list of enabled renderers.
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/enabled_list.h"
#include "engine/render/light.h"
#include "engine/render/render_assets.h"
#include "engine/render/volume.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

namespace engine {

// Connects scene objects to what the pipeline draws. A filter holds a mesh, a renderer finds it
// through their common object, and enabling or disabling a renderer adds it to or takes it from
// the list that allRenderers returns. Serialize remembers asset paths beside the loaded assets, so
// reading a document reloads only when the paths differ.
void MeshFilter::Serialize(FieldVisitor& v) {
  std::string path = meshPath_;
  v.Field("mesh", path);
  if (v.reading() && path != meshPath_) {
    meshPath_ = path;
    sharedMesh = RenderAssets::LoadMesh(path, ComponentLabel(*this));
  }
}

Renderer::~Renderer() {
  // The list holds raw pointers, so a renderer must leave it before its memory goes.
  EnabledList<Renderer>::Remove(this);
}

void Renderer::OnEnable() {
  EnabledList<Renderer>::Add(this);
}

void Renderer::OnDisable() {
  EnabledList<Renderer>::Remove(this);
}

const std::vector<Renderer*>& Renderer::allRenderers() {
  return EnabledList<Renderer>::items();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(std::move(material));
  else
    sharedMaterials[0] = std::move(material);
  // The new material is shared, so the next material() call has to copy it before handing it out
  // for changes.
  ownsFirstMaterial_ = false;
}

std::shared_ptr<Material> Renderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
  if (!ownsFirstMaterial_) {
    auto copy = std::make_shared<Material>(*sharedMaterials[0]);
    copy->name += " (Instance)";
    // The copy takes over slot 0, so drawing and sharedMaterial() use it from now on, while other
    // renderers keep the original.
    sharedMaterials[0] = std::move(copy);
    ownsFirstMaterial_ = true;
  }
  return sharedMaterials[0];
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  block_ = block;
}

Matrix4x4 Renderer::localToWorldMatrix() const {
  return gameObject()->transform().localToWorldMatrix();
}

Bounds Renderer::bounds() const {
  const Mesh* mesh = renderMesh();
  // Without a mesh the box has no size and sits at the object's position.
  if (!mesh) return {gameObject()->transform().position(), Vector3::zero()};
  const Bounds local = mesh->bounds();
  const Matrix4x4 m = localToWorldMatrix();
  // The world box of a transformed box: centre moves, extents take the absolute basis.
  Vector3 center = m.MultiplyPoint3x4(local.center);
  Vector3 e = local.extents;
  // Each row sums the absolute matrix entries times the extents, so the box still encloses the
  // mesh after rotation or mirroring. A quarter turn about z takes extents (2,1,0) to (1,2,0).
  Vector3 extents{std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
                  std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
                  std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z};
  return {center, extents};
}

void Renderer::Serialize(FieldVisitor& v) {
  std::vector<std::string> paths = materialPaths_;
  v.Field("materials", paths);
  if (v.reading() && paths != materialPaths_) {
    materialPaths_ = paths;
    // The list is rebuilt in path order, one slot per path, because slot i belongs to sub-mesh i.
    sharedMaterials.clear();
    ownsFirstMaterial_ = false;
    for (const std::string& path : paths)
      sharedMaterials.push_back(RenderAssets::LoadMaterial(path, ComponentLabel(*this)));
  }
}

const Mesh* MeshRenderer::renderMesh() const {
  // Looked up on each call, so a changed filter or mesh takes effect at once.
  auto* filter = gameObject()->GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh.get() : nullptr;
}

void RegisterRenderComponents() {
  ComponentRegistry& registry = ComponentRegistry::Global();
  // Camera is registered first and stands for all five: if it is there, the whole group is
  // skipped.
  if (registry.Has(Camera::kTypeName)) return;
  registry.Register<Camera>();
  registry.Register<Light>();
  registry.Register<MeshFilter>();
  registry.Register<MeshRenderer>();
  registry.Register<Volume>();
}

}  // namespace engine
