// The menu parade: the curve through the control points and its even resampling, the end of the path
// fitted to the unlock level, the parading snake, and the head's hops along the path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/transform.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "tests/game/world/parade/parade_fixture.h"

namespace paradetest {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A gentle wave along +x, one unit between points.
std::vector<Vector3> Wave(int count) {
  std::vector<Vector3> points;
  for (int k = 0; k < count; ++k)
    points.push_back({static_cast<float>(k), 0, 2 * std::sin(0.5f * k)});
  return points;
}

class ParadePathTest : public ParadeTest {
 protected:
  // The parade object with one child per point, in order; the component is added last, so it finds them.
  GameMainPlayerEffect* MakeParade(const std::vector<Vector3>& points, Vector3 scale = Vector3::one()) {
    GameObject* parade = GameObject::Create("GameMainPlayerEffect");
    parade->transform().SetLocalScale(scale);
    for (size_t k = 0; k < points.size(); ++k) {
      GameObject* point = GameObject::Create("Point" + std::to_string(k));
      point->transform().SetParent(&parade->transform(), false);
      point->transform().SetPosition(points[k]);
    }
    return parade->AddComponent<GameMainPlayerEffect>();
  }
  static Vector3 PointAt(const GameMainPlayerEffect& parade, int k) {
    return parade.controlPoints[k]->transform().position();
  }
};

TEST_F(ParadePathTest, FifteenControlPointsGiveThirteenSegmentsOf20Samples) {
  const std::vector<Vector3> p = Wave(15);
  std::vector<Vector3> samples = GameMainPlayerEffect::CurveSamples(p, 20);
  ASSERT_EQ(samples.size(), 260u);
  // Each segment starts at a midpoint and, halfway, stands between that midpoint, the point and the next.
  for (int k = 0; k < 13; ++k) {
    SCOPED_TRACE(k);
    Vector3 from = (p[k] + p[k + 1]) / 2, to = (p[k + 1] + p[k + 2]) / 2;
    ExpectNear(samples[20 * k], from);
    ExpectNear(samples[20 * k + 10], (from + p[k + 1] * 2 + to) / 4);
  }
  EXPECT_EQ(GameMainPlayerEffect::CurveSamples(Wave(3), 20).size(), 20u);
  EXPECT_TRUE(GameMainPlayerEffect::CurveSamples(Wave(2), 20).empty());
  EXPECT_EQ(GameMainPlayerEffect::CurveSamples(p, 4).size(), 52u);
}

TEST_F(ParadePathTest, TheBezierPointClampsItsParameter) {
  Vector3 a{0, 0, 0}, b{1, 2, 0}, c{2, 0, 4};
  ExpectNear(GameMainPlayerEffect::GetCurvePoint(a, b, c, 0.5f), {1, 1, 1});
  ExpectNear(GameMainPlayerEffect::GetCurvePoint(a, b, c, -1), a);
  ExpectNear(GameMainPlayerEffect::GetCurvePoint(a, b, c, 3), c);
}

TEST_F(ParadePathTest, EvenResamplingKeepsTheStepAlongThePathAcrossCorners) {
  GameMainPlayerEffect* parade = MakeParade({});
  parade->stepLen = 0.1f;
  parade->allPoints = {{0, 0, 0}, {0.25f, 0, 0}, {0.6f, 0, 0}, {1.05f, 0, 0}};
  parade->AveragePoints();
  ASSERT_EQ(parade->allPoints.size(), 11u);
  for (int j = 0; j <= 10; ++j)
    ExpectNear(parade->allPoints[j], {0.1f * j, 0, 0});

  // Around a corner the leftover 0.1 before it is carried into the next leg: 0.1 + 0.2 = 0.3.
  parade->stepLen = 0.3f;
  parade->allPoints = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
  parade->AveragePoints();
  std::vector<Vector3> expected = {{0, 0, 0},    {0.3f, 0, 0}, {0.6f, 0, 0}, {0.9f, 0, 0},
                                   {1, 0, 0.2f}, {1, 0, 0.5f}, {1, 0, 0.8f}};
  ASSERT_EQ(parade->allPoints.size(), expected.size());
  for (size_t j = 0; j < expected.size(); ++j)
    ExpectNear(parade->allPoints[j], expected[j]);

  parade->stepLen = 0;
  parade->AveragePoints();
  EXPECT_EQ(parade->allPoints.size(), expected.size());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "step length"));
}

TEST_F(ParadePathTest, TheEndOfThePathMovesWithTheUnlockLevel) {
  UserData::Instance().AddUnlockLevel(5);
  struct Case {
    float scaleZ;
    float beyond;  // how far point 13 sits past point 12 in z, and point 14 past point 13
  };
  for (const Case& c : {Case{1, 1}, Case{2, 0.5f}}) {
    SCOPED_TRACE(c.scaleZ);
    GameMainPlayerEffect* parade = MakeParade(Wave(15), {1, 1, c.scaleZ});
    Vector3 before13 = PointAt(*parade, 13);
    parade->SetControlPoint();
    Vector3 p12 = PointAt(*parade, 12), p13 = PointAt(*parade, 13), p14 = PointAt(*parade, 14);
    ExpectNear(p13, {before13.x, before13.y, p12.z + c.beyond});
    ExpectNear(p14, p13 + Vector3(0, 0, c.beyond));
  }
}

TEST_F(ParadePathTest, ShortPathsAreReportedAndStillBuilt) {
  GameMainPlayerEffect* parade = MakeParade(Wave(5));
  parade->GetPoints();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "5 control points"));
  EXPECT_FALSE(parade->allPoints.empty());
}

class ParadeSnakeTest : public ParadePathTest {
 protected:
  PlayerSnake* StartParade(int unlockLevel, float speed = 0.5f) {
    UserData::Instance().AddUnlockLevel(unlockLevel);
    parade = MakeParade(Wave(15));
    parade->speed = speed;
    app.RunFrame();  // the parade starts: the saved data is there, so the snake is made
    return parade->snake();
  }
  static std::vector<int> Types(const PlayerSnake& snake) {
    std::vector<int> types;
    for (const SnakeNodeData& node : snake.bodyNodeData)
      types.push_back(node.nodeType);
    return types;
  }
  Vector3 Head() const { return parade->controller->transform()->position(); }

  GameMainPlayerEffect* parade = nullptr;
};

// One node per unlocked type, the newest nearest the head; a new player's parade shows the first four.
TEST_F(ParadeSnakeTest, TheSnakeCarriesOneNodePerUnlockedTypeNewestFirst) {
  struct Case {
    int level, highest;
  };
  for (Case c : {Case{0, 3}, Case{2, 3}, Case{5, 5}}) {
    SCOPED_TRACE(c.level);
    PlayerSnake* snake = StartParade(c.level - UserData::Instance().GetUnlockLevel());
    ASSERT_TRUE(snake);
    EXPECT_EQ(SelfId(), snake->uID);
    std::vector<int> expected = {-1};
    for (int type = c.highest; type >= 0; --type)
      expected.push_back(type);
    expected.insert(expected.end(), {-2, -3});
    EXPECT_EQ(Types(*snake), expected);
    EXPECT_EQ(snake->startPosition, Vector3(0, 1.5f, -10));
  }
}

// The body starts laid along the path: the tail at the path's start, every trail point one step behind
// the one ahead along it, and the head at the front, going on from there.
TEST_F(ParadeSnakeTest, TheBodyStartsLaidAlongThePathWithTheHeadAtItsFront) {
  PlayerSnake* snake = StartParade(5);
  ASSERT_TRUE(snake);
  const auto& chain = snake->bodyNodeData;
  const int front = parade->moveIndex;
  EXPECT_EQ(front, 2 * static_cast<int>(chain.size()));  // two 0.1 samples a trail step
  for (size_t k = 0; k < chain.size(); ++k) {
    const Vector3 sample = parade->allPoints[static_cast<size_t>(front - 2 * static_cast<int>(k))];
    ExpectNear(chain[k].position, {sample.x, 1.5f, sample.z});
  }
  ExpectNear(Head(), chain[0].position);
}

TEST_F(ParadeSnakeTest, TheParadingSnakeIsMadeOnceAndCannotSteerEatOrBeTouched) {
  PlayerSnake* snake = StartParade(2);
  ASSERT_TRUE(snake);
  Common::GameEvent::TriggerEvent(Common::GameEventID::UserData);
  app.RunFrame();
  EXPECT_EQ(PlayerManager::Ins().playerDic.size(), 1u);
  EXPECT_TRUE(parade->isCreatePlayer);

  GameObject* head = snake->sceneObject.get();
  EXPECT_FALSE(head->GetComponent<PlayerMove>()->enabled());
  EXPECT_FALSE(head->GetComponent<PlayerEat>()->enabled());
  EXPECT_FALSE(head->GetComponent<engine::CapsuleCollider>()->enabled());
  ASSERT_TRUE(parade->controller);
  EXPECT_TRUE(parade->controller->enabled());
  // The path is evened: neighbouring samples sit one step apart (a little less across a bend).
  for (size_t j = 1; j < parade->allPoints.size(); ++j)
    ASSERT_LE(Vector3::Distance(parade->allPoints[j - 1], parade->allPoints[j]), 0.1f + 1e-4f) << j;
}

TEST_F(ParadeSnakeTest, BelowSpeedOneTheHeadStaysAtItsFirstSample) {
  StartParade(0, 0.5f);
  const int start = parade->moveIndex;
  app.RunFrames(10);
  EXPECT_EQ(parade->moveIndex, start);
  Vector3 first = parade->allPoints[static_cast<size_t>(start)];
  ExpectNear(Head(), {first.x, 1.5f, first.z});
}

TEST_F(ParadeSnakeTest, AtSpeedTwoEverySecondSampleIsSkipped) {
  StartParade(0, 2);
  const int start = parade->moveIndex;
  // An arrival moves the target two samples on, and the head gets there by the next frame: every
  // second sample is a target, two frames apart.
  for (int frame = 2; frame <= 21; ++frame) {
    app.RunFrame();
    ASSERT_EQ((parade->moveIndex - start) % 2, 0) << frame;
  }
  EXPECT_NEAR(parade->moveIndex - start, 20, 2);
  Vector3 sample = parade->allPoints[static_cast<size_t>(parade->moveIndex - 2)];
  ExpectNear(Head(), {sample.x, 1.5f, sample.z});
}

TEST_F(ParadeSnakeTest, AtTheEndOfThePathTheSnakeStays) {
  StartParade(0, 50);
  app.RunFrames(200);
  EXPECT_GE(parade->moveIndex, static_cast<int>(parade->allPoints.size()));
  Vector3 resting = Head();
  app.RunFrames(5);
  EXPECT_EQ(Head(), resting);
}

}  // namespace
}  // namespace paradetest
