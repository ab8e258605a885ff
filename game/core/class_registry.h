#pragma once
// ClassRegistry<Base>: class names, as tables write them, mapped to factories that make a new instance.
// The player entity fills the registry of behaviour parts and resolves the names its table row lists.
//
//   auto& parts = Common::ClassRegistry<Component>::Instance();
//   parts.Register<PlayerMove>("PlayerMove");
//   std::unique_ptr<Component> part = parts.Create("PlayerMove");  // nullptr for an unknown name
//
// Registration is explicit (no static initialisers, which static libraries drop). Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/log.h"

namespace Common {

template <class Base>
class ClassRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Base>()>;

  // One registry per base class.
  static ClassRegistry& Instance() {
    static ClassRegistry registry;
    return registry;
  }

  // False (logged) for an empty name, a null factory or a name already taken; the first one stays.
  bool Register(const std::string& name, Factory factory) {
    if (name.empty() || !factory) {
      engine::Log::Error(engine::Cat("class registry: refused to register \"", name, "\" without a factory"));
      return false;
    }
    if (!factories_.emplace(name, std::move(factory)).second) {
      engine::Log::Error(engine::Cat("class registry: \"", name, "\" is registered already"));
      return false;
    }
    return true;
  }
  template <class T>
  bool Register(const std::string& name) {
    return Register(name, [] { return std::unique_ptr<Base>(std::make_unique<T>()); });
  }
  bool Unregister(std::string_view name) {
    auto it = factories_.find(name);
    if (it == factories_.end()) return false;
    factories_.erase(it);
    return true;
  }

  bool Contains(std::string_view name) const { return factories_.find(name) != factories_.end(); }
  // A new instance of the class named `name`, or nullptr when no class has that name. Names match exactly.
  std::unique_ptr<Base> Create(std::string_view name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    return it->second();
  }
  // Every registered name, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    names.reserve(factories_.size());
    for (const auto& [name, factory] : factories_)
      names.push_back(name);
    return names;
  }
  void Clear() { factories_.clear(); }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace Common
