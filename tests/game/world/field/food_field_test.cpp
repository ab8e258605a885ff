// The food field: cells and the strip past the last whole cell, the start, refills (on screen, under
// water, bounded), the spawn draw under the unlock level, the atlas cells, placing, clearing and pooling.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "game/world/food_atlas.h"
#include "tests/game/world/field/field_fixture.h"

using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using foodfield::CellGrid;

namespace {

void ExpectVectorNear(const Vector4& got, const Vector4& want, const char* label) {
  EXPECT_NEAR(got.x, want.x, 1e-6) << label;
  EXPECT_NEAR(got.y, want.y, 1e-6) << label;
  EXPECT_NEAR(got.z, want.z, 1e-6) << label;
  EXPECT_NEAR(got.w, want.w, 1e-6) << label;
}

}  // namespace

TEST(FoodGrid, WholeCellsOnlyAndTheStripBeyondGetsNone) {
  struct Case {
    Vector2 floor;
    float cell;
    engine::Vector2Int cells;
    bool refused;
  };
  // A side gives its length over the cell size, rounded down: 31 / 2 is 15 and 29.5 / 2 is 14. A
  // floor narrower than one cell is allowed and has zero columns. A cell size of zero or less, a
  // negative side, or a count too large to use (1e8 cells a side) is refused with an empty grid.
  const Case cases[] = {
      {{30, 30}, 2, {15, 15}, false},  {{31, 29.5f}, 2, {15, 14}, false},   {{9, 7}, 2, {4, 3}, false},
      {{1.9f, 40}, 2, {0, 20}, false}, {{30, 30}, 0, {0, 0}, true},         {{30, 30}, -2, {0, 0}, true},
      {{-4, 30}, 2, {0, 0}, true},     {{1e6f, 1e6f}, 0.01f, {0, 0}, true},
  };
  for (const Case& c : cases) {
    const char* error = nullptr;
    CellGrid grid = CellGrid::Make(c.floor, c.cell, &error);
    EXPECT_EQ(grid.mapSize.x, c.cells.x) << c.floor.x << " / " << c.cell;
    EXPECT_EQ(grid.mapSize.y, c.cells.y) << c.floor.y << " / " << c.cell;
    EXPECT_EQ(error != nullptr, c.refused) << c.floor.x << " / " << c.cell;
  }
  // Indices run along x first. With four columns, 7 is column 3 of row 1 (3 + 1 x 4), and its
  // corner is at 3 x 2 = 6 and 1 x 2 = 2.
  CellGrid grid = CellGrid::Make({9, 7}, 2);
  EXPECT_EQ(grid.Column(7), 3);
  EXPECT_EQ(grid.Row(7), 1);
  EXPECT_EQ(grid.CellOrigin(7).x, 6);
  EXPECT_EQ(grid.CellOrigin(7).y, 2);
}

TEST(FoodAtlas, CellsCountColumnsFromTheLeftAndRowsFromTheTop) {
  ExpectVectorNear(FoodAtlasCell(0), {0.1f, 0.1f, 0, 0.9f}, "type 0");
  // Type 23 is column 3, row 2: u is 0.3, and v is 1 - 0.1 x 3 = 0.7, since v grows upward and the
  // vector holds the cell's lower edge.
  ExpectVectorNear(FoodAtlasCell(23), {0.1f, 0.1f, 0.3f, 0.7f}, "type 23");
  ExpectVectorNear(FoodAtlasCell(99), {0.1f, 0.1f, 0.9f, 0}, "type 99");
  // The tail pieces truncate toward zero: left of the atlas, top row.
  ExpectVectorNear(FoodAtlasCell(-2), {0.1f, 0.1f, -0.2f, 0.9f}, "type -2");
  // In C++ -3 / 10 is 0 and -3 % 10 is -3, so the row stays at the top and u goes to -0.3.
  ExpectVectorNear(FoodAtlasCell(-3), {0.1f, 0.1f, -0.3f, 0.9f}, "type -3");
}

TEST(FoodSpawnDraw, RunningWeightsAndThePick) {
  // Oldest weighs 0, newest 1: the running totals over three candidates are 0, 0.5, 1.5.
  std::vector<float> ramp = foodfield::CumulativeWeights(engine::AnimationCurve::Linear(0, 0, 1, 1), 3);
  ASSERT_EQ(ramp.size(), 3u);
  EXPECT_FLOAT_EQ(ramp[0], 0);
  EXPECT_FLOAT_EQ(ramp[1], 0.5f);
  EXPECT_FLOAT_EQ(ramp[2], 1.5f);
  // The pick is the first candidate whose running total reaches the draw: 0.2 and 0.5 stop at the
  // second total, 1.5 at the third.
  EXPECT_EQ(foodfield::PickFoodId(ramp, 0.2f), 10001);
  EXPECT_EQ(foodfield::PickFoodId(ramp, 0.5f), 10001);
  EXPECT_EQ(foodfield::PickFoodId(ramp, 1.5f), 10002);
  EXPECT_EQ(foodfield::PickFoodId(ramp, 2.0f), 10000);  // past the total: the first food
  // A lone candidate reads the curve at 0; negative weights weigh nothing.
  EXPECT_EQ(foodfield::CumulativeWeights(engine::AnimationCurve::Linear(0, 4, 1, 1), 1),
            std::vector<float>{4});
  // The curve reads -1, 0 and 1 at the three candidates; the negative one counts as 0, so the
  // totals never fall.
  EXPECT_EQ(foodfield::CumulativeWeights(engine::AnimationCurve::Linear(0, -1, 1, 1), 3),
            (std::vector<float>{0, 0, 1}));
  EXPECT_TRUE(foodfield::CumulativeWeights(engine::AnimationCurve::Constant(0, 1, 1), 0).empty());
}

class FoodFieldTest : public fieldtest::FieldTest {
 protected:
  // The own snake far above the floor, so no item touches it.
  PlayerSnake* HighSnake(float level = 1) {
    // Snake() runs a frame before the level is set, so a field made earlier lays its first items
    // at the table's level 1, whatever `level` is.
    PlayerSnake* snake = Snake({0, 50, 0});
    snake->Property->SetPropertyValue(PropertyType::Level, level);
    return snake;
  }
  static std::set<int> Occupied(const FoodManager& field) {
    std::set<int> cells;
    for (const auto& [index, item] : field.renderFood->items())
      cells.insert(index);
    return cells;
  }
  static std::vector<MountFood*> Items() {
    std::vector<MountFood*> items;
    engine::DefaultScene().ForEachObject([&](engine::GameObject* object) {
      if (auto* item = object->GetComponent<MountFood>(); item && !object->pendingDestroy())
        items.push_back(item);
    });
    return items;
  }
  // Inactive items wait in the pool and hold no cell, so only active ones can match.
  static MountFood* ItemIn(int cell) {
    for (MountFood* item : Items())
      if (item->gameObject()->activeSelf() && item->cellIndex == cell) return item;
    return nullptr;
  }
  // A main camera straight above `point`, orthographic, half `halfHeight` units tall.
  static engine::Camera* TopCamera(Vector3 point, float halfHeight) {
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->transform().SetPositionAndRotation(point + Vector3{0, 20, 0},
                                               engine::Quaternion::Euler(90, 0, 0));
    auto* camera = object->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = halfHeight;
    return camera;
  }
};

TEST_F(FoodFieldTest, StartCutsTheTerrainIntoCellsAndFillsThirtyPercent) {
  // 9 x 7 over cells of 2: 4 x 3 whole cells; the strips x in [8, 9) and z in [6, 7) stay empty.
  CustomTerrain* terrain = Terrain({10, 2, -4}, {9, 7});
  FoodManager* field = Field(terrain);
  // The field has to exist before this call, whose frame is the one it starts in.
  HighSnake();
  ASSERT_TRUE(field->ready());
  EXPECT_EQ(field->maxFoodCount, 30);
  EXPECT_EQ(field->mapSize.x, 4);
  EXPECT_EQ(field->mapSize.y, 3);
  EXPECT_EQ(field->idleCellCount, 8);  // trunc(12 x 0.7)
  EXPECT_EQ(field->idleCellIndex.size(), 8u);
  std::set<int> occupied = Occupied(*field);
  EXPECT_EQ(occupied.size(), 4u);
  for (int cell : field->idleCellIndex)
    EXPECT_EQ(occupied.count(cell), 0u) << "cell " << cell << " is idle and occupied";
  // The terrain is centred on its position, so the cells start half its size away, at x 5.5 and z
  // -7.5.
  const Vector3 corner{10 - 4.5f, 0, -4 - 3.5f};
  for (int cell : occupied) {
    MountFood* item = ItemIn(cell);
    ASSERT_NE(item, nullptr) << cell;
    Vector3 p = item->transform()->position();
    float x = p.x - corner.x, z = p.z - corner.z;
    // Items keep 0.3 away from the cell's edges. Cell 6 is column 2, row 1, so x lies in 4.3 ...
    // 5.7 and z in 2.3 ... 3.7; the 1e-4 is for rounding.
    EXPECT_GE(x, 2.0f * float(cell % 4) + 0.3f - 1e-4f) << cell;
    EXPECT_LE(x, 2.0f * float(cell % 4) + 1.7f + 1e-4f) << cell;
    EXPECT_GE(z, 2.0f * float(cell / 4) + 0.3f - 1e-4f) << cell;
    EXPECT_LE(z, 2.0f * float(cell / 4) + 1.7f + 1e-4f) << cell;
    EXPECT_LT(x, 8.0f);
    EXPECT_LT(z, 6.0f);
    EXPECT_NEAR(p.y, 2.3f, 1e-5);  // terrain y 2, flat at local 0, items 0.3 above
    EXPECT_TRUE(item->gameObject()->CompareTag("Food"));
    // The renderer keeps its own vector for the cell, which must agree with the item's.
    ExpectVectorNear(field->renderFood->items().at(cell).uvData, item->uvData, "renderer vector");
  }
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "unlock:1"));
}

TEST_F(FoodFieldTest, WithoutATerrainTheFieldNeverStarts) {
  FoodManager* field = Field(nullptr);
  HighSnake();
  RunFor(1);
  EXPECT_FALSE(field->ready());
  EXPECT_TRUE(field->renderFood->items().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no terrain is set"));
}

TEST_F(FoodFieldTest, SpawnedIdsStayUnderTheUnlockLevel) {
  FoodManager* field = Field(Terrain());
  PlayerSnake* snake = HighSnake();
  struct Case {
    float level;
    int highest;  // the highest id that may spawn
  };
  // A level past the 30 rows of the table (raised by experience) lays only rows that exist.
  for (Case c : {Case{1, 10000}, Case{0, 10000}, Case{-3, 10000}, Case{4.9f, 10003}, Case{99, 10029}}) {
    // The level is truncated and held between 1 and the number of rows: 4.9 unlocks four ids up to
    // 10003, 0 and -3 still unlock the first, and 99 stops at 10029.
    snake->Property->SetPropertyValue(PropertyType::Level, c.level);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i)
      ++seen[field->GetAddFoodID2()];
    // The map is sorted by id, so its ends are the lowest and highest id drawn, and its size shows
    // that none between is left out.
    EXPECT_EQ(seen.begin()->first, 10000) << c.level;
    EXPECT_EQ(seen.rbegin()->first, c.highest) << c.level;
    EXPECT_EQ(int(seen.size()), c.highest - 10000 + 1) << c.level << ": every unlocked id turns up";
  }
  // Equal weights: every unlocked id equally likely.
  field->foodCreateCurve = engine::AnimationCurve::Constant(0, 1, 1);
  snake->Property->SetPropertyValue(PropertyType::Level, 4);
  std::map<int, int> seen;
  // 8000 draws over four ids average 2000 each with a standard deviation near 39, so the margin of
  // 200 is about five of them and chance failures are rare.
  for (int i = 0; i < 8000; ++i)
    ++seen[field->GetAddFoodID2()];
  for (const auto& [id, count] : seen)
    EXPECT_NEAR(count, 2000, 200) << id;
}

TEST_F(FoodFieldTest, WithoutTheOwnSnakeEveryItemIsTheFirstFood) {
  FoodManager* field = Field(Terrain());
  // Runs the frame directly, since Snake() would create the very player this test leaves out.
  app.RunFrame();
  ASSERT_TRUE(field->ready());
  for (const auto& [cell, item] : field->renderFood->items())
    ExpectVectorNear(item.uvData, FoodAtlasCell(0), "first food");
  EXPECT_EQ(field->GetAddFoodID2(), 10000);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);  // looking for the missing snake is not an error
}

TEST_F(FoodFieldTest, CellsEatenOnScreenWaitAndTheReplacementsGoElsewhere) {
  FoodManager* field = Field(Terrain());
  HighSnake();
  ASSERT_TRUE(field->ready());
  const size_t full = field->renderFood->items().size();
  // Of 15 x 15 = 225 cells, trunc(157.5) = 157 stay idle, which leaves 68 items.
  ASSERT_EQ(full, 225u - 157u);
  // A camera over the middle of the floor: the whole depth, x within +-8.4 (columns 4 ... 10 entirely).
  engine::Camera* camera = TopCamera({0, 0, 0}, 15);
  ASSERT_TRUE(field->IsCameraRange({8, 0, 14}));
  ASSERT_FALSE(field->IsCameraRange({9, 0, 0}));
  std::vector<int> eaten;
  // Occupied returns a copy, so clearing items inside the loop does not disturb the iteration.
  for (int cell : Occupied(*field)) {
    MountFood* item = ItemIn(cell);
    if (!field->IsCameraRange(item->transform()->position())) continue;
    field->ClearFood(*item);
    eaten.push_back(cell);
  }
  ASSERT_GT(eaten.size(), 20u);
  EXPECT_EQ(field->idleCellIndex.back(), eaten.back());
  RunFor(2);  // ten refills
  std::set<int> occupied = Occupied(*field);
  EXPECT_EQ(occupied.size(), full) << "the replacements went to other cells";
  for (const auto& [index, item] : field->renderFood->items())
    EXPECT_FALSE(field->IsCameraRange(item.transform.GetPosition()))
        << "no item is laid on screen: " << index;
  for (int cell : eaten) {
    // Column 4 begins at x = -15 + 4 x 2 = -7 and column 10 ends at 7, well inside the view.
    // Column 3 reaches from -9 to -7 and crosses the edge at -8.4, so it may be refilled and is
    // not checked.
    if (int column = cell % 15; column >= 4 && column <= 10) {
      EXPECT_EQ(occupied.count(cell), 0u) << "cell " << cell << " is on screen and stays idle";
    }
  }
  camera->gameObject()->SetActive(false);
  EXPECT_FALSE(field->IsCameraRange({0, 0, 0})) << "without a main camera nothing is on screen";
}

TEST_F(FoodFieldTest, AFullFieldRefillsNothingAndUnderWaterNothingIsLaid) {
  // Local heights from -1 at x = -15 to +1 at x = +15; the water stands at 0, so only x > 0 is dry.
  CustomTerrain::HeightMap ramp{.width = 2,
                                .height = 2,
                                .values = {0, 1, 0, 1},
                                .origin = {-15, -15},
                                .spacing = {30, 30},
                                .bottom = -1,
                                .range = 2};
  FoodManager* field = Field(Terrain({}, {30, 30}, ramp));
  field->water = engine::GameObject::Create("Water");
  HighSnake();
  ASSERT_EQ(field->renderFood->items().size(), 68u);
  for (const auto& [cell, item] : field->renderFood->items()) {
    Vector3 p = item.transform.GetPosition();
    EXPECT_GT(p.x, 0) << cell;
    // The ground follows -1 + 2 x (x + 15) / 30 = x / 15, and items sit 0.3 above it: at x = 7.5
    // that is 0.8.
    EXPECT_NEAR(p.y, p.x / 15 + 0.3f, 1e-4) << cell;
  }
  // Cleared by hand after the start, so the flag being set again would mean this refill placed
  // something.
  field->renderFood->isChanged = false;
  field->RefreshFood();
  EXPECT_FALSE(field->renderFood->isChanged) << "nothing is placed once only idleCellCount cells are left";
  EXPECT_EQ(field->idleCellIndex.size(), 157u);
}

TEST_F(FoodFieldTest, AFieldAllUnderWaterStopsAfterItsDrawsAndTriesAgainLater) {
  FoodManager* field = Field(Terrain());
  engine::GameObject* water = engine::GameObject::Create("Water");
  water->transform().SetPosition({0, 5, 0});
  field->water = water;
  HighSnake();
  RunFor(1);  // several refills, each bounded
  EXPECT_TRUE(field->renderFood->items().empty());
  // A draw that lands under water does not use up its cell, so all 225 are still idle.
  EXPECT_EQ(field->idleCellIndex.size(), 225u);
  water->transform().SetPosition({0, -5, 0});  // the tide goes out
  RunFor(0.25f);
  EXPECT_EQ(field->renderFood->items().size(), 68u);
}

TEST_F(FoodFieldTest, AMissingModelPlacesNothingButTakesTheCell) {
  models.erase("BundleRes/Prefab/Food.prefab");
  FoodManager* field = Field(Terrain());
  HighSnake();
  EXPECT_TRUE(field->renderFood->items().empty());
  // The 68 cells count as taken although nothing stands in them, unlike draws under water, which
  // leave the cells idle.
  EXPECT_EQ(field->idleCellIndex.size(), 157u);
  RunFor(1);
  EXPECT_EQ(field->idleCellIndex.size(), 157u) << "the taken cells stay empty for the game";
}

TEST_F(FoodFieldTest, ClearedItemsArePooledReusedAndNeverClearedTwice) {
  FoodManager* field = Field(Terrain({}, {9, 7}));
  HighSnake(3);
  const size_t made = Items().size();
  ASSERT_EQ(made, 4u);
  int cell = *Occupied(*field).begin();
  MountFood* item = ItemIn(cell);
  field->ClearFood(*item);
  field->ClearFood(*item);  // a second clear of the same item changes nothing
  EXPECT_FALSE(item->gameObject()->activeSelf());
  EXPECT_EQ(field->renderFood->items().count(cell), 0u);
  // One entry each in the idle list and the pool: a duplicate could hand the same cell or object
  // out twice.
  EXPECT_EQ(std::count(field->idleCellIndex.begin(), field->idleCellIndex.end(), cell), 1);
  EXPECT_EQ(field->foodPool.size(), 1u);

  field->AddFood(10002, {1, 2, 3}, 40);  // a cell index no random item can hold
  EXPECT_TRUE(field->foodPool.empty());
  EXPECT_EQ(Items().size(), made) << "the pooled item came back; nothing new was made";
  EXPECT_TRUE(item->gameObject()->activeSelf());
  EXPECT_EQ(item->cellIndex, 40);
  EXPECT_EQ(item->nodeType, 2);
  // The position is used exactly as given, without the 0.3 the field adds for its own items.
  EXPECT_EQ(item->transform()->position(), (Vector3{1, 2, 3}));
  ExpectVectorNear(field->renderFood->items().at(40).uvData, FoodAtlasCell(2), "reused item");
  field->AddFood(99999, {0, 0, 0}, 41);  // no such row: nothing placed
  EXPECT_EQ(field->renderFood->items().count(41), 0u);
  EXPECT_EQ(Items().size(), made);
}
