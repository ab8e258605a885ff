#pragma once
// EffectLifetime: how long a shown effect (a model instanced for a moment, such as the hurt effect on the
// snake's head) stays, and how it moves meanwhile. Over `lifetime` seconds of game time the object grows
// from startScale to endScale times its own scale and rises at `rise` units a second (local y); then it
// is destroyed. A lifetime that is not positive ends it at the next frame.
#include "engine/math/vector.h"
#include "engine/scene/component.h"

class EffectLifetime : public engine::Component {
  SF_COMPONENT(EffectLifetime)
 public:
  float lifetime = 0.5f;
  float startScale = 1;
  float endScale = 1;
  float rise = 0;
  float age = 0;  // seconds shown so far

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vector3 baseScale_ = engine::Vector3::one();
};
