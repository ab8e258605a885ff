// Volume parameters, profiles and the per-camera stack.
#include "engine/render/volume.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/enabled_list.h"
#include "engine/render/render_assets.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The clamp keeps the double inside float range before narrowing, so a document value of 1e300 is
// stored as 3e38 and not as an overflow.
bool ReadNumber(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  out = float(std::clamp(d, -3.0e38, 3.0e38));
  return true;
}

// Accepts from 3 to count numbers. Elements the array lacks keep what the caller put in out, which
// is how a three-number colour gets alpha 1 and a three-number vector gets w 0. A failure may
// leave out partly written, so callers must discard it.
bool ReadFloats(const Json& j, float* out, size_t count) {
  if (!j.is_array() || j.size() < 3 || j.size() > count) return false;
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadNumber(j[i], out[i])) return false;
  return true;
}

// Reads a parameter value; "" when it was read, else the problem.
std::string ReadParameter(const Json& j, VolumeParameterBase& parameter) {
  using Kind = VolumeParameterBase::Kind;
  // The static_casts below depend on kind() matching the concrete parameter class. Each case
  // assigns the value only after its input has passed the checks, so a rejected one leaves the
  // parameter as it was.
  switch (parameter.kind()) {
    case Kind::Float: {
      float v = 0;
      if (!ReadNumber(j, v)) return "expected a number";
      // A clamped float reports the same Kind as a plain one, so only the dynamic_cast can tell
      // whether there are limits to apply.
      if (auto* clamped = dynamic_cast<ClampedFloatParameter*>(&parameter))
        v = std::clamp(v, clamped->min, clamped->max);
      static_cast<FloatParameter&>(parameter).value = v;
      return "";
    }
    case Kind::Int:
      if (!j.is_number_integer() || j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX)
        return "expected an integer";
      static_cast<IntParameter&>(parameter).value = j.get<int>();
      return "";
    case Kind::Bool:
      if (!j.is_boolean()) return "expected true or false";
      static_cast<BoolParameter&>(parameter).value = j.get<bool>();
      return "";
    case Kind::Color: {
      float c[4] = {0, 0, 0, 1};
      if (!ReadFloats(j, c, 4)) return "expected [r, g, b] or [r, g, b, a]";
      static_cast<ColorParameter&>(parameter).value = Color(c[0], c[1], c[2], c[3]);
      return "";
    }
    case Kind::Vector: {
      float c[4] = {0, 0, 0, 0};
      if (!ReadFloats(j, c, 4)) return "expected [x, y, z] or [x, y, z, w]";
      static_cast<Vector4Parameter&>(parameter).value = Vector4(c[0], c[1], c[2], c[3]);
      return "";
    }
    case Kind::LayerMask: {
      LayerMask mask = LayerMask::Nothing();
      if (j.is_number_integer()) {
        // Keeps the low 32 bits, so -1 selects every bit of the mask.
        mask.value = uint32_t(j.get<int64_t>());
      } else if (j.is_array()) {
        // Names are OR-ed together, so repeats are harmless and an empty list yields the empty
        // mask.
        for (const Json& name : j) {
          if (!name.is_string()) return "expected a mask or a list of layer names";
          int layer = Layers::NameToLayer(name.get<std::string>());
          if (layer < 0) return Cat("unknown layer '", name.get<std::string>(), "'");
          mask.value |= 1u << layer;
        }
      } else {
        return "expected a mask or a list of layer names";
      }
      static_cast<LayerMaskParameter&>(parameter).value = mask;
      return "";
    }
  }
  return "unsupported parameter";
}

}  // namespace

// Compares names by content and returns the first match. The pointer is mutable despite the const
// method, because FromDocument writes the value through it.
VolumeParameterBase* VolumeComponent::FindParameter(std::string_view name) const {
  for (const auto& p : parameters_)
    if (name == p.name) return p.parameter;
  return nullptr;
}

// Built on the first call, so types can be registered during static initialisation whatever the
// order of the source files.
VolumeComponentRegistry& VolumeComponentRegistry::Global() {
  static VolumeComponentRegistry registry;
  return registry;
}

std::unique_ptr<VolumeComponent> VolumeComponentRegistry::Create(std::string_view name) const {
  auto it = factories_.find(name);
  return it == factories_.end() ? nullptr : it->second();
}

std::shared_ptr<VolumeProfile> VolumeProfile::FromDocument(std::string_view text,
                                                           std::string_view sourceName) {
  auto fail = [&](const std::string& problem) {
    Log::Error(Cat(sourceName, ": ", problem));
    return nullptr;
  };
  // With exceptions switched off, a syntax error comes back as a discarded value, which the next
  // line tests.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a volume profile (invalid JSON)");
  auto profile = std::make_shared<VolumeProfile>();
  auto list = doc.find("components");
  // A document without "components" is valid and gives an empty profile.
  if (list == doc.end()) return profile;
  if (!list->is_array()) return fail("\"components\" must be a list");
  // Loading is all or nothing: the first bad entry drops the whole profile, including components
  // already read.
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      return fail(Cat("component ", i, " has no \"type\""));
    std::string type = entry["type"].get<std::string>();
    auto component = VolumeComponentRegistry::Global().Create(type);
    if (!component) return fail(Cat("unknown volume component '", type, "'"));
    for (const auto& [key, value] : entry.items()) {
      // "type" and "active" are taken by the format, so a parameter with either name could not be
      // set from a document.
      if (key == "type") continue;
      if (key == "active") {
        if (!value.is_boolean()) return fail(Cat(type, ".active must be true or false"));
        component->active = value.get<bool>();
        continue;
      }
      VolumeParameterBase* parameter = component->FindParameter(key);
      if (!parameter) return fail(Cat(type, " has no parameter '", key, "'"));
      std::string problem = ReadParameter(value, *parameter);
      if (!problem.empty()) return fail(Cat(type, ".", key, ": ", problem));
      // Set even when the value equals the default, since an explicit default must still replace
      // what a lower-priority volume set. Parameters not named keep their flag and do not take
      // part in blending.
      parameter->overrideState = true;
    }
    profile->components.push_back(std::move(component));
  }
  return profile;
}

// VolumeStack holds raw pointers to volumes and looks them up in this list before using them, so a
// destroyed volume must not stay listed.
Volume::~Volume() {
  EnabledList<Volume>::Remove(this);
}

void Volume::OnEnable() {
  EnabledList<Volume>::Add(this);
}

void Volume::OnDisable() {
  EnabledList<Volume>::Remove(this);
}

const std::vector<Volume*>& Volume::allVolumes() {
  return EnabledList<Volume>::items();
}

void Volume::Serialize(FieldVisitor& v) {
  v.Field("isGlobal", isGlobal);
  v.Field("priority", priority);
  v.Field("weight", weight);
  // Works on a copy so that the old path is still there to compare with. Reading the same path
  // again skips the load and leaves sharedProfile alone, even if code has assigned another
  // profile.
  std::string path = profilePath_;
  v.Field("profile", path);
  if (v.reading() && path != profilePath_) {
    profilePath_ = path;
    sharedProfile = RenderAssets::LoadVolumeProfile(path, ComponentLabel(*this));
  }
}

// Returns the existing instance or builds a pair: one to blend into and one that stays at the
// defaults for resetting. Map nodes do not move on insertion, and entries are not erased here, so
// the returned pointer stays usable as further types join.
VolumeComponent* VolumeStack::GetOrMake(const char* type,
                                        const std::function<std::unique_ptr<VolumeComponent>()>& make) {
  auto it = entries_.find(std::string_view(type));
  if (it != entries_.end()) return it->second.current.get();
  Entry& entry = entries_[type];
  entry.current = make();
  entry.defaults = make();
  // Brings a type first requested between updates in line with the volumes gathered by the last
  // Update.
  Apply(entry);
  return entry.current.get();
}

// Recomputes the entry from scratch, so repeated calls do not accumulate. Parameters are paired by
// index, which works because instances of one type register them in the same constructor order.
void VolumeStack::Apply(Entry& entry) const {
  const auto& target = entry.current->parameters();
  const auto& defaults = entry.defaults->parameters();
  for (size_t i = 0; i < target.size() && i < defaults.size(); ++i)
    target[i].parameter->CopyFrom(*defaults[i].parameter);
  const char* type = entry.current->TypeName();
  const auto& live = Volume::allVolumes();
  for (const Volume* volume : volumes_) {
    // A volume disabled since the update no longer counts.
    if (std::find(live.begin(), live.end(), volume) == live.end() || !volume->sharedProfile) continue;
    float weight = std::clamp(volume->weight, 0.0f, 1.0f);
    for (const auto& component : volume->sharedProfile->components) {
      if (!component->active || std::string_view(component->TypeName()) != type) continue;
      const auto& source = component->parameters();
      // Each blend starts from the result of the previous one. With default 0, a volume setting 10
      // at weight 1 gives 10, then a higher-priority one setting 20 at weight 0.5 gives 15. Ints,
      // bools and layer masks switch fully at any weight above 0.
      for (size_t i = 0; i < target.size() && i < source.size(); ++i)
        if (source[i].parameter->overrideState) target[i].parameter->BlendTo(*source[i].parameter, weight);
    }
  }
}

void VolumeStack::Update(const Camera* camera) {
  volumes_.clear();
  // Without a camera, volumes on every layer count.
  LayerMask mask = camera ? camera->volumeLayerMask : LayerMask::Everything();
  for (const Volume* v : Volume::allVolumes())
    if (v->isGlobal && v->sharedProfile && mask.Contains(v->gameObject()->layer())) volumes_.push_back(v);
  // A stable sort leaves volumes of equal priority in list order, and the later one is blended on
  // top.
  std::stable_sort(volumes_.begin(), volumes_.end(),
                   [](const Volume* a, const Volume* b) { return a->priority < b->priority; });
  // Types that appear in a profile join the stack now, so a feature's first lookup already sees them.
  for (const Volume* v : volumes_)
    for (const auto& c : v->sharedProfile->components)
      if (!entries_.count(std::string_view(c->TypeName()))) {
        // CreateDefault builds a fresh instance, so the profile's own values do not leak into the
        // defaults. The raw pointer is enough because GetOrMake calls the lambda before returning
        // and does not store it.
        const VolumeComponent* prototype = c.get();
        GetOrMake(c->TypeName(), [prototype] { return prototype->CreateDefault(); });
      }
  // Covers entries that no current volume mentions as well, which returns them to their defaults.
  for (auto& [type, entry] : entries_)
    Apply(entry);
}

}  // namespace engine
