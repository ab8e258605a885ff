// Camera mapping between world, viewport and pixels.
#include "engine/math/projection.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_expect.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Ray;
using engine::Rect;
using engine::Vector3;
using mathtest::Near;

namespace {

// One camera to run the mappings through. The first matrix places the camera in the world, so it
// is the inverse of a view matrix; the viewport is in pixels and need not start at zero. The name
// only labels failures.
struct CameraSetup {
  const char* name;
  Matrix4x4 cameraToWorld;
  Matrix4x4 projection;
  Rect viewport;
};

// The order matters: tests that take index 0 rely on an unrotated camera at the origin with a 60
// degree field and a 1080 by 1920 viewport, and their expected numbers change if another entry
// comes first.
std::vector<CameraSetup> Cameras() {
  return {
      {"identity perspective", Matrix4x4::identity(),
       Matrix4x4::Perspective(60, 1080.0f / 1920.0f, 0.3f, 1000), Rect(0, 0, 1080, 1920)},
      {"follow camera", Matrix4x4::LookAt({3, 12, -8}, {3, 0, 2}, Vector3::up()),
       Matrix4x4::Perspective(45, 16.0f / 9.0f, 0.1f, 500), Rect(100, 50, 1280, 720)},
      {"rolled and turned", Matrix4x4::TRS({-5, 2, 9}, Quaternion::Euler(-20, 135, 30), Vector3::one()),
       Matrix4x4::Perspective(75, 1.0f, 1, 100), Rect(0, 0, 512, 512)},
      {"orthographic", Matrix4x4::LookAt({0, 20, 0}, {0, 0, 0.001f}, Vector3::forward()),
       Matrix4x4::Ortho(-10, 10, -5, 5, 0.5f, 50), Rect(0, 0, 800, 400)},
  };
}

}  // namespace

TEST(Projection, ForwardAxisHitsTheViewportCentre) {
  for (const CameraSetup& c : Cameras()) {
    // The cached form, as a Camera holds it.
    auto camera = engine::CameraMatrices::Make(c.cameraToWorld, c.projection, c.viewport);
    Vector3 eye = c.cameraToWorld.GetPosition();
    Vector3 forward = c.cameraToWorld.MultiplyVector(Vector3::forward()).normalized();
    // Forward has unit length, so the point is 7.5 world units away along the view axis, and that
    // distance must come back as the screen z.
    Vector3 s = engine::WorldToScreenPoint(camera, eye + forward * 7.5f);
    EXPECT_TRUE(Near(s, {c.viewport.center().x, c.viewport.center().y, 7.5f}, 1e-2f)) << c.name;

    // This holds for the orthographic camera too, because the projections in the list are
    // symmetric about the view axis.
    Ray ray = engine::ScreenPointToRay(camera, c.viewport.center());
    EXPECT_TRUE(Near(ray.direction, forward, 1e-4f)) << c.name;
    EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
  }
}

TEST(Projection, ScreenAxesRunRightAndUp) {
  // With the identity placement, world x and y are also the camera's right and up, so the offsets
  // below need no conversion.
  CameraSetup c = Cameras()[0];
  Vector3 right = engine::WorldToScreenPoint(c.cameraToWorld, c.projection, c.viewport, {1, 0, 10});
  Vector3 up = engine::WorldToScreenPoint(c.cameraToWorld, c.projection, c.viewport, {0, 1, 10});
  EXPECT_GT(right.x, c.viewport.center().x);
  EXPECT_NEAR(right.y, c.viewport.center().y, 1e-3f);
  EXPECT_GT(up.y, c.viewport.center().y);
  // Behind the camera the depth turns negative, which is how callers tell it's off screen.
  EXPECT_LT(engine::WorldToScreenPoint(c.cameraToWorld, c.projection, c.viewport, {0, 0, -3}).z, 0.0f);
}

TEST(Projection, WorldToScreenAndBackRoundTrip) {
  // The z of each pixel is a depth in world units. Some entries lie outside some of the cameras,
  // such as (1000, 700) on the 512 by 512 viewport or depth 99 past the orthographic far plane at
  // 50, so the mapping must not clamp.
  const Vector3 pixels[] = {{0, 0, 5}, {17, 333, 1}, {640, 360, 42}, {1000, 700, 3.25f}, {250, 10, 99}};
  for (const CameraSetup& c : Cameras()) {
    for (Vector3 p : pixels) {
      Vector3 world = engine::ScreenToWorldPoint(c.cameraToWorld, c.projection, c.viewport, p);
      Vector3 back = engine::WorldToScreenPoint(c.cameraToWorld, c.projection, c.viewport, world);
      EXPECT_TRUE(Near(back, p, 2e-2f)) << c.name;

      // The ray through the pixel passes through that world point.
      Ray ray = engine::ScreenPointToRay(c.cameraToWorld, c.projection, c.viewport, p);
      Vector3 toWorld = world - ray.origin;
      // Removing the part of the offset that runs along the ray leaves its perpendicular distance
      // from the ray. This needs a direction of unit length; otherwise the dot product would
      // remove the wrong amount.
      Vector3 offRay = toWorld - ray.direction * Vector3::Dot(toWorld, ray.direction);
      EXPECT_LT(offRay.magnitude(), 1e-2f) << c.name << " " << p.x << "," << p.y;
      // Another point on the same ray must land on the same pixel. Its z is not compared, because
      // 20 is measured along the ray and not along the view axis.
      Vector3 onRay = engine::WorldToScreenPoint(c.cameraToWorld, c.projection, c.viewport, ray.GetPoint(20));
      EXPECT_NEAR(onRay.x, p.x, 2e-2f) << c.name;
      EXPECT_NEAR(onRay.y, p.y, 2e-2f) << c.name;
    }
  }
}

TEST(Projection, ViewportCornersAndDepth) {
  CameraSetup c = Cameras()[0];
  // Viewport (1, 1) at depth d lies on the top-right edge of the frustum.
  Vector3 corner = engine::ViewportToWorldPoint(c.cameraToWorld, c.projection, {1, 1, 10});
  EXPECT_NEAR(corner.z, 10.0f, 1e-3f);
  // Half of the 60 degree field is 30, so the top edge at depth 10 is 10 * tan(30) = 5.774 high,
  // and the portrait aspect of 0.5625 puts the right edge at 3.248.
  EXPECT_NEAR(corner.y, 10.0f * std::tan(30.0f * engine::Mathf::Deg2Rad), 1e-3f);
  EXPECT_NEAR(corner.x, corner.y * 1080.0f / 1920.0f, 1e-3f);
  Vector3 v = engine::WorldToViewportPoint(c.cameraToWorld, c.projection, corner);
  EXPECT_TRUE(Near(v, {1, 1, 10}));
  // The fractions scale by the viewport size, 0.5 * 1080 = 540 and 0.25 * 1920 = 480, while the
  // depth passes through unchanged.
  EXPECT_TRUE(Near(engine::ViewportToScreenPoint(c.viewport, {0.5f, 0.25f, 3}), {540, 480, 3}));
  EXPECT_TRUE(Near(engine::ScreenToViewportPoint(c.viewport, {540, 480, 3}), {0.5f, 0.25f, 3}));
}

TEST(Projection, ScaledCameraStillReportsWorldDepth) {
  Matrix4x4 cam = Matrix4x4::TRS({0, 0, 0}, Quaternion::identity(), {2, 2, 2});
  Matrix4x4 proj = Matrix4x4::Perspective(60, 1, 0.3f, 1000);
  Rect vp(0, 0, 100, 100);
  // In the camera's own scaled space this point sits at z = 4, so reporting the local depth would
  // give half the expected value.
  EXPECT_NEAR(engine::WorldToScreenPoint(cam, proj, vp, {0, 0, 8}).z, 8.0f, 1e-4f);
  // The way back must undo the same scale, or the centre pixel at depth 8 would not return to z =
  // 8.
  EXPECT_TRUE(Near(engine::ScreenToWorldPoint(cam, proj, vp, {50, 50, 8}), {0, 0, 8}));
}
