#pragma once
// Maps a component type name to a factory, so documents and clones can make components by name.
// Register every type once at start: ComponentRegistry::Global().Register<MyComponent>();
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  static ComponentRegistry& Global();

  template <class T>
  void Register() {
    Register(T::kTypeName, [] { return std::make_unique<T>(); });
  }
  void Register(std::string name, Factory factory);
  bool Has(std::string_view name) const;
  // nullptr for an unknown name.
  std::unique_ptr<Component> Create(std::string_view name) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
