#pragma once
// Camera projection helpers, as free functions the render module's Camera wraps.
//   cameraToWorld  the camera's local-to-world (the view matrix is its inverse); the camera looks down +z
//   projection     Matrix4x4::Perspective or Ortho (view space to OpenGL clip space)
//   viewport       the pixel rectangle drawn into, origin bottom-left, y up
// Screen points are (pixel x, pixel y, depth); viewport points are (0..1, 0..1, depth). Depth is the distance
// in front of the camera along its forward axis, in world units (negative behind the camera).
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

Vector3 WorldToViewportPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, Vector3 worldPoint);
Vector3 WorldToScreenPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, const Rect& viewport,
                           Vector3 worldPoint);

Vector3 ViewportToWorldPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection,
                             Vector3 viewportPoint);
Vector3 ScreenToWorldPoint(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, const Rect& viewport,
                           Vector3 screenPoint);

// The ray from the near plane through the point (z is ignored).
Ray ViewportPointToRay(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, Vector3 viewportPoint);
Ray ScreenPointToRay(const Matrix4x4& cameraToWorld, const Matrix4x4& projection, const Rect& viewport,
                     Vector3 screenPoint);

constexpr Vector3 ScreenToViewportPoint(const Rect& viewport, Vector3 screenPoint) {
  Vector2 n = Rect::PointToNormalized(viewport, screenPoint);
  return {n.x, n.y, screenPoint.z};
}
constexpr Vector3 ViewportToScreenPoint(const Rect& viewport, Vector3 viewportPoint) {
  Vector2 p = Rect::NormalizedToPoint(viewport, viewportPoint);
  return {p.x, p.y, viewportPoint.z};
}

}  // namespace engine
