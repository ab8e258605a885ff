#include "engine/scene/registry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(std::string name, Factory factory) {
  factories_[std::move(name)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view name) const {
  return factories_.find(name) != factories_.end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto it = factories_.find(name);
  return it == factories_.end() ? nullptr : it->second();
}

}  // namespace engine
