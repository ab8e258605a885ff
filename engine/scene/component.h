#pragma once
// Components: the behaviour parts of a scene object, called by the frame loop.
//
// Calls, in order: Awake (when added to an object that is active, else when it first becomes active),
// OnEnable / OnDisable (on every change of "enabled and active in hierarchy"), Start (before the first
// Update), Update, LateUpdate, OnTriggerEnter (collision sync), OnDestroy (when the frame end removes it).
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class FieldVisitor;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // The registered type name (from SF_COMPONENT) used by documents and messages.
  virtual const char* TypeName() const = 0;
  // Visits the fields a document may set; written once per component, used to read, write and copy.
  virtual void Serialize(FieldVisitor&) {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class SceneRunner;
  friend class Collider;
  friend void Destroy(Component*);

  void RefreshEnabledState();  // sends OnEnable/OnDisable when the effective state changed

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool effectiveEnabled_ = false;  // the state last reported through OnEnable/OnDisable
  bool pendingDestroy_ = false;
  bool destroyCalled_ = false;
};

// `c` as a T, or nullptr: dynamic_cast, but for a final T one comparison of the dynamic type, since
// nothing else can be a T (component lookups run per object every frame, and a failed dynamic_cast
// walks the whole class tree).
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

}  // namespace engine

// Declares a component type's registered name: class Foo : public engine::Component { SF_COMPONENT(Foo) ...
// };
#define SF_COMPONENT(Type)                        \
 public:                                          \
  static constexpr const char* kTypeName = #Type; \
  const char* TypeName() const override {         \
    return kTypeName;                             \
  }                                               \
                                                  \
 private:
