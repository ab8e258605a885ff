// The camera follower and the main-camera lookup.
#include "game/world/camera_motion.h"

#include "engine/app/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/scene.h"

namespace {

bool IsMainCamera(const engine::GameObject* o) {
  return o && !o->pendingDestroy() && o->activeInHierarchy() && o->CompareTag(kMainCameraTag);
}

engine::GameObject* FindIn(const engine::Scene& scene) {
  engine::GameObject* found = nullptr;
  scene.ForEachObject([&](engine::GameObject* o) {
    if (!found && IsMainCamera(o)) found = o;
  });
  return found;
}

}  // namespace

engine::GameObject* FindMainCamera() {
  engine::SceneManager* scenes = engine::SceneManager::Current();
  if (!scenes) return FindIn(engine::DefaultScene());
  if (engine::GameObject* camera = FindIn(scenes->active())) return camera;
  return FindIn(scenes->persistent());
}

engine::GameObject* MainCameraCache::Get() {
  engine::GameObject* camera = camera_.get();
  if (!IsMainCamera(camera)) {
    camera = FindMainCamera();
    camera_ = camera;
  }
  return camera;
}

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
  float k = engine::Mathf::Clamp01(engine::Time::deltaTime() * followSpeed);
  engine::Vector3 position = transform()->position();
  transform()->SetPosition(position + (goal - position) * k);
}
