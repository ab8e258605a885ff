#pragma once
// Shader properties: interned ids for property names, typed values, a sorted sheet of values (what
// materials, property blocks and the global table hold), and the typed Set/Get calls they share.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/texture.h"

namespace engine {

// The index of each alternative in PropertyValue.
enum class PropertyType { Float, Int, Vector, Matrix, Texture, FloatArray, VectorArray, MatrixArray };

using PropertyValue = std::variant<float, int, Vector4, Matrix4x4, std::shared_ptr<TextureBase>,
                                   std::vector<float>, std::vector<Vector4>, std::vector<Matrix4x4>>;

inline PropertyType TypeOf(const PropertyValue& value) {
  return PropertyType(value.index());
}
const char* PropertyTypeName(PropertyType type);

// The same name always gives the same id for the life of the process; ids are small and never 0.
int PropertyToID(std::string_view name);
// The name of an id given out by PropertyToID; empty for unknown ids.
const std::string& PropertyName(int id);

class PropertySheet {
 public:
  void Set(int id, PropertyValue value);
  // Typed setters, out of line: they keep variant temporaries out of every caller.
  void Set(int id, float value);
  void Set(int id, int value);
  void Set(int id, const Vector4& value);
  void Set(int id, const Matrix4x4& value);
  void Set(int id, std::shared_ptr<TextureBase> value);
  void Set(int id, std::vector<float> values);
  void Set(int id, std::vector<Vector4> values);
  void Set(int id, std::vector<Matrix4x4> values);
  const PropertyValue* Find(int id) const;
  template <class T>
  const T* FindAs(int id) const {
    const PropertyValue* v = Find(id);
    return v ? std::get_if<T>(v) : nullptr;
  }
  bool Remove(int id);
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  PropertyValue& Slot(int id);                          // made (as float 0) when missing
  std::vector<std::pair<int, PropertyValue>> entries_;  // sorted by id
};

inline Vector4 ToVector(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
inline Color ToColor(const Vector4& v) {
  return {v.x, v.y, v.z, v.w};
}

// Typed access by name or id over a PropertySheet. `Owner` provides `PropertySheet& WritableSheet()` and
// `const PropertyValue* Lookup(int id) const` (where getters read, which may add fallbacks).
// Getters give a neutral value (0, zero vector, identity, null, empty) for a missing or differently
// typed property; an int reads as a float and a float as an int.
template <class Owner>
class PropertyAccess {
 public:
  void SetFloat(int id, float value) { Put(id, value); }
  void SetInt(int id, int value) { Put(id, value); }
  void SetVector(int id, const Vector4& value) { Put(id, value); }
  void SetColor(int id, const Color& value) { Put(id, ToVector(value)); }
  void SetMatrix(int id, const Matrix4x4& value) { Put(id, value); }
  void SetTexture(int id, std::shared_ptr<TextureBase> value) { Put(id, std::move(value)); }
  void SetFloatArray(int id, std::vector<float> values) { Put(id, std::move(values)); }
  void SetVectorArray(int id, std::vector<Vector4> values) { Put(id, std::move(values)); }
  void SetMatrixArray(int id, std::vector<Matrix4x4> values) { Put(id, std::move(values)); }

  void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
  void SetInt(std::string_view name, int value) { SetInt(PropertyToID(name), value); }
  void SetVector(std::string_view name, const Vector4& value) { SetVector(PropertyToID(name), value); }
  void SetColor(std::string_view name, const Color& value) { SetColor(PropertyToID(name), value); }
  void SetMatrix(std::string_view name, const Matrix4x4& value) { SetMatrix(PropertyToID(name), value); }
  void SetTexture(std::string_view name, std::shared_ptr<TextureBase> value) {
    SetTexture(PropertyToID(name), std::move(value));
  }
  void SetFloatArray(std::string_view name, std::vector<float> values) {
    SetFloatArray(PropertyToID(name), std::move(values));
  }
  void SetVectorArray(std::string_view name, std::vector<Vector4> values) {
    SetVectorArray(PropertyToID(name), std::move(values));
  }
  void SetMatrixArray(std::string_view name, std::vector<Matrix4x4> values) {
    SetMatrixArray(PropertyToID(name), std::move(values));
  }

  float GetFloat(int id) const {
    const PropertyValue* v = Get(id);
    if (!v) return 0.0f;
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* i = std::get_if<int>(v)) return float(*i);
    return 0.0f;
  }
  int GetInt(int id) const {
    const PropertyValue* v = Get(id);
    if (!v) return 0;
    if (auto* i = std::get_if<int>(v)) return *i;
    if (auto* f = std::get_if<float>(v)) return int(*f);
    return 0;
  }
  Vector4 GetVector(int id) const { return GetAs<Vector4>(id, Vector4{}); }
  Color GetColor(int id) const { return ToColor(GetAs<Vector4>(id, Vector4{})); }
  Matrix4x4 GetMatrix(int id) const { return GetAs<Matrix4x4>(id, Matrix4x4::identity()); }
  std::shared_ptr<TextureBase> GetTexture(int id) const {
    return GetAs<std::shared_ptr<TextureBase>>(id, nullptr);
  }
  std::span<const float> GetFloatArray(int id) const { return GetSpan<float>(id); }
  std::span<const Vector4> GetVectorArray(int id) const { return GetSpan<Vector4>(id); }
  std::span<const Matrix4x4> GetMatrixArray(int id) const { return GetSpan<Matrix4x4>(id); }

  float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  int GetInt(std::string_view name) const { return GetInt(PropertyToID(name)); }
  Vector4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
  Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
  Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(PropertyToID(name)); }
  std::shared_ptr<TextureBase> GetTexture(std::string_view name) const {
    return GetTexture(PropertyToID(name));
  }
  std::span<const float> GetFloatArray(std::string_view name) const {
    return GetFloatArray(PropertyToID(name));
  }
  std::span<const Vector4> GetVectorArray(std::string_view name) const {
    return GetVectorArray(PropertyToID(name));
  }
  std::span<const Matrix4x4> GetMatrixArray(std::string_view name) const {
    return GetMatrixArray(PropertyToID(name));
  }

 private:
  template <class T>
  void Put(int id, T&& value) {
    static_cast<Owner*>(this)->WritableSheet().Set(id, std::forward<T>(value));
  }
  const PropertyValue* Get(int id) const { return static_cast<const Owner*>(this)->Lookup(id); }
  template <class T>
  T GetAs(int id, T fallback) const {
    const PropertyValue* v = Get(id);
    const T* t = v ? std::get_if<T>(v) : nullptr;
    return t ? *t : fallback;
  }
  template <class T>
  std::span<const T> GetSpan(int id) const {
    const PropertyValue* v = Get(id);
    const auto* t = v ? std::get_if<std::vector<T>>(v) : nullptr;
    return t ? std::span<const T>(*t) : std::span<const T>();
  }
};

// Values visible to every shader until changed (see Shader::SetGlobal…). Made on first use, torn down with
// the app. Main thread only.
class GlobalShaderProperties : public PropertyAccess<GlobalShaderProperties>,
                               public Singleton<GlobalShaderProperties> {
 public:
  const PropertySheet& sheet() const { return sheet_; }
  PropertySheet& WritableSheet() { return sheet_; }
  const PropertyValue* Lookup(int id) const { return sheet_.Find(id); }
  void Remove(int id) { sheet_.Remove(id); }
  void Clear() { sheet_.Clear(); }

 private:
  friend class Singleton<GlobalShaderProperties>;
  GlobalShaderProperties() = default;
  PropertySheet sheet_;
};

}  // namespace engine
