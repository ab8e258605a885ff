// The camera follower.
#include "game/world/camera_motion.h"

#include <cmath>
#include "engine/app/time.h"

#include "engine/math/mathf.h"
#include "engine/render/camera.h"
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
  if (auto* camera = gameObject()->GetComponent<engine::Camera>()) referenceFieldOfView = camera->fieldOfView;
}

float CameraMotion::FieldOfViewFor(float fieldOfView, float aspect, float referenceAspect) {
  if (!(aspect > 0) || aspect >= referenceAspect) return fieldOfView;
  float halfTan = std::tan(fieldOfView * 0.5f * engine::Mathf::Deg2Rad) * referenceAspect / aspect;
  return 2 * std::atan(halfTan) * engine::Mathf::Rad2Deg;
}

void CameraMotion::LateUpdate() {
  if (auto* camera = gameObject()->GetComponent<engine::Camera>(); camera && referenceFieldOfView > 0)
    camera->fieldOfView = FieldOfViewFor(referenceFieldOfView, camera->aspect(), referenceAspect);
  engine::GameObject* target = followTarget.get();
  if (!target || target->pendingDestroy()) return;
  engine::Vector3 goal = target->transform().position() + cameraStartPoint;
  float k = engine::Mathf::Clamp01(engine::Time::deltaTime() * followSpeed);
  engine::Vector3 position = transform()->position();
  transform()->SetPosition(position + (goal - position) * k);
}
