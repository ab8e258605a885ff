// Camera matrices, viewports and point conversions, and lights.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "tests/engine/render/render_test_util.h"

namespace {

using namespace engine;

class CameraTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the render system goes away before the app it was
  // declared after. The null device's 200 × 100 size is the screen that the pixel values in the
  // viewport test are worked out from.
  App app_{AppOptions{.fixedDelta = 1.0 / 30}};
  RenderSystem system_{sftest::NullDevice(200, 100)};
};

TEST_F(CameraTest, ScreenPointsRoundTripThroughTheViewport) {
  GameObject* object = GameObject::Create("Camera");
  object->transform().SetPosition({0, 0, -10});
  auto* camera = object->AddComponent<Camera>();
  camera->rect = Rect(0.5f, 0, 0.5f, 1);  // right half of the 200 × 100 screen
  EXPECT_EQ(camera->pixelRect(), Rect(100, 0, 100, 100));
  EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);

  // The world origin lies straight ahead, so it lands in the middle of the viewport: x = 100 + 100
  // / 2 = 150, y = 100 / 2 = 50. The z result is the distance from the camera, 0 - (-10) = 10.
  Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 150, 1e-3);
  EXPECT_NEAR(centre.y, 50, 1e-3);
  EXPECT_NEAR(centre.z, 10, 1e-3);
  Vector3 right = camera->WorldToScreenPoint({1, 0, 0});
  EXPECT_GT(right.x, centre.x);  // +x is right on screen

  Ray ray = camera->ScreenPointToRay({120, 80, 0});
  Vector3 hit = ray.GetPoint((10 - ray.origin.z) / ray.direction.z);  // the z = 0 plane
  Vector3 back = camera->WorldToScreenPoint(hit);
  // Points along one ray project to the pixel it was cast from, so only x and y are compared with
  // the starting point (120, 80).
  EXPECT_NEAR(back.x, 120, 1e-2);
  EXPECT_NEAR(back.y, 80, 1e-2);

  camera->targetTexture = std::make_shared<RenderTexture>(64, 32);
  // The same normalized rect now scales by the 64 × 32 texture and not by the screen: x = 0.5 × 64
  // = 32, width 32, full height 32.
  EXPECT_EQ(camera->pixelRect(), Rect(32, 0, 32, 32));
  camera->rect = Rect(-1, 0.5f, 3, 3);  // clipped to the target
  // Horizontally the rect runs from -1 to 2 and is cut to 0..1, giving 64 pixels. Vertically it
  // runs from 0.5 to 3.5 and is cut to 0.5..1, giving y = 16 and height 16.
  EXPECT_EQ(camera->pixelRect(), Rect(0, 16, 64, 16));
}

TEST_F(CameraTest, CamerasSortByDepthAndMainIsTagged) {
  auto make = [](const char* name, float depth) {
    auto* c = GameObject::Create(name)->AddComponent<Camera>();
    c->depth = depth;
    return c;
  };
  Camera* ui = make("UI", 5);
  Camera* world = make("World", -1);
  EXPECT_EQ(Camera::main(), nullptr);
  world->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), world);
  // The UI camera was created first, so this order can only come from the depths, lowest first.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{world, ui}));
  world->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui}));
  // The tag is still on the object, but a disabled camera does not count as main.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, MainLightIsTheBrightestDirectionalAndAmbientsAdd) {
  auto* dim = GameObject::Create("Dim")->AddComponent<Light>();
  dim->intensity = 0.5f;
  auto* bright = GameObject::Create("Sun")->AddComponent<Light>();
  bright->intensity = 2;
  auto* sky = GameObject::Create("Sky")->AddComponent<Light>();
  sky->type = LightType::Ambient;
  sky->color = Color(0.1f, 0.2f, 0.3f);
  auto* bounce = GameObject::Create("Bounce")->AddComponent<Light>();
  bounce->type = LightType::Ambient;
  bounce->intensity = 2;
  bounce->color = Color(0.1f, 0, 0);
  EXPECT_EQ(Light::mainLight(), bright);
  Color ambient = Light::ambientColor();
  // Each ambient light adds colour × intensity. Red is 0.1 × 1 + 0.1 × 2 = 0.3, and blue is 0.3 ×
  // 1 + 0 × 2 = 0.3, with the sky light left at its default intensity.
  EXPECT_NEAR(ambient.r, 0.3f, 1e-6);
  EXPECT_NEAR(ambient.b, 0.3f, 1e-6);
  bright->gameObject()->SetActive(false);
  EXPECT_EQ(Light::mainLight(), dim);
}

}  // namespace
