#pragma once
// Small self-running components for UI elements, on game time (they stand still while the time scale is 0):
//   UIBehaviour   calls OnUpdate every frame (pages use it instead of updating themselves)
//   UIScaleAnim   one pulse per Twinkle: scale 1 → 1.5 in 0.125 s and back, then rest at 1
//   UIAnim        scale along x and y from two curves of time × speed, while `scale` is set
//   UIRotate      a clockwise spin of 120 degrees per second
#include <functional>

#include "engine/math/animation_curve.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "game/core/action.h"

namespace Common {

class UIBehaviour final : public engine::Component {
  SF_COMPONENT(UIBehaviour)
 public:
  Action OnUpdate;
  // After every part's Update (the camera has followed its target by then).
  Action OnLateUpdate;
  void Setup(Action onUpdate) { OnUpdate = std::move(onUpdate); }
  void SetupLate(Action onLateUpdate) { OnLateUpdate = std::move(onLateUpdate); }

 protected:
  void Update() override {
    if (OnUpdate) OnUpdate();
  }
  void LateUpdate() override {
    if (OnLateUpdate) OnLateUpdate();
  }
};

class UIScaleAnim final : public engine::Component {
  SF_COMPONENT(UIScaleAnim)
 public:
  float twinkleTime = 0;
  int twinkleCount = 0;
  int direction = 1;

  // The element's UIScaleAnim, added first if it has none. Null for a null element.
  static UIScaleAnim* GetIns(engine::GameObject* element);
  // Starts one pulse, restarting any pulse under way.
  void Twinkle();

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Update() override;
};

class UIAnim final : public engine::Component {
  SF_COMPONENT(UIAnim)
 public:
  float speed = 2;
  bool scale = false;
  engine::AnimationCurve curveX;
  engine::AnimationCurve curveY;

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Update() override;
};

class UIRotate final : public engine::Component {
  SF_COMPONENT(UIRotate)
 protected:
  void Update() override;
};

}  // namespace Common
