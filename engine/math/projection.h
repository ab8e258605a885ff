#pragma once
// Camera projection helpers, as free functions the render module's Camera wraps.
//   cameraToWorld  the camera's local-to-world (the view matrix is its inverse); the camera looks down +z
//   projection     Matrix4x4::Perspective or Ortho (view space to OpenGL clip space)
//   viewport       the pixel rectangle drawn into, origin bottom-left, y up
// Screen points are (pixel x, pixel y, depth); viewport points are (0..1, 0..1, depth). Depth is the distance
// in front of the camera along its forward axis, in world units (negative behind the camera).
// Each call with raw matrices inverts them; code mapping many points per frame builds a CameraMatrices once.
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

// A camera's matrices with their inverses worked out once.
struct CameraMatrices {
  Matrix4x4 cameraToWorld = Matrix4x4::identity();
  Matrix4x4 worldToCamera = Matrix4x4::identity();  // the view matrix
  Matrix4x4 projection = Matrix4x4::identity();
  Matrix4x4 inverseProjection = Matrix4x4::identity();
  Rect viewport;
  float forwardScale = 1.0f;  // world units per view-space unit along +z (1 unless the camera is scaled)

  static CameraMatrices Make(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                             const Rect& viewport);
};

Vector3 WorldToViewportPoint(const CameraMatrices& camera, Vector3 worldPoint);
Vector3 WorldToScreenPoint(const CameraMatrices& camera, Vector3 worldPoint);
Vector3 ViewportToWorldPoint(const CameraMatrices& camera, Vector3 viewportPoint);
Vector3 ScreenToWorldPoint(const CameraMatrices& camera, Vector3 screenPoint);
// The ray from the near plane through the point (z is ignored).
Ray ViewportPointToRay(const CameraMatrices& camera, Vector3 viewportPoint);
Ray ScreenPointToRay(const CameraMatrices& camera, Vector3 screenPoint);

constexpr Vector3 ScreenToViewportPoint(const Rect& viewport, Vector3 screenPoint) {
  Vector2 n = Rect::PointToNormalized(viewport, screenPoint);
  return {n.x, n.y, screenPoint.z};
}
constexpr Vector3 ViewportToScreenPoint(const Rect& viewport, Vector3 viewportPoint) {
  Vector2 p = Rect::NormalizedToPoint(viewport, viewportPoint);
  return {p.x, p.y, viewportPoint.z};
}

// The same from raw matrices (the viewport rect only matters for the screen forms).
inline Vector3 WorldToViewportPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                                    Vector3 worldPoint) {
  return WorldToViewportPoint(CameraMatrices::Make(cameraToWorld, projection, Rect()), worldPoint);
}
inline Vector3 WorldToScreenPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                                  const Rect& viewport, Vector3 worldPoint) {
  return WorldToScreenPoint(CameraMatrices::Make(cameraToWorld, projection, viewport), worldPoint);
}
inline Vector3 ViewportToWorldPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                                    Vector3 viewportPoint) {
  return ViewportToWorldPoint(CameraMatrices::Make(cameraToWorld, projection, Rect()), viewportPoint);
}
inline Vector3 ScreenToWorldPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                                  const Rect& viewport, Vector3 screenPoint) {
  return ScreenToWorldPoint(CameraMatrices::Make(cameraToWorld, projection, viewport), screenPoint);
}
inline Ray ViewportPointToRay(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                              Vector3 viewportPoint) {
  return ViewportPointToRay(CameraMatrices::Make(cameraToWorld, projection, Rect()), viewportPoint);
}
inline Ray ScreenPointToRay(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, const Rect& viewport,
                            Vector3 screenPoint) {
  return ScreenPointToRay(CameraMatrices::Make(cameraToWorld, projection, viewport), screenPoint);
}

}  // namespace engine
