#pragma once
// CameraMotion: keeps the main camera at a fixed offset from the snake's head and eases it there. The
// camera never turns; the orientation the scene gives it also frames the camera-relative steering.
//
// The offset is the camera's world position when the component first runs, so a scene places the camera
// as seen from a head standing at the origin. Every frame, after the head has moved:
//   position += (target + cameraStartPoint - position) x clamp01(deltaTime x followSpeed)
// so a frame of 1 / followSpeed seconds or longer lands on the goal. A destroyed target leaves the camera
// where it is.
//
// On a screen narrower than 9:16 (a tall phone) it widens the camera's vertical field of view so the view
// keeps the width it has at 9:16: the player sees as much of the field to either side on every phone.
//
//   camera->gameObject()->AddComponent<CameraMotion>()->Follow(&head->transform());
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class CameraMotion : public engine::Component {
  SF_COMPONENT(CameraMotion)
 public:
  // The object followed; nothing is followed while it is unset or once it is destroyed.
  engine::WeakPtr<engine::GameObject> followTarget;
  // The camera's world position when the component first ran: the offset from the target.
  engine::Vector3 cameraStartPoint;
  // Easing rate per second.
  float followSpeed = 8;
  // The narrowest aspect (width / height) that the scene's field of view is meant for.
  float referenceAspect = 9.0f / 16.0f;
  // The camera's vertical field of view as the scene set it, in degrees (read when the part first runs).
  float referenceFieldOfView = 0;

  // The vertical field of view that shows, at `aspect`, the width `fieldOfView` shows at `referenceAspect`
  // (the same one when the screen is at least that wide).
  static float FieldOfViewFor(float fieldOfView, float aspect, float referenceAspect);

  void Follow(engine::Transform* target);

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  // After every Update, so the camera eases toward where the head stands this frame.
  void LateUpdate() override;
};
