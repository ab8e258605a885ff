#include "engine/scene/document.h"

#include <nlohmann/json.hpp>
#include <unordered_map>
#include <variant>

#include "engine/assets/asset_kinds.h"
#include "engine/platform/log.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/layers.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

using json = nlohmann::json;

namespace {

// ---- JSON values ---------------------------------------------------------------------------------------

bool ReadFloats(const json& j, float* out, size_t n) {
  // The length must match exactly. Quaternion and Color depend on this to tell three numbers from
  // four, and a wrong length leaves out untouched, so a caller can try another length on the same
  // buffer.
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

bool ReadValue(const json& j, bool& v) {
  if (!j.is_boolean()) return false;
  v = j.get<bool>();
  return true;
}
bool ReadValue(const json& j, int& v) {
  // A number written as 2.0 is refused here, because the parser stores it as a float.
  if (!j.is_number_integer()) return false;
  v = j.get<int>();
  return true;
}
bool ReadValue(const json& j, float& v) {
  // Whole numbers pass as well, so a document may write 2 for a float field.
  if (!j.is_number()) return false;
  v = j.get<float>();
  return true;
}
bool ReadValue(const json& j, double& v) {
  if (!j.is_number()) return false;
  v = j.get<double>();
  return true;
}
bool ReadValue(const json& j, std::string& v) {
  if (!j.is_string()) return false;
  v = j.get<std::string>();
  return true;
}
bool ReadValue(const json& j, Vector2& v) {
  // Fills the vector as an array starting at x, so its members must stay consecutive floats in
  // this order. The Vector3 and Vector4 versions depend on the same layout.
  return ReadFloats(j, &v.x, 2);
}
bool ReadValue(const json& j, Vector3& v) {
  return ReadFloats(j, &v.x, 3);
}
bool ReadValue(const json& j, Vector4& v) {
  return ReadFloats(j, &v.x, 4);
}
bool ReadValue(const json& j, Vector2Int& v) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer()) return false;
  v = {j[0].get<int>(), j[1].get<int>()};
  return true;
}
bool ReadValue(const json& j, Quaternion& v) {
  float f[4];
  // Three numbers are Euler angles, the form WriteValue produces. Four numbers are the
  // quaternion's own components, normalized so that hand-written values need not have unit length.
  if (ReadFloats(j, f, 3)) {
    v = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  }
  if (ReadFloats(j, f, 4)) {
    v = Quaternion::Normalize({f[0], f[1], f[2], f[3]});
    return true;
  }
  return false;
}
bool ReadValue(const json& j, Color& v) {
  if (j.is_string()) return Color::FromHex(j.get<std::string>(), v);
  // Alpha starts at 1, so [1, 0, 0] gives an opaque red. The failed three-number attempt on a
  // four-number list stops at the length check and writes nothing.
  float f[4] = {0, 0, 0, 1};
  if (ReadFloats(j, f, 3) || ReadFloats(j, f, 4)) {
    v = {f[0], f[1], f[2], f[3]};
    return true;
  }
  return false;
}
bool ReadValue(const json& j, Rect& v) {
  float f[4];
  if (!ReadFloats(j, f, 4)) return false;
  v = {f[0], f[1], f[2], f[3]};
  return true;
}
bool ReadValue(const json& j, AnimationCurve& v) {
  // Takes either a bare list of keys or an object holding it under "keys".
  const json& keys = j.is_object() && j.contains("keys") ? j["keys"] : j;
  if (!keys.is_array()) return false;
  std::vector<Keyframe> out;
  for (auto& k : keys) {
    float f[4] = {0, 0, 0, 0};
    // A key is time and value, optionally followed by the in and out tangents. [0.5, 2] becomes
    // time 0.5 and value 2 with both tangents 0.
    if (!ReadFloats(k, f, 2) && !ReadFloats(k, f, 4)) return false;
    out.push_back({f[0], f[1], f[2], f[3]});
  }
  v = AnimationCurve(std::move(out));
  return true;
}
// Reads into a separate list first, so one bad element fails the whole value and leaves v as it
// was.
template <class T>
bool ReadValue(const json& j, std::vector<T>& v) {
  if (!j.is_array()) return false;
  std::vector<T> out(j.size());
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadValue(j[i], out[i])) return false;
  v = std::move(out);
  return true;
}

json WriteValue(bool v) {
  return v;
}
json WriteValue(int v) {
  return v;
}
json WriteValue(float v) {
  return v;
}
json WriteValue(double v) {
  return v;
}
json WriteValue(const std::string& v) {
  return v;
}
json WriteValue(const Vector2& v) {
  return json::array({v.x, v.y});
}
json WriteValue(const Vector3& v) {
  return json::array({v.x, v.y, v.z});
}
json WriteValue(const Vector4& v) {
  return json::array({v.x, v.y, v.z, v.w});
}
json WriteValue(const Vector2Int& v) {
  return json::array({v.x, v.y});
}
json WriteValue(const Quaternion& v) {
  // Written as three Euler angles, so a rotation that was read from four components comes back in
  // the three-number form.
  return WriteValue(v.eulerAngles());
}
json WriteValue(const Color& v) {
  // A color that was read from a hex string is also written as four numbers.
  return json::array({v.r, v.g, v.b, v.a});
}
json WriteValue(const Rect& v) {
  return json::array({v.x, v.y, v.width, v.height});
}
json WriteValue(const AnimationCurve& v) {
  json keys = json::array();
  // Writes the bare-list form with all four numbers per key, which ReadValue accepts without the
  // "keys" wrapper.
  for (auto& k : v.keys)
    keys.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
  return keys;
}
template <class T>
json WriteValue(const std::vector<T>& v) {
  json out = json::array();
  for (auto& e : v)
    out.push_back(WriteValue(e));
  return out;
}

// Path of an object inside its tree, from the root's name.
std::string PathOf(const GameObject* o) {
  std::string path = o->name();
  // Walks up and puts each parent's name in front: an object Eye below the root Head gives
  // "Head/Eye", the form a document uses in "ref".
  for (const Transform* t = o->transform().parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

// ---- Reading from a document ---------------------------------------------------------------------------

using Resolver = std::function<GameObject*(const std::string& path)>;

// Sets one component's fields from its JSON object. A key that is absent leaves the field at its
// current value, so defaults set by the component survive. Errors don't stop the visit; the caller
// checks error() once Serialize returns, then FirstUnknownKey().
class JsonReader final : public FieldVisitor {
 public:
  // The JSON is held by reference and must outlive the reader.
  JsonReader(const json& fields, Resolver resolve) : fields_(fields), resolve_(std::move(resolve)) {}
  bool reading() const override { return true; }
  const std::string& error() const { return error_; }
  // Keys of the component object that no field consumed.
  std::string FirstUnknownKey() const {
    // Meaningful after Serialize has run, since used_ is filled by the visits. "type" and
    // "enabled" are exempt because DocumentBuilder::Build handles them itself.
    for (auto& [key, value] : fields_.items())
      if (key != "type" && key != "enabled" && !used_.count(key)) return key;
    return {};
  }

  void Field(const char* n, bool& v) override { Read(n, v); }
  void Field(const char* n, int& v) override { Read(n, v); }
  void Field(const char* n, float& v) override { Read(n, v); }
  void Field(const char* n, double& v) override { Read(n, v); }
  void Field(const char* n, std::string& v) override { Read(n, v); }
  void Field(const char* n, Vector2& v) override { Read(n, v); }
  void Field(const char* n, Vector3& v) override { Read(n, v); }
  void Field(const char* n, Vector4& v) override { Read(n, v); }
  void Field(const char* n, Vector2Int& v) override { Read(n, v); }
  void Field(const char* n, Quaternion& v) override { Read(n, v); }
  void Field(const char* n, Color& v) override { Read(n, v); }
  void Field(const char* n, Rect& v) override { Read(n, v); }
  void Field(const char* n, AnimationCurve& v) override { Read(n, v); }
  void Field(const char* n, std::vector<int>& v) override { Read(n, v); }
  void Field(const char* n, std::vector<float>& v) override { Read(n, v); }
  void Field(const char* n, std::vector<std::string>& v) override { Read(n, v); }
  void Field(const char* n, std::vector<Vector2>& v) override { Read(n, v); }
  void Field(const char* n, std::vector<Vector3>& v) override { Read(n, v); }
  void Field(const char* n, std::vector<Color>& v) override { Read(n, v); }
  void Field(const char* n, ObjectRef& v) override {
    const json* j = Take(n);
    if (!j) return;
    if (!ResolveRef(n, *j, v)) return;
  }
  void Field(const char* n, std::vector<ObjectRef>& v) override {
    const json* j = Take(n);
    if (!j) return;
    if (!j->is_array()) return Fail(n, "expected a list of references");
    // Resolved into a separate list, so v is replaced when every element has resolved and
    // otherwise stays unchanged.
    std::vector<ObjectRef> out(j->size());
    for (size_t i = 0; i < j->size(); ++i)
      if (!ResolveRef(n, (*j)[i], out[i])) return;
    v = std::move(out);
  }

 private:
  const json* Take(const char* n) {
    auto it = fields_.find(n);
    if (it == fields_.end()) return nullptr;
    // Marked as used even if the value turns out to be bad, so a key the component knows is never
    // reported as unknown.
    used_[n] = true;
    return &*it;
  }
  template <class T>
  void Read(const char* n, T& v) {
    const json* j = Take(n);
    // A missing key is no error; a key that is present with the wrong type or shape is.
    if (j && !ReadValue(*j, v)) Fail(n, "bad value " + j->dump());
  }
  bool ResolveRef(const char* n, const json& j, ObjectRef& out) {
    // An explicit null clears the reference, while leaving the key out keeps whatever the
    // component had.
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
      Fail(n, "expected {\"ref\": \"path\"} or null, got " + j.dump());
      return false;
    }
    std::string path = j["ref"].get<std::string>();
    // The lookup needs the whole document's objects to exist, which is why fields are applied
    // after building.
    GameObject* target = resolve_(path);
    if (!target) {
      Fail(n, "dangling reference \"" + path + "\"");
      return false;
    }
    out = target;
    return true;
  }
  void Fail(const char* n, const std::string& message) {
    // Keeps the first message, because Serialize goes on visiting the remaining fields after a
    // failure and later ones must not replace it.
    if (error_.empty()) error_ = std::string("field \"") + n + "\": " + message;
  }

  const json& fields_;
  Resolver resolve_;
  std::unordered_map<std::string, bool> used_;
  std::string error_;
};

// A component whose fields still wait to be read. The fields pointer aims into the parsed
// document, so that document must stay alive and unmodified until ApplyFields has run; where is
// the prefix for error messages.
struct PendingFields {
  Component* component;
  const json* fields;
  std::string where;
};

// Builds trees in two steps: call Build for each root, then ApplyFields once. After a failure the
// half-built objects remain in the staging scene, which the callers discard, and error() holds the
// first message.
class DocumentBuilder {
 public:
  DocumentBuilder(std::string documentName, Scene& staging)
      : doc_(std::move(documentName)), staging_(staging) {}

  bool Fail(const std::string& where, const std::string& message) {
    // Returns false so that a bool method can return the call directly. Build, which returns a
    // pointer, writes "Fail(...), nullptr", where the comma operator drops the false.
    if (error_.empty()) error_ = doc_ + ": " + where + ": " + message;
    return false;
  }
  const std::string& error() const { return error_; }

  // Creates one object and, depth first, everything below it. Returns null on the first problem,
  // which ends the recursion all the way up. Component fields are not read here but queued in
  // pending_.
  GameObject* Build(const json& j, Transform* parent, const std::string& where) {
    if (!j.is_object()) return Fail(where, "an object must be a JSON object"), nullptr;
    std::string name = "GameObject";
    if (j.contains("name") && !ReadValue(j["name"], name)) return Fail(where, "bad \"name\""), nullptr;
    // Until the name is known, errors use the caller's label, such as "objects[0]". From here on a
    // root is labelled by its name and a child by its path, such as "Head/Eye".
    std::string here = parent ? where + "/" + name : name;
    GameObject* o = staging_.CreateObject(name);
    if (parent) o->transform().SetParent(parent, false);
    // Goes through the keys present instead of asking for known ones, so that a misspelled key is
    // caught. The json type keeps its keys sorted, so properties are applied in alphabetical
    // order, not in the order of the text.
    for (auto& [key, value] : j.items()) {
      if (key == "name" || key == "children" || key == "components") continue;
      if (key == "tag") {
        std::string tag;
        if (!ReadValue(value, tag)) return Fail(here, "bad \"tag\""), nullptr;
        o->SetTag(tag);
      } else if (key == "layer") {
        // Stays -1 for a value that is neither a string nor an integer, such as true, so the range
        // check below rejects it too.
        int layer = -1;
        if (value.is_string())
          layer = Layers::NameToLayer(value.get<std::string>());
        else if (value.is_number_integer())
          layer = value.get<int>();
        if (layer < 0 || layer >= Layers::kCount) return Fail(here, "unknown layer " + value.dump()), nullptr;
        o->SetLayer(layer);
      } else if (key == "active") {
        bool active = true;
        if (!ReadValue(value, active)) return Fail(here, "bad \"active\""), nullptr;
        o->SetActive(active);
      } else if (key == "position") {
        Vector3 p;
        if (!ReadValue(value, p)) return Fail(here, "bad \"position\""), nullptr;
        o->transform().SetLocalPosition(p);
      } else if (key == "rotation") {
        Quaternion r;
        if (!ReadValue(value, r)) return Fail(here, "bad \"rotation\""), nullptr;
        o->transform().SetLocalRotation(r);
      } else if (key == "scale") {
        Vector3 s;
        if (!ReadValue(value, s)) return Fail(here, "bad \"scale\""), nullptr;
        o->transform().SetLocalScale(s);
      } else {
        // Failing here turns a typo such as "postion" into an error instead of an object silently
        // left at its default place.
        return Fail(here, "unknown key \"" + key + "\""), nullptr;
      }
    }
    if (j.contains("components")) {
      const json& cs = j["components"];
      if (!cs.is_array()) return Fail(here, "\"components\" must be a list"), nullptr;
      for (size_t i = 0; i < cs.size(); ++i) {
        const json& c = cs[i];
        // This check also serves JsonReader, which looks up keys in c and so needs it to be an
        // object.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          return Fail(here, "component " + std::to_string(i) + " has no \"type\""), nullptr;
        std::string type = c["type"].get<std::string>();
        auto component = ComponentRegistry::Global().Create(type);
        if (!component) return Fail(here, "unknown component \"" + type + "\""), nullptr;
        if (c.contains("enabled")) {
          bool enabled = true;
          if (!ReadValue(c["enabled"], enabled)) return Fail(here + " " + type, "bad \"enabled\""), nullptr;
          // Set before the component joins the object. It has not awoken yet, so
          // RefreshEnabledState returns early without a callback and without touching the object
          // pointer, which is still null.
          component->SetEnabled(enabled);
        }
        // The object takes ownership; the raw pointer is kept for the second pass.
        Component* raw = o->AddComponent(std::move(component));
        // Queued, because a field may refer to an object that comes later in the document. c is a
        // reference into the document, so its address stays good after the loop.
        pending_.push_back({raw, &c, here + " " + type});
      }
    }
    if (j.contains("children")) {
      const json& children = j["children"];
      if (!children.is_array()) return Fail(here, "\"children\" must be a list"), nullptr;
      // The path so far becomes the child's label, so an error deep in the tree names the way to
      // it.
      for (auto& child : children)
        if (!Build(child, &o->transform(), here)) return nullptr;
    }
    return o;
  }

  bool ApplyFields() {
    // Searches the staging scene, so a reference can reach objects of this document but not those
    // already in the target scene.
    Resolver resolve = [this](const std::string& path) { return staging_.Find(path); };
    for (auto& p : pending_) {
      JsonReader reader(*p.fields, resolve);
      // Runs in the order the components were built. The first bad field ends the loop, leaving
      // earlier components filled in.
      p.component->Serialize(reader);
      if (!reader.error().empty()) return Fail(p.where, reader.error());
      // Asked after the visit and after the error check, so a bad value is reported ahead of an
      // unknown key.
      std::string unknown = reader.FirstUnknownKey();
      if (!unknown.empty()) return Fail(p.where, "unknown field \"" + unknown + "\"");
    }
    return true;
  }

 private:
  std::string doc_;
  Scene& staging_;
  std::vector<PendingFields> pending_;
  std::string error_;
};

bool ParseDocument(const std::string& text, const std::string& documentName, json& out, std::string& error) {
  // With no callback and exceptions turned off, malformed text gives a discarded value instead of
  // a throw. A valid document whose top level is a list or a plain value is refused as well.
  out = json::parse(text, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    error = documentName + ": not a JSON document";
    return false;
  }
  return true;
}

// ---- Writing and copying -------------------------------------------------------------------------------

class JsonWriter final : public FieldVisitor {
 public:
  // Adds keys to an object that WriteObject has already given its "type" and, where needed,
  // "enabled".
  explicit JsonWriter(json& out) : out_(out) {}
  bool reading() const override { return false; }
  void Field(const char* n, bool& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, int& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, float& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, double& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, std::string& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, Vector2& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, Vector3& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, Vector4& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, Vector2Int& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, Quaternion& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, Color& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, Rect& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, AnimationCurve& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, std::vector<int>& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, std::vector<float>& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, std::vector<std::string>& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, std::vector<Vector2>& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, std::vector<Vector3>& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, std::vector<Color>& v) override { out_[n] = WriteValue(v); }
  void Field(const char* n, ObjectRef& v) override { out_[n] = Ref(v); }
  void Field(const char* n, std::vector<ObjectRef>& v) override {
    json list = json::array();
    for (auto& r : v)
      list.push_back(Ref(r));
    out_[n] = list;
  }

 private:
  // An empty reference is written as null, not left out, so reading it back clears the field even
  // if the component has a default target.
  static json Ref(const ObjectRef& r) { return r ? json{{"ref", PathOf(r.get())}} : json(nullptr); }
  json& out_;
};

using FieldValue = std::variant<bool, int, float, double, std::string, Vector2, Vector3, Vector4, Vector2Int,
                                Quaternion, Color, Rect, AnimationCurve, std::vector<int>, std::vector<float>,
                                std::vector<std::string>, std::vector<Vector2>, std::vector<Vector3>,
                                std::vector<Color>, ObjectRef, std::vector<ObjectRef>>;

// Records a component's fields in visiting order.
class Capture final : public FieldVisitor {
 public:
  // Names are kept as pointers, not copied, so they must stay valid until Apply is done; string
  // literals do. Each variant holds the exact type of the visited field, which Apply later checks.
  std::vector<std::pair<const char*, FieldValue>> values;
  bool reading() const override { return false; }
  void Field(const char* n, bool& v) override { values.emplace_back(n, v); }
  void Field(const char* n, int& v) override { values.emplace_back(n, v); }
  void Field(const char* n, float& v) override { values.emplace_back(n, v); }
  void Field(const char* n, double& v) override { values.emplace_back(n, v); }
  void Field(const char* n, std::string& v) override { values.emplace_back(n, v); }
  void Field(const char* n, Vector2& v) override { values.emplace_back(n, v); }
  void Field(const char* n, Vector3& v) override { values.emplace_back(n, v); }
  void Field(const char* n, Vector4& v) override { values.emplace_back(n, v); }
  void Field(const char* n, Vector2Int& v) override { values.emplace_back(n, v); }
  void Field(const char* n, Quaternion& v) override { values.emplace_back(n, v); }
  void Field(const char* n, Color& v) override { values.emplace_back(n, v); }
  void Field(const char* n, Rect& v) override { values.emplace_back(n, v); }
  void Field(const char* n, AnimationCurve& v) override { values.emplace_back(n, v); }
  void Field(const char* n, std::vector<int>& v) override { values.emplace_back(n, v); }
  void Field(const char* n, std::vector<float>& v) override { values.emplace_back(n, v); }
  void Field(const char* n, std::vector<std::string>& v) override { values.emplace_back(n, v); }
  void Field(const char* n, std::vector<Vector2>& v) override { values.emplace_back(n, v); }
  void Field(const char* n, std::vector<Vector3>& v) override { values.emplace_back(n, v); }
  void Field(const char* n, std::vector<Color>& v) override { values.emplace_back(n, v); }
  void Field(const char* n, ObjectRef& v) override { values.emplace_back(n, v); }
  void Field(const char* n, std::vector<ObjectRef>& v) override { values.emplace_back(n, v); }
};

// Plays recorded fields back into a fresh component; references into the copied tree move to the copy.
class Apply final : public FieldVisitor {
 public:
  // Both containers are held by reference and must outlive the visitor.
  Apply(const std::vector<std::pair<const char*, FieldValue>>& values,
        const std::unordered_map<const GameObject*, GameObject*>& remap)
      : values_(values), remap_(remap) {}
  bool reading() const override { return true; }
  void Field(const char* n, bool& v) override { Set(n, v); }
  void Field(const char* n, int& v) override { Set(n, v); }
  void Field(const char* n, float& v) override { Set(n, v); }
  void Field(const char* n, double& v) override { Set(n, v); }
  void Field(const char* n, std::string& v) override { Set(n, v); }
  void Field(const char* n, Vector2& v) override { Set(n, v); }
  void Field(const char* n, Vector3& v) override { Set(n, v); }
  void Field(const char* n, Vector4& v) override { Set(n, v); }
  void Field(const char* n, Vector2Int& v) override { Set(n, v); }
  void Field(const char* n, Quaternion& v) override { Set(n, v); }
  void Field(const char* n, Color& v) override { Set(n, v); }
  void Field(const char* n, Rect& v) override { Set(n, v); }
  void Field(const char* n, AnimationCurve& v) override { Set(n, v); }
  void Field(const char* n, std::vector<int>& v) override { Set(n, v); }
  void Field(const char* n, std::vector<float>& v) override { Set(n, v); }
  void Field(const char* n, std::vector<std::string>& v) override { Set(n, v); }
  void Field(const char* n, std::vector<Vector2>& v) override { Set(n, v); }
  void Field(const char* n, std::vector<Vector3>& v) override { Set(n, v); }
  void Field(const char* n, std::vector<Color>& v) override { Set(n, v); }
  void Field(const char* n, ObjectRef& v) override {
    // The recorded value still points into the source tree, so it is redirected after being set.
    // If nothing was recorded under this name, the component's own value is left alone.
    if (Set(n, v)) v = Remap(v);
  }
  void Field(const char* n, std::vector<ObjectRef>& v) override {
    if (Set(n, v))
      for (auto& r : v)
        r = Remap(r);
  }

 private:
  ObjectRef Remap(const ObjectRef& r) const {
    // Targets outside the copied tree, and empty references, are not in the map and stay as they
    // are. A copied object can therefore go on sharing an outside target with its source.
    auto it = remap_.find(r.get());
    return it == remap_.end() ? r : ObjectRef(it->second);
  }
  // Finds the recorded value for a field and copies it into v. Returns false, with v unchanged, if
  // no value of this name and type was recorded.
  template <class T>
  bool Set(const char* n, T& v) {
    // Fields come back in the order they were visited; the name check guards against conditional fields.
    if (next_ < values_.size() && values_[next_].first == n) {
      if (auto* p = std::get_if<T>(&values_[next_].second)) {
        v = *p;
        ++next_;
        return true;
      }
    }
    // A match found here does not move next_. If a, b, c were recorded and the copy visits a then
    // c, c is found by this search while next_ still waits at b. With a repeated name, the first
    // entry of the right type wins.
    for (auto& [name, value] : values_)
      if (std::string_view(name) == n)
        if (auto* p = std::get_if<T>(&value)) {
          v = *p;
          return true;
        }
    return false;
  }
  const std::vector<std::pair<const char*, FieldValue>>& values_;
  const std::unordered_map<const GameObject*, GameObject*>& remap_;
  size_t next_ = 0;
};

void CollectTree(const GameObject* o, std::vector<const GameObject*>& out) {
  // Puts each object ahead of its children; CloneInto needs this order to find a parent's copy
  // when it reaches a child.
  out.push_back(o);
  for (int i = 0; i < o->transform().childCount(); ++i)
    CollectTree(o->transform().GetChild(i)->gameObject(), out);
}

json WriteObject(const GameObject& o) {
  json j;
  j["name"] = o.name();
  // The tag, layer and active state are written when they differ from "Untagged", 0 and true,
  // which keeps documents short. The pose is written in every case.
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (o.layer() != 0)
    j["layer"] =
        Layers::LayerToName(o.layer()).empty() ? json(o.layer()) : json(Layers::LayerToName(o.layer()));
  if (!o.activeSelf()) j["active"] = false;
  const Transform& t = o.transform();
  j["position"] = WriteValue(t.localPosition());
  j["rotation"] = WriteValue(t.localRotation());
  j["scale"] = WriteValue(t.localScale());
  json components = json::array();
  for (auto& c : o.components()) {
    json cj;
    cj["type"] = c->TypeName();
    if (!c->enabled()) cj["enabled"] = false;
    JsonWriter writer(cj);
    // The same Serialize that loads the component also writes it, so the keys match those
    // JsonReader looks up.
    c->Serialize(writer);
    components.push_back(cj);
  }
  // Empty lists are left out; Build treats a missing list as having no entries.
  if (!components.empty()) j["components"] = components;
  json children = json::array();
  for (int i = 0; i < t.childCount(); ++i)
    children.push_back(WriteObject(*t.GetChild(i)->gameObject()));
  if (!children.empty()) j["children"] = children;
  return j;
}

}  // namespace

namespace {

std::optional<double> FindNumberInObject(const json& object, const std::string& type,
                                         const std::string& field) {
  if (!object.is_object()) return std::nullopt;
  if (auto components = object.find("components"); components != object.end() && components->is_array())
    for (const json& component : *components)
      if (component.is_object() && component.value("type", std::string()) == type) {
        auto value = component.find(field);
        if (value != component.end() && value->is_number()) return value->get<double>();
        return std::nullopt;
      }
  if (auto children = object.find("children"); children != object.end() && children->is_array())
    for (const json& child : *children)
      if (auto found = FindNumberInObject(child, type, field)) return found;
  return std::nullopt;
}

}  // namespace

std::optional<double> FindComponentNumber(const std::string& text, const std::string& type,
                                          const std::string& field) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  if (auto objects = doc.find("objects"); objects != doc.end() && objects->is_array())
    for (const json& object : *objects)
      if (auto found = FindNumberInObject(object, type, field)) return found;
  return std::nullopt;
}

bool LoadSceneDocument(const std::string& text, const std::string& documentName, Scene& scene,
                       std::string& error) {
  json doc;
  if (!ParseDocument(text, documentName, doc, error)) return false;
  if (!doc.contains("objects") || !doc["objects"].is_array()) {
    error = documentName + ": a scene needs an \"objects\" list";
    return false;
  }
  // Everything is built apart from the target, so returning early on an error leaves scene
  // untouched.
  Scene staging("staging", false);
  DocumentBuilder builder(documentName, staging);
  const json& objects = doc["objects"];
  for (size_t i = 0; i < objects.size(); ++i)
    if (!builder.Build(objects[i], nullptr, "objects[" + std::to_string(i) + "]")) {
      error = builder.error();
      return false;
    }
  // Waits until all roots are built, so an object in objects[0] can refer to one in objects[1].
  if (!builder.ApplyFields()) {
    error = builder.error();
    return false;
  }
  // Reached when the whole document has been accepted. Each tree leaves the staging scene before
  // that scene is destroyed at the end of this function.
  for (GameObject* root : staging.GetRootGameObjects()) {
    staging.RemoveRoot(root);
    scene.AddRoot(root);
    staging.MoveTree(root, scene);
  }
  return true;
}

std::string WriteObjectDocument(const GameObject& root, bool pretty) {
  // The tree is wrapped in "root", the form Prefab::FromDocument reads; LoadSceneDocument expects
  // an "objects" list instead. Pretty output is indented by two spaces, otherwise it is a single
  // line.
  json doc = {{"root", WriteObject(root)}};
  return pretty ? doc.dump(2) : doc.dump();
}

// Each prefab owns a private scene for its template tree. root_ points into that scene, so it is
// valid as long as the Prefab lives.
Prefab::Prefab(std::string path)
    : Asset(std::move(path)), templates_(std::make_unique<Scene>("prefab", false)) {}
// Defined here because destroying the unique_ptr needs the full Scene type, which the header
// merely forward-declares.
Prefab::~Prefab() = default;

std::shared_ptr<Prefab> Prefab::FromDocument(const std::string& text, const std::string& documentName,
                                             std::string& error) {
  json doc;
  if (!ParseDocument(text, documentName, doc, error)) return nullptr;
  if (!doc.contains("root")) {
    error = documentName + ": a prefab needs a \"root\" object";
    return nullptr;
  }
  // Uses new because the constructor is private and out of reach for make_shared.
  std::shared_ptr<Prefab> prefab(new Prefab(documentName));
  DocumentBuilder builder(documentName, *prefab->templates_);
  prefab->root_ = builder.Build(doc["root"], nullptr, "root");
  // If Build fails, ApplyFields is skipped and the builder's first message is passed on. Returning
  // null releases the prefab together with its partly built scene.
  if (!prefab->root_ || !builder.ApplyFields()) {
    error = builder.error();
    return nullptr;
  }
  return prefab;
}

void RegisterPrefabAssetKind() {
  AssetKinds::Register(
      ".prefab",
      [](const std::string& path, std::string_view bytes, std::string& error) -> std::shared_ptr<Asset> {
        // The asset path doubles as the document name, so load errors start with it.
        return Prefab::FromDocument(std::string(bytes), path, error);
      });
}

namespace {

// Copies a tree into staging and returns the copy's root, without a parent and still in the
// source's local pose. Objects come first, then components, then field values.
GameObject* CloneInto(const GameObject& original, Scene& staging) {
  std::vector<const GameObject*> sources;
  CollectTree(&original, sources);
  std::unordered_map<const GameObject*, GameObject*> remap;
  for (const GameObject* s : sources) {
    GameObject* c = staging.CreateObject(s->name());
    remap[s] = c;
    c->SetTag(s->tag());
    c->SetLayer(s->layer());
    c->SetActive(s->activeSelf());
    const Transform& st = s->transform();
    // The parent's copy is already in the map, because sources lists parents before children. The
    // top object is skipped, as its parent lies outside the copied tree.
    if (s != &original) c->transform().SetParent(&remap[st.parent()->gameObject()]->transform(), false);
    c->transform().SetLocalPositionAndRotation(st.localPosition(), st.localRotation());
    c->transform().SetLocalScale(st.localScale());
  }
  // Components after every object exists, and fields after every component exists, so references inside the
  // tree (to objects and to their components) can move to the copy.
  std::vector<std::pair<Component*, Component*>> pairs;
  for (const GameObject* s : sources) {
    GameObject* c = remap[s];
    for (auto& sc : s->components()) {
      // Makes a blank component from the registered type name; what Serialize doesn't visit is not
      // carried over from the source. An unregistered type is logged and skipped and the rest of
      // the tree is still copied, whereas loading a document fails on one.
      auto copy = ComponentRegistry::Global().Create(sc->TypeName());
      if (!copy) {
        Log::Error(
            Cat("Instantiate: component \"", sc->TypeName(), "\" of ", PathOf(s), " is not registered"));
        continue;
      }
      copy->SetEnabled(sc->enabled());
      pairs.emplace_back(sc.get(), c->AddComponent(std::move(copy)));
    }
  }
  for (auto& [source, copy] : pairs) {
    // Recorded and replayed for one component at a time, so the positions in the list line up with
    // the copy's own visiting order.
    Capture capture;
    source->Serialize(capture);
    Apply apply(capture.values, remap);
    copy->Serialize(apply);
  }
  return remap[&original];
}

// Moves a staged copy into its scene under `parent` with the given local pose, then wakes it.
GameObject* Place(Scene& staging, GameObject* copy, Transform* parent, const Vector3& localPosition,
                  const Quaternion& localRotation) {
  // A copy joins its parent's scene; without a parent it becomes a root of the default scene.
  Scene& target = parent ? *parent->gameObject()->scene() : DefaultScene();
  // The pose is set before anything wakes, so Awake already sees the final local values.
  copy->transform().SetLocalPositionAndRotation(localPosition, localRotation);
  // Must leave staging's roots before the caller returns, because staging is a local variable
  // there and is destroyed.
  staging.RemoveRoot(copy);
  target.AddRoot(copy);
  // With a parent, waking is held back: the copy is still a root at this point, and whether it is
  // active in the hierarchy depends on the parent attached on the next line.
  staging.MoveTree(copy, target, /*wake=*/parent == nullptr);
  if (parent) copy->transform().SetParent(parent, false);
  return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  Scene staging("staging", false);
  GameObject* copy = CloneInto(original, staging);
  // Converts the world position to the parent's space. Under an unrotated, unscaled parent at (10,
  // 0, 0), a request for (12, 0, 0) becomes the local position (2, 0, 0).
  Vector3 localPosition = parent ? parent->InverseTransformPoint(position) : position;
  // The inverse goes on the left, so that the parent's rotation times the local one gives back the
  // requested rotation. If both are the same turn, the local rotation is the identity.
  Quaternion localRotation = parent ? Quaternion::Inverse(parent->rotation()) * rotation : rotation;
  return Place(staging, copy, parent, localPosition, localRotation);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  Scene staging("staging", false);
  GameObject* copy = CloneInto(original, staging);
  // The local pose is reused unconverted, so a different parent puts the copy at a different place
  // in the world.
  return Place(staging, copy, parent, original.transform().localPosition(),
               original.transform().localRotation());
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  // The root can be dereferenced because FromDocument, which creates prefabs, returns null when it
  // has no root.
  return Instantiate(*prefab.root(), position, rotation, parent);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return Instantiate(*prefab.root(), parent);
}

}  // namespace engine
