#pragma once
// Material: a shader plus typed property values, an instancing flag and a render queue. Copying a
// material gives an independent per-instance copy that shares the shader and textures.
// MaterialPropertyBlock: per-draw values that override the material's (and, for instanced draws, the
// per-instance vector arrays). Lookup order at draw time: block, material, shader defaults of
// material-level properties, then global shader properties.
#include <memory>
#include <string>

#include "engine/render/shader.h"

namespace engine {

class Material : public PropertyAccess<Material> {
 public:
  explicit Material(std::shared_ptr<Shader> shader = nullptr);
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;
  // Instanced draws require it (a draw with instancing off logs an error and draws nothing).
  bool enableInstancing = false;

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

  // The material's own queue, or the shader's when none was set (-1).
  int renderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  int passCount() const { return shader_ ? shader_->passCount() : 0; }
  int FindPass(std::string_view passName) const { return shader_ ? shader_->FindPass(passName) : -1; }

  // True when the material holds a value or the shader declares the property.
  bool HasProperty(int id) const;
  bool HasProperty(std::string_view propertyName) const { return HasProperty(PropertyToID(propertyName)); }

  // The material's own values (shader defaults not included).
  const PropertySheet& properties() const { return sheet_; }
  void ClearProperty(int id) { sheet_.Remove(id); }
  void CopyPropertiesFrom(const Material& other) { sheet_ = other.sheet_; }

  PropertySheet& WritableSheet() { return sheet_; }
  const PropertyValue* Lookup(int id) const;

 private:
  std::shared_ptr<Shader> shader_;
  int renderQueue_ = -1;
  PropertySheet sheet_;
};

class MaterialPropertyBlock : public PropertyAccess<MaterialPropertyBlock> {
 public:
  void Clear() { sheet_.Clear(); }
  bool isEmpty() const { return sheet_.empty(); }
  bool HasProperty(int id) const { return sheet_.Find(id) != nullptr; }
  bool HasProperty(std::string_view propertyName) const { return HasProperty(PropertyToID(propertyName)); }
  const PropertySheet& sheet() const { return sheet_; }

  PropertySheet& WritableSheet() { return sheet_; }
  const PropertyValue* Lookup(int id) const { return sheet_.Find(id); }

 private:
  PropertySheet sheet_;
};

}  // namespace engine
