// World <-> screen mapping through a camera's placement, projection and viewport.
#include "engine/math/projection.h"

#include <cmath>

namespace engine {

namespace {

// The view-space points on the near and far planes under a viewport point.
void UnprojectNearFar(const CameraMatrices& camera, Vector3 viewportPoint, Vector3& nearPoint,
                      Vector3& farPoint) {
  float ndcX = viewportPoint.x * 2.0f - 1.0f;
  float ndcY = viewportPoint.y * 2.0f - 1.0f;
  nearPoint = camera.inverseProjection.MultiplyPoint({ndcX, ndcY, -1.0f});
  farPoint = camera.inverseProjection.MultiplyPoint({ndcX, ndcY, 1.0f});
}

}  // namespace

CameraMatrices CameraMatrices::Make(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                                    const Rect& viewport) {
  CameraMatrices c;
  c.cameraToWorld = cameraToWorld;
  c.worldToCamera = cameraToWorld.inverse();
  c.projection = projection;
  c.inverseProjection = projection.inverse();
  c.viewport = viewport;
  float s = Vector3(cameraToWorld.GetColumn(2)).magnitude();
  c.forwardScale = s > 0.0f ? s : 1.0f;
  return c;
}

Vector3 WorldToViewportPoint(const CameraMatrices& camera, Vector3 worldPoint) {
  Vector3 view = camera.worldToCamera.MultiplyPoint3x4(worldPoint);
  Vector4 clip = camera.projection * Vector4(view, 1.0f);
  // A point in the camera's own plane has no image; keep the result finite rather than dividing by zero.
  float w = clip.w;
  if (std::fabs(w) < 1e-7f) w = w < 0.0f ? -1e-7f : 1e-7f;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z * camera.forwardScale};
}

Vector3 WorldToScreenPoint(const CameraMatrices& camera, Vector3 worldPoint) {
  return ViewportToScreenPoint(camera.viewport, WorldToViewportPoint(camera, worldPoint));
}

Vector3 ViewportToWorldPoint(const CameraMatrices& camera, Vector3 viewportPoint) {
  Vector3 nearPoint, farPoint;
  UnprojectNearFar(camera, viewportPoint, nearPoint, farPoint);
  // Walk the view-space line through the point to the asked depth.
  float depth = viewportPoint.z / camera.forwardScale;
  float span = farPoint.z - nearPoint.z;
  float t = span != 0.0f ? (depth - nearPoint.z) / span : 0.0f;
  return camera.cameraToWorld.MultiplyPoint3x4(Vector3::LerpUnclamped(nearPoint, farPoint, t));
}

Vector3 ScreenToWorldPoint(const CameraMatrices& camera, Vector3 screenPoint) {
  return ViewportToWorldPoint(camera, ScreenToViewportPoint(camera.viewport, screenPoint));
}

Ray ViewportPointToRay(const CameraMatrices& camera, Vector3 viewportPoint) {
  Vector3 nearPoint, farPoint;
  UnprojectNearFar(camera, viewportPoint, nearPoint, farPoint);
  Vector3 origin = camera.cameraToWorld.MultiplyPoint3x4(nearPoint);
  Vector3 through = camera.cameraToWorld.MultiplyPoint3x4(farPoint);
  return Ray(origin, through - origin);
}

Ray ScreenPointToRay(const CameraMatrices& camera, Vector3 screenPoint) {
  return ViewportPointToRay(camera, ScreenToViewportPoint(camera.viewport, screenPoint));
}

}  // namespace engine
