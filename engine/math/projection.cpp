// World <-> screen mapping through a camera's placement, projection and viewport.
#include "engine/math/projection.h"

#include <cmath>

namespace engine {

namespace {

// World units per view-space unit along the camera's forward axis (1 for an unscaled camera).
float ForwardScale(const Matrix4x4& cameraToWorld) {
  float s = Vector3(cameraToWorld.GetColumn(2)).magnitude();
  return s > 0.0f ? s : 1.0f;
}

// The view-space points on the near and far planes under a normalised device point.
void UnprojectNearFar(const Matrix4x4& projection, float ndcX, float ndcY, Vector3& nearPoint,
                      Vector3& farPoint) {
  Matrix4x4 inv = projection.inverse();
  nearPoint = inv.MultiplyPoint({ndcX, ndcY, -1.0f});
  farPoint = inv.MultiplyPoint({ndcX, ndcY, 1.0f});
}

}  // namespace

Vector3 WorldToViewportPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                             Vector3 worldPoint) {
  Vector3 view = cameraToWorld.inverse().MultiplyPoint3x4(worldPoint);
  Vector4 clip = projection * Vector4(view, 1.0f);
  // A point in the camera's own plane has no image; keep the result finite rather than dividing by zero.
  float w = clip.w;
  if (std::fabs(w) < 1e-7f) w = w < 0.0f ? -1e-7f : 1e-7f;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z * ForwardScale(cameraToWorld)};
}

Vector3 WorldToScreenPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, const Rect& viewport,
                           Vector3 worldPoint) {
  return ViewportToScreenPoint(viewport, WorldToViewportPoint(cameraToWorld, projection, worldPoint));
}

Vector3 ViewportToWorldPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                             Vector3 viewportPoint) {
  Vector3 nearPoint, farPoint;
  UnprojectNearFar(projection, viewportPoint.x * 2.0f - 1.0f, viewportPoint.y * 2.0f - 1.0f, nearPoint,
                   farPoint);
  // Walk the view-space line through the point to the asked depth.
  float depth = viewportPoint.z / ForwardScale(cameraToWorld);
  float span = farPoint.z - nearPoint.z;
  float t = span != 0.0f ? (depth - nearPoint.z) / span : 0.0f;
  return cameraToWorld.MultiplyPoint3x4(Vector3::LerpUnclamped(nearPoint, farPoint, t));
}

Vector3 ScreenToWorldPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, const Rect& viewport,
                           Vector3 screenPoint) {
  return ViewportToWorldPoint(cameraToWorld, projection, ScreenToViewportPoint(viewport, screenPoint));
}

Ray ViewportPointToRay(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, Vector3 viewportPoint) {
  Vector3 nearPoint, farPoint;
  UnprojectNearFar(projection, viewportPoint.x * 2.0f - 1.0f, viewportPoint.y * 2.0f - 1.0f, nearPoint,
                   farPoint);
  Vector3 origin = cameraToWorld.MultiplyPoint3x4(nearPoint);
  Vector3 through = cameraToWorld.MultiplyPoint3x4(farPoint);
  return Ray(origin, through - origin);
}

Ray ScreenPointToRay(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, const Rect& viewport,
                     Vector3 screenPoint) {
  return ViewportPointToRay(cameraToWorld, projection, ScreenToViewportPoint(viewport, screenPoint));
}

}  // namespace engine
