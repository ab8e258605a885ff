// The blob shadow under the snake's head.
#include "game/world/ground_shadow.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/field_visitor.h"
#include "game/world/main_view.h"

namespace {

const int kBaseColorId = engine::PropertyToID("_BaseColor");
constexpr float kAboveGround = 0.012f;  // clear of the ground's own surface

}  // namespace

void GroundShadow::Serialize(engine::FieldVisitor& v) {
  v.Field("shadow", shadow);
  v.Field("offset", offset);
  v.Field("restHeight", restHeight);
  v.Field("reach", reach);
  v.Field("shrinkPerUnit", shrinkPerUnit);
  v.Field("smallest", smallest);
}

float GroundShadow::ShareAt(float height) const {
  return std::clamp(1 - shrinkPerUnit * std::max(0.0f, height - restHeight), smallest, 1.0f);
}

void GroundShadow::Start() {
  if (!shadow) return;
  baseScale_ = shadow->transform().localScale();
  if (auto* renderer = shadow->GetComponent<engine::MeshRenderer>(); renderer && renderer->sharedMaterial())
    baseAlpha_ = renderer->sharedMaterial()->GetColor(kBaseColorId).a;
}

void GroundShadow::LateUpdate() {
  engine::GameObject* blob = shadow.get();
  if (!blob) return;
  const engine::Vector3 from = transform()->TransformPoint(offset);
  // Out of the view (a rival far off) it isn't looked for, and hides, so it can't be seen left behind.
  if (const engine::Frustum* view = MainViewPlanes();
      view && !view->Intersects(from - engine::Vector3::up() * (reach * 0.5f), {1, reach * 0.5f, 1})) {
    if (blob->activeSelf()) blob->SetActive(false);
    return;
  }
  engine::RaycastHit ground;
  const bool found = engine::Physics::Raycast(from, engine::Vector3::down(), reach,
                                              engine::Physics::kDefaultRaycastLayers, ground);
  if (blob->activeSelf() != found) blob->SetActive(found);
  if (!found) return;
  engine::Transform& t = blob->transform();
  t.SetPosition(ground.point + engine::Vector3::up() * kAboveGround);
  // Flat on the ground whatever the head does; its length along the head's heading.
  const engine::Vector3 forward = transform()->forward();
  const float yaw = std::atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg;
  t.SetRotation(engine::Quaternion::Euler(90, yaw, 0));
  const float share = ShareAt(ground.distance);
  const engine::Vector3 parent = transform()->lossyScale();
  t.SetLocalScale({baseScale_.x * share / std::max(parent.x, 1e-4f),
                   baseScale_.y * share / std::max(parent.z, 1e-4f), baseScale_.z});
  if (auto* renderer = blob->GetComponent<engine::MeshRenderer>(); renderer && renderer->sharedMaterial()) {
    engine::MaterialPropertyBlock strength;
    renderer->GetPropertyBlock(strength);
    engine::Color colour = renderer->sharedMaterial()->GetColor(kBaseColorId);
    colour.a = baseAlpha_ * share;
    strength.SetColor(kBaseColorId, colour);
    renderer->SetPropertyBlock(strength);
  }
}
