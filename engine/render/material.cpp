// Material queue and property lookups with the shader's defaults behind the material's own values.
#include "engine/render/material.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  if (shader_) name = shader_->name();
}

int Material::renderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->renderQueue() : RenderQueue::Geometry;
}

bool Material::HasProperty(int id) const {
  return sheet_.Find(id) || (shader_ && shader_->FindProperty(id));
}

const PropertyValue* Material::Lookup(int id) const {
  if (const PropertyValue* own = sheet_.Find(id)) return own;
  if (!shader_) return nullptr;
  const ShaderPropertyInfo* info = shader_->FindProperty(id);
  return info ? &info->defaultValue : nullptr;
}

}  // namespace engine
