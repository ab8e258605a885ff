// The camera follower: the offset taken when it first runs, easing by frame time, snapping on long
// frames, and stopping when the target is gone.
#include <gtest/gtest.h>

#include "tests/game/world/motion/motion_fixture.h"

using engine::GameObject;
using engine::Vector3;
using motiontest::MotionTest;

namespace {

class CameraTest : public MotionTest {
 protected:
  CameraTest() : MotionTest(1.0 / 60) {}

  // A camera at (0, 10, -10) following a target at the origin, both started.
  void Rig() {
    target = GameObject::Create("Head");
    camera = Camera(45, 0, {0, 10, -10});
    follow = camera->AddComponent<CameraMotion>();
    follow->Follow(&target->transform());
    app.RunFrame();
  }
  Vector3 CameraAt() const { return camera->transform().position(); }

  GameObject* target = nullptr;
  GameObject* camera = nullptr;
  CameraMotion* follow = nullptr;
};

TEST_F(CameraTest, KeepsItsStartingPositionAsTheOffsetFromTheTarget) {
  Rig();
  EXPECT_EQ(follow->cameraStartPoint, Vector3(0, 10, -10));
  app.RunFrames(10);
  EXPECT_EQ(CameraAt(), Vector3(0, 10, -10));  // already at the goal: it stays
  EXPECT_EQ(camera->transform().rotation(), engine::Quaternion::Euler(45, 0, 0));
}

TEST_F(CameraTest, ClosesTheGapByFrameTimeTimesTheRateAndSnapsOnLongFrames) {
  struct Case {
    const char* name;
    float maxDelta, timeScale;  // the clock's cap and scale make the frame time
    float share;                // of the gap closed in one frame
  };
  const Case cases[] = {
      {"60 frames per second", 0.1f, 1, 8.0f / 60},
      {"a 0.1 s frame", 0.1f, 6, 0.8f},
      {"a frame of 1/8 s lands on the goal", 0.125f, 7.5f, 1},
      {"a longer frame never overshoots", 0.1f, 12, 1},
      {"a stopped clock holds still", 0.1f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig();
    target->transform().SetPosition({6, 0, 3});
    app.clock().maximumDeltaTime = c.maxDelta;
    engine::Time::SetTimeScale(c.timeScale);
    Vector3 before = CameraAt();
    app.RunFrame();
    Vector3 goal = Vector3(6, 0, 3) + follow->cameraStartPoint;
    Vector3 expected = before + (goal - before) * c.share;
    EXPECT_NEAR(CameraAt().x, expected.x, 1e-4f);
    EXPECT_NEAR(CameraAt().y, expected.y, 1e-4f);
    EXPECT_NEAR(CameraAt().z, expected.z, 1e-4f);
    engine::Destroy(camera);
    engine::Destroy(target);
    engine::Time::SetTimeScale(1);
    app.clock().maximumDeltaTime = 0.1f;
    app.RunFrame();
  }
}

TEST_F(CameraTest, EasesOntoAMovingTargetAfterItHasMovedThisFrame) {
  Floor();
  PlayerSnake* snake = Snake();
  camera = Camera(45, 0, {0, 10, -10});
  follow = camera->AddComponent<CameraMotion>();
  follow->Follow(&Head(snake));
  app.RunFrames(600);  // 10 s at 2 units/s
  // Running at a steady speed, the camera trails its goal by the distance of a frame times 1/k - 1.
  Vector3 goal = Head(snake).position() + follow->cameraStartPoint;
  float step = 2.0f / 60;
  EXPECT_NEAR(goal.z - CameraAt().z, step * (60.0f / 8 - 1), 1e-3f);
  EXPECT_NEAR(goal.x - CameraAt().x, 0, 1e-4f);
}

TEST_F(CameraTest, StopsWhereItIsWhenTheTargetIsDestroyedOrUnset) {
  Rig();
  target->transform().SetPosition({30, 0, 0});
  app.RunFrames(5);
  engine::Destroy(target);
  app.RunFrame();
  Vector3 left = CameraAt();
  app.RunFrames(30);
  EXPECT_EQ(CameraAt(), left);
  EXPECT_FALSE(follow->followTarget);

  follow->Follow(nullptr);
  app.RunFrames(3);
  EXPECT_EQ(CameraAt(), left);
}

}  // namespace
