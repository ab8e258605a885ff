// EffectLifetime: growth, rise and the end of a shown effect.
#include "game/world/effect_lifetime.h"

#include "engine/app/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"

// Start captures the object's own scale and Update multiplies that captured value by an
// interpolated factor, so Start has to run first and the growth doesn't compound from frame to
// frame.
void EffectLifetime::Serialize(engine::FieldVisitor& v) {
  v.Field("lifetime", lifetime);
  v.Field("startScale", startScale);
  v.Field("endScale", endScale);
  v.Field("rise", rise);
}

void EffectLifetime::Start() {
  baseScale_ = transform()->localScale();
  transform()->SetLocalScale(baseScale_ * startScale);
}

void EffectLifetime::Update() {
  float dt = engine::Time::deltaTime();
  age += dt;
  // The negated test also ends an effect whose lifetime is NaN, and returning here keeps a zero
  // lifetime out of the division below.
  if (!(lifetime > 0) || age >= lifetime) {
    engine::Destroy(gameObject());
    return;
  }
  float k = engine::Mathf::Lerp(startScale, endScale, age / lifetime);
  transform()->SetLocalScale(baseScale_ * k);
  if (rise != 0)
    transform()->SetLocalPosition(transform()->localPosition() + engine::Vector3::up() * (rise * dt));
}
