// The snake head's movement: the straight run, the turn limit at both sensitivities and its game-time
// scale (none while the clock stands still), the turn from straight behind, tiny sticks, camera-relative
// steering, jumps and the third jump, gravity, the dead snake, and the ground probe. Motion runs through a
// real CharacterController on a box floor.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/scene/registry.h"
#include "game/core/class_registry.h"
#include "tests/game/world/motion/motion_fixture.h"

using engine::Quaternion;
using engine::Vector3;
using motiontest::BusLog;
using motiontest::MotionTest;

namespace {

// The motion tests' 0.1 s clock step is three of the 1/30 s frames the turn limit is given for.
constexpr float kTurnFramesPerStep = 3;
constexpr float kReferenceFrame = 1.0f / 30;

// The horizontal unit vector of a heading; exact along the axes, so "straight behind" is exactly that.
Vector3 Heading(float yawDegrees) {
  float r = yawDegrees * engine::Mathf::Deg2Rad;
  auto snap = [](float v) { return std::fabs(v) < 1e-6f ? 0.0f : v; };
  return {snap(std::sin(r)), 0, snap(std::cos(r))};
}

TEST(Steering, TurnsTowardTheWishByAtMostTheLimitOfTheSensitivity) {
  struct Case {
    const char* name;
    float forwardYaw, wishYaw, sensitivity, turn;
  };
  const Case cases[] = {
      {"quarter right, sensitivity 0", 0, 90, 0, 5},
      {"quarter right, sensitivity 1", 0, 90, 1, 20},
      {"quarter left, sensitivity 0", 0, -90, 0, -5},
      {"quarter left, sensitivity 1", 0, -90, 1, -20},
      {"half sensitivity", 0, 90, 0.5f, 12.5f},
      {"inside the limit is taken whole", 0, 3, 0, 3},
      {"just beyond the small limit", 0, 12, 0, 5},
      {"inside the large limit", 0, -12, 1, -12},
      {"straight behind turns clockwise", 0, 180, 0, 5},
      {"straight behind, sensitivity 1", 0, 180, 1, 20},
      {"the short way across the back", 170, -170, 1, 20},
      {"the short way across the front", -10, 10, 1, 20},
      {"aligned", 40, 40, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(steering::Turn(Heading(c.forwardYaw), Heading(c.wishYaw), c.sensitivity, kReferenceFrame),
                c.turn, 1e-3f);
  }
  // Only the horizontal part of the wish counts; none at all is no turn.
  EXPECT_NEAR(steering::Turn(Heading(0), Vector3{1, 5, 0}, 1, kReferenceFrame), 20, 1e-3f);
  EXPECT_EQ(steering::Turn(Heading(0), Vector3{0, 1, 0}, 1, kReferenceFrame), 0);
}

TEST(Steering, TheTurnLimitFollowsGameTime) {
  EXPECT_NEAR(steering::TurnLimit(0, kReferenceFrame), 5, 1e-4f);
  EXPECT_NEAR(steering::TurnLimit(1, kReferenceFrame / 2), 10, 1e-4f);  // a 60 fps frame turns half as far
  EXPECT_NEAR(steering::TurnLimit(0, 0.1f), 15, 1e-4f);
  EXPECT_EQ(steering::TurnLimit(1, 0), 0);  // a stopped clock: no turn at all
  EXPECT_EQ(steering::Turn(Heading(0), Heading(90), 1, 0), 0);
}

TEST(Steering, ReadsTheStickAsDirectionAndAmount) {
  struct Case {
    float h, v;
    Vector3 direction;
    float amount;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 0}, 0},
      {0.00001f, 0, {0, 0, 0}, 0},           // at the threshold: no input
      {0.000007f, 0.000007f, {0, 0, 0}, 0},  // |s| just below it
      {0.00002f, 0, {1, 0, 0}, 0.00002f},    // just above: a full direction
      {0, -0.5f, {0, 0, -1}, 0.5f},
      {1, 1, {0.70710678f, 0, 0.70710678f}, 1},  // amount capped at 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
    steering::Stick s = steering::ReadStick(c.h, c.v);
    EXPECT_NEAR(s.direction.x, c.direction.x, 1e-6f);
    EXPECT_NEAR(s.direction.z, c.direction.z, 1e-6f);
    EXPECT_EQ(s.direction.y, 0);
    EXPECT_NEAR(s.amount, c.amount, 1e-7f);
  }
}

TEST(Steering, GravityPullsAt15AndCapsTheFallAt15) {
  EXPECT_FLOAT_EQ(steering::Fall(4, 0.1f), 2.5f);
  EXPECT_FLOAT_EQ(steering::Fall(0, 0.5f), -7.5f);
  EXPECT_FLOAT_EQ(steering::Fall(-14, 0.1f), -15);
  EXPECT_FLOAT_EQ(steering::Fall(-15, 1), -15);
  EXPECT_FLOAT_EQ(steering::Fall(3, 0), 3);
}

TEST(Steering, CameraRelativeStickTurnsByTheCameraHeadingWhateverItsPitch) {
  struct Case {
    float pitch, yaw, h, v, worldYaw;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 0},       // level camera looking along +z: stick up is +z
      {45, 0, 0, 1, 0},      // pitch doesn't tip the stick
      {45, 90, 0, 1, 90},    // camera looking along +x
      {60, 90, 1, 0, 180},   // stick right while looking along +x is -z
      {30, 180, 1, 0, -90},  // looking back at the viewer: right is -x
      {80, 270, 0, -1, 90},  // stick down while looking along -x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw);
    auto* camera = engine::GameObject::Create("camera");
    camera->transform().SetRotation(Quaternion::Euler(c.pitch, c.yaw, 0));
    Vector3 world = steering::CameraRelative({c.h, 0, c.v}, camera->transform());
    EXPECT_EQ(world.y, 0);
    EXPECT_NEAR(world.magnitude(), 1, 1e-4f);
    Vector3 expected = Heading(c.worldYaw);
    EXPECT_NEAR(world.x, expected.x, 1e-4f);
    EXPECT_NEAR(world.z, expected.z, 1e-4f);
  }
}

TEST_F(MotionTest, WithoutInputTheSnakeRunsStraightAheadAtItsSpeed) {
  Floor();
  PlayerSnake* snake = Snake();
  BusLog bus;
  Vector3 start = Head(snake).position();
  app.RunFrames(30);  // 3 s
  Vector3 end = Head(snake).position();
  EXPECT_NEAR(end.z - start.z, 6.0f, 0.01f);
  EXPECT_NEAR(end.x, 0, 1e-4f);
  EXPECT_NEAR(Yaw(snake), 0, 1e-3f);
  EXPECT_TRUE(Move(snake)->controller->isGrounded());
  // One PlayerWalk a frame (the last frame's waits for the next dispatch), carrying the speed of the move
  // before: nothing before the very first move, then the forward speed, the fall blocked by the floor.
  ASSERT_EQ(bus.walks.size(), 30u);
  EXPECT_EQ(bus.walks[0], 0);
  for (size_t i = 2; i < bus.walks.size(); ++i)
    EXPECT_NEAR(bus.walks[i], 2.0f, 0.01f) << "frame " << i;
}

// A game's snake stands (it still falls onto the ground) until the player first steers while the clock
// runs, and again after a revival; once off it runs on without input.
TEST_F(MotionTest, ANewOrRevivedSnakeWaitsOnItsSpotForTheFirstSteer) {
  Floor();
  PlayerSnake* snake = Snake({0, 0.6f, 0}, true);
  PlayerMove* move = Move(snake);
  BusLog bus;
  Vector3 spawn = Head(snake).position();
  Hold(0, 0, 20);
  EXPECT_TRUE(move->waitingForSteering());
  EXPECT_NEAR(Head(snake).position().x, spawn.x, 1e-5f);
  EXPECT_NEAR(Head(snake).position().z, spawn.z, 1e-5f);
  EXPECT_TRUE(move->controller->isGrounded());
  EXPECT_GE(bus.Count(Common::GameEventID::PlayerWalk), 19);
  engine::Time::SetTimeScale(0);  // a stick held on a stopped clock doesn't start the game
  Hold(1, 0, 3);
  engine::Time::SetTimeScale(1);
  EXPECT_TRUE(move->waitingForSteering());

  Vector3 start = Head(snake).position();
  Hold(0, 1, 1);  // straight ahead: off it goes, that very frame
  EXPECT_FALSE(move->waitingForSteering());
  EXPECT_NEAR(Head(snake).position().z - start.z, 0.2f, 1e-3f);
  app.RunFrames(10);
  EXPECT_NEAR(Head(snake).position().z - start.z, 2.2f, 1e-2f);

  snake->isPlayerDie = true;
  app.RunFrame();
  snake->isPlayerDie = false;
  Vector3 revived = Head(snake).position();
  app.RunFrames(5);
  EXPECT_TRUE(move->waitingForSteering());
  EXPECT_NEAR(Head(snake).position().z, revived.z, 1e-5f);
}

TEST_F(MotionTest, TurnsAtMostTheSensitivityLimitPerFrameUntilAligned) {
  struct Case {
    float sensitivity, limit;
    int framesToAlign;  // a quarter turn
  };
  for (Case c : {Case{0, 15, 6}, Case{1, 60, 2}, Case{0.5f, 37.5f, 3}}) {
    SCOPED_TRACE(c.sensitivity);
    UserData::Instance().SetOpera(c.sensitivity);
    Floor();
    PlayerSnake* snake = Snake();
    float before = Yaw(snake);
    int frames = 0;
    while (std::fabs(Yaw(snake) - 90) > 1e-3f && frames < 100) {
      Hold(1, 0, 1);  // stick right
      float now = Yaw(snake);
      EXPECT_GT(now, before);
      EXPECT_LE(now - before, c.limit + 1e-3f);
      if (now < 90 - 1e-3f) {
        EXPECT_NEAR(now - before, c.limit, 1e-3f);
      }
      before = now;
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToAlign);
    Hold(1, 0, 5);
    EXPECT_NEAR(Yaw(snake), 90, 1e-3f);
    PlayerManager::Dispose();
  }
}

TEST_F(MotionTest, AStickStraightBehindTurnsClockwiseByTheLimitEveryFrame) {
  UserData::Instance().SetOpera(0);
  Floor();
  PlayerSnake* snake = Snake();
  for (int frame = 1; frame <= 12; ++frame) {
    Hold(0, -1, 1);
    float expected = 5.0f * kTurnFramesPerStep * frame;
    Vector3 f = Head(snake).forward();
    EXPECT_NEAR(f.x, std::sin(expected * engine::Mathf::Deg2Rad), 1e-3f) << "frame " << frame;
    EXPECT_NEAR(f.z, std::cos(expected * engine::Mathf::Deg2Rad), 1e-3f) << "frame " << frame;
  }
  Hold(0, -1, 10);
  EXPECT_NEAR(Head(snake).forward().z, -1, 1e-5f);
}

TEST_F(MotionTest, TinySticksAreNoInputAndAnyLargerOneSteersWithTheFullLimit) {
  struct Case {
    float h, v, turn;
  };
  UserData::Instance().SetOpera(0);
  Floor();
  PlayerSnake* snake = Snake();
  for (Case c : {Case{0.00001f, 0, 0}, Case{0.000007f, 0.000007f, 0}, Case{0.00002f, 0, 15},
                 Case{0.3f, 0, 15}, Case{-0.01f, 0, -15}, Case{0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
    float yaw = Yaw(snake);
    Vector3 position = Head(snake).position();
    Hold(c.h, c.v, 1);
    EXPECT_NEAR(Yaw(snake) - yaw, c.turn, 1e-3f);
    // The size of the stick never changes the speed.
    Vector3 step = Head(snake).position() - position;
    EXPECT_NEAR(Vector3(step.x, 0, step.z).magnitude(), 0.2f, 1e-3f);
  }
  // The stick is cleared after every frame: a state sent once steers once.
  Stick(1, 0);
  app.RunFrame();
  float yaw = Yaw(snake);
  app.RunFrames(3);
  EXPECT_NEAR(Yaw(snake), yaw, 1e-4f);
}

// The settings page and quick buy stop the clock: a key held meanwhile neither moves nor turns the head.
TEST_F(MotionTest, AHeldStickTurnsNothingWhileTheClockStandsStill) {
  UserData::Instance().SetOpera(1);
  Floor();
  PlayerSnake* snake = Snake();
  app.RunFrames(2);
  Vector3 still = Head(snake).position();
  engine::Time::SetTimeScale(0);
  Hold(1, 0, 10);
  EXPECT_NEAR(Yaw(snake), 0, 1e-4f);
  EXPECT_EQ(Head(snake).position(), still);
  engine::Time::SetTimeScale(1);
  Hold(1, 0, 1);
  EXPECT_NEAR(Yaw(snake), 60, 1e-3f);
}

TEST_F(MotionTest, OnlyTheOwnPlayersStickIsReadThroughTheCamera) {
  UserData::Instance().SetOpera(1);
  Floor();
  Camera(45, 90);  // looking along +x
  PlayerSnake* snake = Snake();
  // Stick up runs away from the viewer: toward +x, a clockwise turn.
  Hold(0, 1, 1);
  EXPECT_NEAR(Yaw(snake), 60, 1e-3f);
  // Once the user controls another player, this snake's stick is a world direction: up is +z.
  selfId = snake->uID + 1;
  for (int i = 0; i < 3; ++i) {
    Stick(0, 1, snake->uID);
    app.RunFrame();
  }
  EXPECT_NEAR(Yaw(snake), 0, 1e-3f);
}

TEST_F(MotionTest, InputForAnotherPlayerIsIgnored) {
  Floor();
  PlayerSnake* snake = Snake();
  Stick(1, 0, snake->uID + 1);
  Jump(snake->uID + 1);
  app.RunFrames(2);
  EXPECT_NEAR(Yaw(snake), 0, 1e-4f);
  EXPECT_EQ(Move(snake)->currJumpCount, 0);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Debug, "Jump"));
}

TEST_F(MotionTest, JumpsTwiceInTheAirAndAlwaysNearTheGround) {
  struct Case {
    const char* name;
    Vector3 spawn;
    int accepted;  // of three requests on three frames in a row
  };
  for (Case c : {Case{"on the ground every request succeeds", {0, 0.6f, 0}, 3},
                 Case{"high in the air the third is ignored", {0, 20, 0}, 2}}) {
    SCOPED_TRACE(c.name);
    Floor();
    PlayerSnake* snake = Snake(c.spawn);
    app.RunFrames(2);
    PlayerMove* move = Move(snake);
    log.Clear();
    float speedAfterLastJump = 0;
    for (int i = 0; i < 3; ++i) {
      Jump();
      app.RunFrame();
      if (i < c.accepted) speedAfterLastJump = move->currJumpSpeed;
    }
    int jumps = 0;
    for (const auto& line : log.Lines())
      jumps += line.level == engine::LogLevel::Debug && line.text == "Jump";
    EXPECT_EQ(jumps, c.accepted);
    // A jump sets 4 units/s up; that frame's gravity takes 1.5 of it.
    EXPECT_FLOAT_EQ(speedAfterLastJump, 2.5f);
    if (c.accepted == 2) {
      EXPECT_FLOAT_EQ(move->currJumpSpeed, 1.0f);  // the third changed nothing
    }
    PlayerManager::Dispose();
  }
}

TEST_F(MotionTest, AJumpLiftsTheHeadAndItLandsWithTheFallStillPressingDown) {
  Floor();
  PlayerSnake* snake = Snake();
  app.RunFrames(2);
  PlayerMove* move = Move(snake);
  float rest = Head(snake).position().y;
  Jump();
  app.RunFrame();
  EXPECT_EQ(move->currJumpCount, 1);
  float peak = rest;
  for (int i = 0; i < 15; ++i) {
    app.RunFrame();
    peak = std::max(peak, Head(snake).position().y);
  }
  // 4 units/s against 15 units/s² on the 0.1 s clock: 0.25 + 0.1 up, then down again.
  EXPECT_NEAR(peak - rest, 0.35f, 0.01f);
  EXPECT_NEAR(Head(snake).position().y, rest, 0.01f);
  EXPECT_TRUE(move->controller->isGrounded());
  // Landing doesn't reset the vertical speed: the head keeps pressing down at up to 15 units/s.
  EXPECT_FLOAT_EQ(move->currJumpSpeed, -15);
}

TEST_F(MotionTest, AfterTwoJumpsInTheAirLandingAllowsJumpingAgain) {
  Floor();
  PlayerSnake* snake = Snake({0, 4, 0});
  PlayerMove* move = Move(snake);
  for (int i = 0; i < 3; ++i) {
    Jump();
    app.RunFrame();
  }
  EXPECT_EQ(move->currJumpCount, 2);
  app.RunFrames(30);
  ASSERT_TRUE(move->controller->isGrounded());
  Jump();
  app.RunFrame();
  EXPECT_EQ(move->currJumpCount, 1);
  EXPECT_FLOAT_EQ(move->currJumpSpeed, 2.5f);
}

TEST_F(MotionTest, FallsUnderGravityCappedAt15UnitsPerSecond) {
  Floor();
  PlayerSnake* snake = Snake({0, 60, 0});
  app.RunFrames(15);
  EXPECT_FLOAT_EQ(Move(snake)->currJumpSpeed, -15);
  EXPECT_NEAR(Move(snake)->controller->velocity().y, -15, 1e-3f);
  EXPECT_NEAR(Move(snake)->controller->velocity().z, 2, 1e-3f);
}

TEST_F(MotionTest, ADeadSnakeNeitherMovesNorFallsNorWalksUntilRevived) {
  Floor();
  PlayerSnake* snake = Snake({0, 5, 0});
  snake->isPlayerDie = true;
  app.RunFrame();  // delivers the last PlayerWalk of the living snake
  BusLog bus;
  Vector3 still = Head(snake).position();
  float fall = Move(snake)->currJumpSpeed;
  Hold(1, 0, 5);
  EXPECT_EQ(Head(snake).position(), still);
  EXPECT_NEAR(Yaw(snake), 0, 1e-4f);
  EXPECT_EQ(Move(snake)->currJumpSpeed, fall);
  EXPECT_EQ(bus.Count(Common::GameEventID::PlayerWalk), 0);

  snake->isPlayerDie = false;
  app.RunFrames(3);
  EXPECT_LT(Head(snake).position().y, still.y);
  EXPECT_GT(Head(snake).position().z, still.z);
  EXPECT_EQ(bus.Count(Common::GameEventID::PlayerWalk), 2);
}

TEST_F(MotionTest, TheControllerStopsTheHeadAtAWall) {
  Floor();
  auto* wall = engine::GameObject::Create("Wall")->AddComponent<engine::BoxCollider>();
  wall->transform()->SetPosition({0, 1, 3.5f});  // its face at z = 3
  wall->size = {10, 2, 1};
  PlayerSnake* snake = Snake();
  app.RunFrames(40);
  EXPECT_LE(Head(snake).position().z, 3 - 0.5f + 1e-3f);
  EXPECT_GT(Head(snake).position().z, 3 - 0.5f - 0.1f);
  EXPECT_NEAR(Move(snake)->controller->velocity().z, 0, 0.01f);
}

TEST_F(MotionTest, TheGroundProbeSeesWhatIsBelowWithinItsLengthButNotTheHeadItself) {
  Floor();
  struct Case {
    float height;
    bool grounded;
  };
  for (Case c : {Case{0.6f, true}, Case{1.49f, true}, Case{1.51f, false}, Case{8, false}}) {
    SCOPED_TRACE(c.height);
    auto* head = engine::GameObject::Create("head");
    head->transform().SetPosition({20, c.height, 0});
    head->AddComponent<engine::CharacterController>();
    EXPECT_EQ(PlayerMove::IsGrounded(head->transform(), 1.5f), c.grounded);
    engine::Destroy(head);
    app.RunFrame();
  }
}

TEST_F(MotionTest, APartWithoutASnakeIsReportedAndStaysStill) {
  Floor();
  auto* head = engine::GameObject::Create("stray head");
  head->transform().SetPosition({0, 3, 0});
  head->AddComponent<engine::CharacterController>();
  head->AddComponent<PlayerMove>();
  app.RunFrames(3);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "PlayerMove on \"stray head\": the object has no snake player"));
  EXPECT_EQ(head->transform().position(), Vector3(0, 3, 0));
}

TEST_F(MotionTest, TheSnakeRowAttachesPlayerMoveByName) {
  EXPECT_TRUE(Common::ClassRegistry<engine::Component>::Instance().Contains("PlayerMove"));
  EXPECT_TRUE(engine::ComponentRegistry::Global().Has("CameraMotion"));
  game::RegisterWorldMotionComponents();  // again: no complaint
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
