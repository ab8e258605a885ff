// Property-name interning and the sorted property sheet.
#include "engine/render/shader_property.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// Gives each property name a small integer id and stores typed values in vectors sorted by id. One
// mutex guards the name table, whose map keys are views into the strings of its deque, so those
// strings must never be changed or removed. Sheets take no lock; their setters share one
// find-or-insert step, while lookup and removal use the same binary search.
struct NameTable {
  std::mutex mutex;
  std::deque<std::string> names{std::string()};  // id 0 is never given out; deque keeps references valid
  std::unordered_map<std::string_view, int> ids;
};

NameTable& Names() {
  static NameTable* table = new NameTable();  // lives through static teardown
  return *table;
}

}  // namespace

const char* PropertyTypeName(PropertyType type) {
  switch (type) {
    case PropertyType::Float:
      return "float";
    case PropertyType::Int:
      return "int";
    case PropertyType::Vector:
      return "vector";
    case PropertyType::Matrix:
      return "matrix";
    case PropertyType::Texture:
      return "texture";
    case PropertyType::FloatArray:
      return "float array";
    case PropertyType::VectorArray:
      return "vector array";
    case PropertyType::MatrixArray:
      return "matrix array";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

int PropertyToID(std::string_view name) {
  NameTable& t = Names();
  std::lock_guard lock(t.mutex);
  if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
  // The next free index is the id. With the placeholder at 0, the first name gets 1, the second 2,
  // and a repeat returns its old id above.
  int id = int(t.names.size());
  t.names.emplace_back(name);
  // The key must view the stored copy, because the caller's characters may be gone after the call.
  t.ids.emplace(t.names.back(), id);
  return id;
}

const std::string& PropertyName(int id) {
  NameTable& t = Names();
  std::lock_guard lock(t.mutex);
  // Unknown ids share the empty placeholder, so a valid reference is returned either way, and it
  // outlives the lock.
  if (id <= 0 || size_t(id) >= t.names.size()) return t.names[0];
  return t.names[size_t(id)];
}

PropertyValue& PropertySheet::Slot(int id) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const auto& entry, int key) { return entry.first < key; });
  // Inserting at the lower bound keeps the order: 5 goes between 3 and 9. Insertion can move
  // entries, so references from earlier calls must not be kept.
  if (it == entries_.end() || it->first != id) it = entries_.emplace(it, id, 0.0f);
  return it->second;
}

void PropertySheet::Set(int id, PropertyValue value) {
  Slot(id) = std::move(value);
}
void PropertySheet::Set(int id, float value) {
  // Here and in the setters below, emplace replaces the old value along with its type, so a
  // property can change type between calls.
  Slot(id).emplace<float>(value);
}
void PropertySheet::Set(int id, int value) {
  Slot(id).emplace<int>(value);
}
void PropertySheet::Set(int id, const Vector4& value) {
  Slot(id).emplace<Vector4>(value);
}
void PropertySheet::Set(int id, const Matrix4x4& value) {
  Slot(id).emplace<Matrix4x4>(value);
}
void PropertySheet::Set(int id, std::shared_ptr<TextureBase> value) {
  Slot(id).emplace<std::shared_ptr<TextureBase>>(std::move(value));
}
void PropertySheet::Set(int id, std::vector<float> values) {
  Slot(id).emplace<std::vector<float>>(std::move(values));
}
void PropertySheet::Set(int id, std::vector<Vector4> values) {
  Slot(id).emplace<std::vector<Vector4>>(std::move(values));
}
void PropertySheet::Set(int id, std::vector<Matrix4x4> values) {
  Slot(id).emplace<std::vector<Matrix4x4>>(std::move(values));
}

const PropertyValue* PropertySheet::Find(int id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const auto& entry, int key) { return entry.first < key; });
  // The lower bound may land on the next larger id, so equality is checked too. The pointer holds
  // only until the sheet gains or loses entries.
  return it != entries_.end() && it->first == id ? &it->second : nullptr;
}

bool PropertySheet::Remove(int id) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const auto& entry, int key) { return entry.first < key; });
  if (it == entries_.end() || it->first != id) return false;
  entries_.erase(it);
  return true;
}

}  // namespace engine
