#pragma once
// Volumes: per-camera settings for render features. A volume component type (class Foo : public
// VolumeComponent) holds parameters with defaults; a profile holds components whose overridden
// parameters replace the defaults; a global Volume in the scene applies its profile with a weight and a
// priority. Before each camera renders, the stack (one instance of each component type) is reset to the
// defaults and the volumes on the camera's volume layers are blended over it, lowest priority first.
// Features read the stack: VolumeManager::Ins().stack().GetComponent<Foo>() (never null; the
// pointer stays valid for the program's life).
//
// Profile documents (JSON):
//   {"components": [{"type": "PixelVolume", "active": true, "PixelExt": 12},
//                   {"type": "NoramlLineVolume", "Edge": 0.4, "Layer": ["Default", "Terrain"]}]}
// A parameter named in the document is overridden with that value (layer masks: a number or names).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/app.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace engine {

class Camera;

class VolumeParameterBase {
 public:
  enum class Kind { Float, Int, Bool, Color, Vector, LayerMask };
  virtual ~VolumeParameterBase() = default;
  virtual Kind kind() const = 0;
  // Moves this value toward `to` by t (values that cannot blend switch once t > 0).
  virtual void BlendTo(const VolumeParameterBase& to, float t) = 0;
  virtual void CopyFrom(const VolumeParameterBase& other) = 0;
  bool overrideState = false;
};

template <class T, VolumeParameterBase::Kind K>
class VolumeParameter : public VolumeParameterBase {
 public:
  explicit VolumeParameter(T initial = T()) : value(initial) {}
  Kind kind() const override { return K; }
  void CopyFrom(const VolumeParameterBase& other) override {
    value = static_cast<const VolumeParameter&>(other).value;
  }
  void BlendTo(const VolumeParameterBase& to, float t) override {
    const T& target = static_cast<const VolumeParameter&>(to).value;
    if constexpr (K == Kind::Float || K == Kind::Color || K == Kind::Vector) {
      value = value + (target - value) * t;
    } else if (t > 0) {
      value = target;
    }
  }
  T value;
};

using FloatParameter = VolumeParameter<float, VolumeParameterBase::Kind::Float>;
using IntParameter = VolumeParameter<int, VolumeParameterBase::Kind::Int>;
using BoolParameter = VolumeParameter<bool, VolumeParameterBase::Kind::Bool>;
using ColorParameter = VolumeParameter<Color, VolumeParameterBase::Kind::Color>;
using Vector4Parameter = VolumeParameter<Vector4, VolumeParameterBase::Kind::Vector>;
using LayerMaskParameter = VolumeParameter<LayerMask, VolumeParameterBase::Kind::LayerMask>;

// A float kept within [min, max] when read from documents.
class ClampedFloatParameter : public FloatParameter {
 public:
  ClampedFloatParameter(float initial, float minimum, float maximum)
      : FloatParameter(initial), min(minimum), max(maximum) {}
  float min, max;
};

class VolumeComponent {
 public:
  VolumeComponent() = default;
  // Parameters are registered by address, so components are never copied.
  VolumeComponent(const VolumeComponent&) = delete;
  VolumeComponent& operator=(const VolumeComponent&) = delete;
  virtual ~VolumeComponent() = default;
  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<VolumeComponent> CreateDefault() const = 0;

  bool active = true;
  struct NamedParameter {
    const char* name;
    VolumeParameterBase* parameter;
  };
  const std::vector<NamedParameter>& parameters() const { return parameters_; }
  VolumeParameterBase* FindParameter(std::string_view name) const;

 protected:
  // Each type lists its parameters once, in its constructor: AddParameter("Edge", Edge).
  void AddParameter(const char* name, VolumeParameterBase& parameter) {
    parameters_.push_back({name, &parameter});
  }

 private:
  std::vector<NamedParameter> parameters_;
};

// Declares a volume component type: class Foo : public engine::VolumeComponent { SF_VOLUME_COMPONENT(Foo) ...
#define SF_VOLUME_COMPONENT(Type)                                           \
 public:                                                                    \
  static constexpr const char* kTypeName = #Type;                           \
  const char* TypeName() const override {                                   \
    return kTypeName;                                                       \
  }                                                                         \
  std::unique_ptr<engine::VolumeComponent> CreateDefault() const override { \
    return std::make_unique<Type>();                                        \
  }                                                                         \
                                                                            \
 private:

// Volume component types by name, for profile documents.
class VolumeComponentRegistry {
 public:
  static VolumeComponentRegistry& Global();
  template <class T>
  void Register() {
    factories_[T::kTypeName] = [] { return std::make_unique<T>(); };
  }
  std::unique_ptr<VolumeComponent> Create(std::string_view name) const;

 private:
  std::map<std::string, std::function<std::unique_ptr<VolumeComponent>()>, std::less<>> factories_;
};

class VolumeProfile {
 public:
  std::vector<std::unique_ptr<VolumeComponent>> components;

  template <class T>
  T* Add() {
    auto component = std::make_unique<T>();
    T* raw = component.get();
    components.push_back(std::move(component));
    return raw;
  }
  template <class T>
  T* Get() const {
    for (auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  // Null (with a logged "<sourceName>: ..." error) for a malformed document or an unregistered type.
  static std::shared_ptr<VolumeProfile> FromDocument(std::string_view text, std::string_view sourceName);
};

// A scene component applying its profile to cameras. Only global volumes exist (every camera whose
// volume layer mask holds the volume's layer).
class Volume : public Component {
  SF_COMPONENT(Volume)
 public:
  ~Volume() override;
  bool isGlobal = true;
  float priority = 0;
  float weight = 1;
  std::shared_ptr<VolumeProfile> sharedProfile;

  static const std::vector<Volume*>& allVolumes();
  // Document fields: isGlobal, priority, weight, "profile" (an asset path).
  void Serialize(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string profilePath_;
};

class VolumeStack {
 public:
  // The stack's instance of T, made with T's defaults (and the last update's volumes) on first request.
  template <class T>
  T* GetComponent() {
    return static_cast<T*>(GetOrMake(T::kTypeName, [] { return std::make_unique<T>(); }));
  }
  // Resets every component to its defaults and blends the volumes that reach `camera` over them.
  void Update(const Camera* camera);

 private:
  struct Entry {
    std::unique_ptr<VolumeComponent> current;
    std::unique_ptr<VolumeComponent> defaults;
  };
  VolumeComponent* GetOrMake(const char* type, const std::function<std::unique_ptr<VolumeComponent>()>& make);
  void Apply(Entry& entry) const;
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<const Volume*> volumes_;  // of the last update, lowest priority first
};

// The volume stack of the running app: made on first use, torn down with the app.
class VolumeManager : public Singleton<VolumeManager> {
 public:
  VolumeStack& stack() { return stack_; }

 private:
  friend class Singleton<VolumeManager>;
  VolumeManager() = default;
  VolumeStack stack_;
};

}  // namespace engine
