#pragma once
// The base of scene objects and components, and the weak reference everything outside the scene holds.
//
// An object's lifeline flips to dead when the end of the frame removes it. A WeakPtr reads as null from then
// on, so a timer, an event listener or another object never touches a destroyed target.
#include <cassert>
#include <cstdint>
#include <memory>

namespace engine {

struct Lifeline {
  bool alive = true;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t instanceId() const { return id_; }
  // False once the end of the frame has removed the object (Destroy marks, the frame end removes).
  bool alive() const { return life_->alive; }
  const std::shared_ptr<Lifeline>& lifeline() const { return life_; }
  // Engine internal: the scene calls it when it removes the object.
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<Lifeline> life_;
  uint64_t id_;
};

template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(std::nullptr_t) {}
  WeakPtr(T* object) : ptr_(object), life_(object ? object->lifeline() : nullptr) {}
  template <class U>
  WeakPtr(const WeakPtr<U>& other) : WeakPtr(static_cast<T*>(other.get())) {}

  T* get() const { return ptr_ && life_->alive ? ptr_ : nullptr; }
  // Reaching through a reference whose object is gone is a fault of the caller, never a state to handle:
  // check it (or take get()) first.
  T* operator->() const {
    assert(get() && "reached through a WeakPtr whose object is gone");
    return get();
  }
  T& operator*() const {
    assert(get() && "reached through a WeakPtr whose object is gone");
    return *get();
  }
  explicit operator bool() const { return get() != nullptr; }
  // True when it was set to an object that has since been destroyed.
  bool expired() const { return ptr_ && !life_->alive; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  bool operator==(const WeakPtr& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifeline> life_;
};

}  // namespace engine
