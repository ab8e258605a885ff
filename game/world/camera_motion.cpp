// The camera follower.
#include "game/world/camera_motion.h"

#include "engine/app/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/field_visitor.h"

// Eases the camera toward its target plus an offset that Start records and LateUpdate applies each
// frame; Follow with null stops the motion.
void CameraMotion::Follow(engine::Transform* target) {
  followTarget = target ? target->gameObject() : nullptr;
}

void CameraMotion::Serialize(engine::FieldVisitor& v) {
  v.Field("followTarget", followTarget);
  v.Field("followSpeed", followSpeed);
}

void CameraMotion::Start() {
  cameraStartPoint = transform()->position();
}

void CameraMotion::LateUpdate() {
  engine::GameObject* target = followTarget.get();
  if (!target || target->pendingDestroy()) return;
  engine::Vector3 goal = target->transform().position() + cameraStartPoint;
  // At speed 8, a 0.05 s frame covers 0.4 of the gap; a 0.2 s frame gives 1.6, clamped to 1 so the
  // camera cannot overshoot.
  float k = engine::Mathf::Clamp01(engine::Time::deltaTime() * followSpeed);
  engine::Vector3 position = transform()->position();
  transform()->SetPosition(position + (goal - position) * k);
}
