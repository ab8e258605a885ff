// Pulse, curve scale and spin.
#include "game/ui/ui_animations.h"

#include <algorithm>

#include "engine/app/time.h"
#include "engine/scene/game_object.h"

namespace Common {

UIScaleAnim* UIScaleAnim::GetIns(engine::GameObject* element) {
  if (!element) return nullptr;
  if (auto* anim = element->GetComponent<UIScaleAnim>()) return anim;
  return element->AddComponent<UIScaleAnim>();
}

// The count of 2 stands for the two legs of a pulse, up and back down. Update takes one off at
// each end it reaches.
void UIScaleAnim::Twinkle() {
  twinkleTime = 0;
  twinkleCount = 2;
  direction = 1;
}

void UIScaleAnim::Update() {
  if (twinkleCount < 1) return;
  // At a rate of 8 per second one leg takes 1/8 s. Overshoot is clamped below, so the turn happens
  // at exactly 1.5 and the pulse ends at exactly scale 1, whatever the frame length.
  float t = twinkleTime + engine::Time::deltaTime() * float(direction) * 8;
  if (t >= 1 || t <= 0) {
    twinkleCount -= 1;
    direction = -direction;
  }
  twinkleTime = std::clamp(t, 0.0f, 1.0f);
  float s = 1 + 0.5f * twinkleTime;
  transform()->SetLocalScale({s, s, s});
}

void UIScaleAnim::Serialize(engine::FieldVisitor& v) {
  v.Field("twinkleTime", twinkleTime);
  v.Field("twinkleCount", twinkleCount);
  v.Field("direction", direction);
}

void UIAnim::Update() {
  if (!scale) return;
  // Uses the running game clock, not time since this component started, so elements with the same
  // speed and curves move in step.
  float t = engine::Time::time() * speed;
  transform()->SetLocalScale({curveX.Evaluate(t), curveY.Evaluate(t), 1});
}

void UIAnim::Serialize(engine::FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("scale", scale);
  v.Field("curveX", curveX);
  v.Field("curveY", curveY);
}

void UIRotate::Update() {
  transform()->Rotate({0, 0, -1}, engine::Time::deltaTime() * 120);
}

}  // namespace Common
