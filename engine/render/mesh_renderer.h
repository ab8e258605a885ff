#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with its materials (material i draws
// sub-mesh i), an optional property block, on its object's layer. Cameras find every enabled renderer
// of an active object (see Renderer::allRenderers).
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshFilter : public Component {
  SF_COMPONENT(MeshFilter)
 public:
  std::shared_ptr<Mesh> sharedMesh;

  // Document field "mesh": an asset path.
  void Serialize(FieldVisitor& v) override;

 private:
  std::string meshPath_;
};

// The base of components the pipeline draws.
class Renderer : public Component {
 public:
  ~Renderer() override;

  std::vector<std::shared_ptr<Material>> sharedMaterials;
  uint32_t renderingLayerMask = 1;

  // The first shared material (null when there is none); setting it replaces the first slot.
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its first material, made on first use (changes then stay on this renderer).
  std::shared_ptr<Material> material();

  // A copy of the block is kept; an empty block removes it.
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  const MaterialPropertyBlock* propertyBlock() const { return block_.isEmpty() ? nullptr : &block_; }

  // What to draw; null when there is nothing (no mesh).
  virtual const Mesh* renderMesh() const = 0;
  Matrix4x4 localToWorldMatrix() const;
  // World-space box around the mesh.
  Bounds bounds() const;

  // Enabled renderers of active objects, in the order they were enabled.
  static const std::vector<Renderer*>& allRenderers();

  // Document field "materials": asset paths.
  void Serialize(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  MaterialPropertyBlock block_;
  std::vector<std::string> materialPaths_;
  bool ownsFirstMaterial_ = false;
};

class MeshRenderer : public Renderer {
  SF_COMPONENT(MeshRenderer)
 public:
  const Mesh* renderMesh() const override;
};

// Registers Camera, Light, MeshFilter, MeshRenderer and Volume with the component registry (idempotent).
void RegisterRenderComponents();

}  // namespace engine
