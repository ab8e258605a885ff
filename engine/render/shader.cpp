// Shader lookups and the by-name registry.
#include "engine/render/shader.h"

#include <map>

#include "engine/app/app.h"

namespace engine {

namespace {

// The shaders by name, made on first use and torn down with the app: the next app starts with none of the
// last one's shaders (nor their GPU copies, made on a device that is gone).
struct ShaderRegistry : Singleton<ShaderRegistry> {
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
};

std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
  return ShaderRegistry::Ins().byName;
}

}  // namespace

Shader::Shader(std::string name, std::vector<ShaderPass> passes)
    : name_(std::move(name)), passes_(std::move(passes)) {}

int Shader::FindPass(std::string_view passName) const {
  for (size_t i = 0; i < passes_.size(); ++i)
    if (passes_[i].name == passName) return int(i);
  return -1;
}

int Shader::FindPassByLightMode(std::string_view lightMode) const {
  for (size_t i = 0; i < passes_.size(); ++i)
    if (passes_[i].lightMode == lightMode) return int(i);
  return -1;
}

const ShaderPropertyInfo* Shader::FindProperty(int id) const {
  for (const auto& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

void Shader::AddProperty(ShaderPropertyInfo info) {
  // The id is recomputed from the name whatever the caller set. A match is then replaced in place,
  // which keeps ids unique and the order unchanged.
  info.id = engine::PropertyToID(info.name);
  for (auto& p : properties_) {
    if (p.id == info.id) {
      p = std::move(info);
      return;
    }
  }
  properties_.push_back(std::move(info));
}

void Shader::Register(std::shared_ptr<Shader> shader) {
  if (!shader) return;
  std::string key = shader->name();
  Registry()[std::move(key)] = std::move(shader);
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second;
}

void Shader::Unregister(std::string_view name) {
  auto& registry = Registry();
  if (auto it = registry.find(name); it != registry.end()) registry.erase(it);
}

void Shader::ClearRegistry() {
  Registry().clear();
}

}  // namespace engine
