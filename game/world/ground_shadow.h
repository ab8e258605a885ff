#pragma once
// GroundShadow: keeps a flat blob shadow (the object's child `shadow`) on the ground under its object,
// wherever the object is, so a jump shows as the head rising away from a shadow that stays below. The
// shadow lies where a ray straight down from `offset` (in the object's space) meets the ground, a hair
// above it; it shrinks and pales the higher the object stands, and hides with no ground within reach.
//
// On the snake's model: {"type": "GroundShadow", "shadow": {"ref": "Snake/Shadow"}, "offset": [0, 0, 0.18]}
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"

class GroundShadow : public engine::Component {
  SF_COMPONENT(GroundShadow)
 public:
  engine::ObjectRef shadow;     // the blob, a flat picture facing up
  engine::Vector3 offset;       // where above the ground it belongs, in the object's space
  float restHeight = 0.175f;    // the object's height above the ground when it stands on it
  float reach = 4;              // how far down the ground is looked for
  float shrinkPerUnit = 0.45f;  // share of its size lost per unit risen above the rest height
  float smallest = 0.4f;        // it never shrinks below this share

  // The blob's size and strength for an object `height` above the ground: 1 at rest, down to smallest.
  float ShareAt(float height) const;

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vector3 baseScale_ = engine::Vector3::one();
  float baseAlpha_ = 1;
};
