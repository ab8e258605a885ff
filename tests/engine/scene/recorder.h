/*
 * Each lifecycle call appends "label.Call" to one shared journal, so a plain vector compare shows
 * order and origin together, while the serialized fields give document tests numbers, text, a
 * vector and references to work with.
 */
#pragma once
// A tiny component that records every call it receives into a shared journal, so tests can check order.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"

namespace sftest {

// Being inline, this gives every test source the same static vector.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Recorder : public engine::Component {
  SF_COMPONENT(Recorder)
 public:
  std::string label = "r";
  int count = 0;
  float speed = 1.5f;
  engine::ObjectRef target;
  engine::Vector3 offset;
  engine::WeakPtr<Recorder> peer;

  void Serialize(engine::FieldVisitor& v) override {
    v.Field("label", label);
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("target", target);
    v.Field("offset", offset);
    v.Field("peer", peer);
  }

 protected:
  // Reads the label at call time, so renaming affects later entries only.
  void Log(const char* what) { Journal().push_back(label + "." + what); }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

}  // namespace sftest
