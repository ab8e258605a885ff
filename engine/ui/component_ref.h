#pragma once
// ComponentRef<T>: a widget's reference to a component on another object (a slider's fill, a scroll view's
// content). Documents store it as an object reference and it finds the component on first use, so a
// reference to an object whose components are read later in the same document still resolves.
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"

namespace engine {

template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* component) { Set(component); }
  ComponentRef& operator=(T* component) {
    Set(component);
    return *this;
  }

  T* get() const {
    if (!cache_ && object_) cache_ = object_->template GetComponent<T>();
    return cache_.get();
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }

  void Visit(FieldVisitor& v, const char* name) {
    v.Field(name, object_);
    if (v.reading()) cache_.reset();
  }

 private:
  void Set(T* component) {
    object_ = component ? component->gameObject() : nullptr;
    cache_ = component;
  }
  ObjectRef object_;
  mutable WeakPtr<T> cache_;
};

}  // namespace engine
