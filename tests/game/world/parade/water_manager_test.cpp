// Water tiling: the moves of the slice grid in every direction, the rounding that decides a crossing, the
// first frame's truncation, and what stops it.
#include "game/world/water_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/transform.h"
#include "tests/game/world/parade/parade_fixture.h"

namespace paradetest {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector2Int;
using engine::Vector3;

class WaterTest : public ParadeTest {
 protected:
  // Nine slices "1" ... "9" at y = -0.5, laid out like dir around the start cell, under the water object.
  WaterManager* MakeWater(int slices = WaterManager::kSliceCount) {
    GameObject* water = GameObject::Create("Water");
    for (int k = 0; k < slices; ++k) {
      GameObject* slice = GameObject::Create(std::to_string(k + 1));
      slice->transform().SetParent(&water->transform(), false);
      slice->transform().SetPosition({10.0f * WaterManager::dir[k].x, -0.5f, 10.0f * WaterManager::dir[k].y});
    }
    return water->AddComponent<WaterManager>();
  }
  static std::vector<std::string> Names(const WaterManager& water) {
    std::vector<std::string> names;
    for (const engine::ObjectRef& s : water.sliceArr)
      names.push_back(s ? s->name() : "-");
    return names;
  }
  // Every slice stands at its grid cell lastIndex + dir[j], at its own height.
  static void ExpectLaidOutAround(const WaterManager& water, Vector2Int centre) {
    for (int j = 0; j < WaterManager::kSliceCount; ++j) {
      Vector3 p = water.sliceArr[j]->transform().position();
      EXPECT_FLOAT_EQ(p.x, 10.0f * (centre.x + WaterManager::dir[j].x)) << j;
      EXPECT_FLOAT_EQ(p.y, -0.5f) << j;
      EXPECT_FLOAT_EQ(p.z, 10.0f * (centre.y + WaterManager::dir[j].y)) << j;
    }
  }
  GameObject* Buoy(Vector3 at) {
    GameObject* buoy = GameObject::Create("Buoy");
    buoy->transform().SetPosition(at);
    return buoy;
  }
};

TEST_F(WaterTest, CrossingIntoTheNextColumnMovesTheColumnLeftBehind) {
  WaterManager* water = MakeWater();
  EXPECT_EQ(WaterManager::Ins(), water);
  GameObject* head = Buoy({4, 0, 0});
  water->target = head;
  app.RunFrame();
  EXPECT_EQ(water->lastIndex, Vector2Int(0, 0));

  head->transform().SetPosition({6, 0, 0});
  app.RunFrame();
  EXPECT_EQ(water->lastIndex, Vector2Int(1, 0));
  EXPECT_EQ(Names(*water), (std::vector<std::string>{"2", "3", "1", "5", "6", "4", "8", "9", "7"}));
  for (const char* moved : {"1", "4", "7"})  // the column at x = -10
    EXPECT_FLOAT_EQ(water->transform()->Find(moved)->position().x, 20) << moved;
  ExpectLaidOutAround(*water, {1, 0});
}

TEST_F(WaterTest, EveryOneStepMoveKeepsTheSlicesStillInRange) {
  for (int i = 0; i < WaterManager::kSliceCount; ++i) {
    SCOPED_TRACE(testing::Message() << "move " << i);
    const Vector2Int move = WaterManager::dir[i];
    WaterManager* water = MakeWater();
    std::vector<Vector3> before;
    for (const engine::ObjectRef& s : water->sliceArr)
      before.push_back(s->transform().position());
    water->target = Buoy({10.0f * move.x, 0, 10.0f * move.y});
    app.RunFrame();

    ASSERT_EQ(water->lastIndex, move);
    for (int j = 0; j < WaterManager::kSliceCount; ++j)
      EXPECT_EQ(water->sliceArr[j]->name(), std::to_string(WaterManager::indexMap[i][j])) << j;
    ExpectLaidOutAround(*water, move);
    for (int k = 0; k < WaterManager::kSliceCount; ++k) {
      const Vector2Int cell = WaterManager::dir[k];
      bool inRange = std::abs(cell.x - move.x) <= 1 && std::abs(cell.y - move.y) <= 1;
      if (inRange) {
        EXPECT_EQ(water->transform()->GetChild(k)->position(), before[k]) << "slice " << k + 1;
      }
    }
    engine::Destroy(water->gameObject());
    app.RunFrame();
  }
}

TEST_F(WaterTest, HalfwayRoundsToTheEvenCellAndAJumpLaysAllNineAnew) {
  WaterManager* water = MakeWater();
  struct Case {
    float x;
    int cell;
  };
  for (const Case& c :
       {Case{5, 0}, Case{15, 2}, Case{25, 2}, Case{-5, 0}, Case{-15, -2}, Case{5.001f, 1}, Case{4.999f, 0}}) {
    EXPECT_EQ(water->NearestCell({c.x, 0, c.x}), Vector2Int(c.cell, c.cell)) << c.x;
  }
  EXPECT_EQ(water->TruncatedCell({-7, 0, 19}), Vector2Int(0, 1));

  GameObject* head = Buoy({5, 0, 0});
  water->target = head;
  app.RunFrame();
  EXPECT_EQ(water->lastIndex, Vector2Int(0, 0));  // exactly halfway: still the start cell

  head->transform().SetPosition({15, 0, 0});  // 1.5 rounds to 2: a jump, placed with the first table row
  app.RunFrame();
  EXPECT_EQ(water->lastIndex, Vector2Int(2, 0));
  EXPECT_EQ(Names(*water), (std::vector<std::string>{"7", "8", "9", "3", "1", "2", "6", "4", "5"}));
  ExpectLaidOutAround(*water, {2, 0});
}

TEST_F(WaterTest, TheFirstFrameTruncatesTheOwnHeadsCellThenShiftsOnce) {
  Player* snake = PlayerManager::Ins().CreatePlayer<Player>(10000, {7, 0, 0});
  ASSERT_TRUE(snake && snake->sceneObject);
  SelfId() = snake->uID;
  WaterManager* water = MakeWater();
  app.RunFrame();
  EXPECT_EQ(water->target.get(), snake->sceneObject.get());
  EXPECT_EQ(water->lastIndex, Vector2Int(1, 0));  // 0 by truncation, then 0.7 rounds to 1
  EXPECT_EQ(Names(*water), (std::vector<std::string>{"2", "3", "1", "5", "6", "4", "8", "9", "7"}));
}

TEST_F(WaterTest, TheStartPositionShiftsOnlyWhereTheGridReCentres) {
  WaterManager* water = MakeWater();
  water->mapStartPosition = {3, 0, 0};
  GameObject* head = Buoy({7.5f, 0, 0});  // (7.5 - 3) / 10 = 0.45: the start cell
  water->target = head;
  app.RunFrame();
  EXPECT_EQ(water->lastIndex, Vector2Int(0, 0));
  head->transform().SetPosition({8.5f, 0, 0});  // 0.55: the next cell
  app.RunFrame();
  ExpectLaidOutAround(*water, {1, 0});  // still multiples of the slice size from the origin
}

TEST_F(WaterTest, NothingMovesWithoutNineSlicesATargetOrAUsableSize) {
  WaterManager* few = MakeWater(5);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "5 slices"));
  few->target = Buoy({30, 0, 0});
  app.RunFrame();
  EXPECT_EQ(few->transform()->GetChild(0)->position(), Vector3(-10, -0.5f, 10));

  // A player made after the first frame is not picked up.
  WaterManager* water = MakeWater();
  app.RunFrame();
  Player* late = PlayerManager::Ins().CreatePlayer<Player>(10000, {30, 0, 0});
  SelfId() = late->uID;
  app.RunFrames(2);
  EXPECT_FALSE(water->target);
  EXPECT_EQ(water->lastIndex, Vector2Int(0, 0));

  // A target that is gone stops the water; a slice size of 0 is refused, once.
  GameObject* head = Buoy({30, 0, 0});
  water->target = head;
  app.RunFrame();
  ASSERT_EQ(water->lastIndex, Vector2Int(3, 0));
  engine::Destroy(head);
  app.RunFrames(2);
  EXPECT_FALSE(water->target);
  water->mapSliceSize = {0, 10};
  water->target = Buoy({60, 0, 0});
  app.RunFrames(3);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(water->lastIndex, Vector2Int(3, 0));
}

}  // namespace
}  // namespace paradetest
