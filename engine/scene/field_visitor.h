#pragma once
// The one visitor each component writes to expose its document fields:
//
//   void Serialize(FieldVisitor& v) override { v.Field("speed", speed); v.Field("target", target); }
//
// The same call reads fields from a document, writes them out, and copies them when an object is cloned.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/scene/game_object.h"

namespace engine {

using ObjectRef = WeakPtr<GameObject>;

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  // True while values flow into the component (reading a document, applying a copy).
  virtual bool reading() const = 0;

  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, double& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vector2& v) = 0;
  virtual void Field(const char* name, Vector3& v) = 0;
  virtual void Field(const char* name, Vector4& v) = 0;
  virtual void Field(const char* name, Vector2Int& v) = 0;
  virtual void Field(const char* name, Quaternion& v) = 0;  // documents write Euler degrees [x, y, z]
  virtual void Field(const char* name, Color& v) = 0;       // [r, g, b, a] or "#RRGGBB(AA)"
  virtual void Field(const char* name, Rect& v) = 0;        // [x, y, width, height]
  virtual void Field(const char* name, AnimationCurve& v) = 0;
  virtual void Field(const char* name, std::vector<int>& v) = 0;
  virtual void Field(const char* name, std::vector<float>& v) = 0;
  virtual void Field(const char* name, std::vector<std::string>& v) = 0;
  virtual void Field(const char* name, std::vector<Vector2>& v) = 0;
  virtual void Field(const char* name, std::vector<Vector3>& v) = 0;
  virtual void Field(const char* name, std::vector<Color>& v) = 0;
  // A reference to an object of the same document, by path ({"ref": "Root/Child"}), or none (null).
  virtual void Field(const char* name, ObjectRef& v) = 0;
  virtual void Field(const char* name, std::vector<ObjectRef>& v) = 0;

  // A component reference is an object reference resolved to that object's component of type T.
  template <class T>
  requires(std::is_base_of_v<Component, T>) void Field(const char* name, WeakPtr<T>& v) {
    ObjectRef ref = v ? v->gameObject() : nullptr;
    Field(name, ref);
    if (reading()) v = ref ? ref->template GetComponent<T>() : nullptr;
  }
  template <class T>
  requires(std::is_base_of_v<Component, T>) void Field(const char* name, std::vector<WeakPtr<T>>& v) {
    std::vector<ObjectRef> refs;
    for (auto& c : v)
      refs.push_back(c ? c->gameObject() : nullptr);
    Field(name, refs);
    if (reading()) {
      v.clear();
      for (auto& r : refs)
        v.push_back(r ? r->template GetComponent<T>() : nullptr);
    }
  }
  // Enums travel as their integer value.
  template <class E>
  requires(std::is_enum_v<E>) void Field(const char* name, E& v) {
    int i = static_cast<int>(v);
    Field(name, i);
    if (reading()) v = static_cast<E>(i);
  }
};

}  // namespace engine
