#pragma once
// FoodManager: the food field of the play scene. The floor is cut into square cells; about 30 % of them hold
// one food item at a time. Every 0.2 s of game time idle cells are refilled at random points that are
// neither on screen nor under water, with food types the own snake has unlocked (ids 10000 ...
// 10000 + Level - 1), weighted by the scene's food-creation curve. An eaten item goes back to a pool and
// its cell becomes idle again; items are never destroyed. All items are drawn by the manager's one
// instanced food renderer, keyed by cell index.
//
//   FoodManager* field = FoodManager::Instance();   // the active manager, nullptr outside the play scene
//   field->ClearFood(*food);                        // the eater takes an item off the floor
//
// While it exists the manager lends the player code its food type count through the player's links.
// Main thread only.
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/projection.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/object.h"

class CustomTerrain;
class InstanceRenderFood;
class MountFood;
class PlayerSnake;

namespace foodfield {

// The food ids of the table: row 10000 + k lays node type k.
inline constexpr int kFirstFoodId = 10000;

// The cells over a floor: mapSize = (trunc(floor.x / cellSize), trunc(floor.y / cellSize)), so the strip
// beyond the last whole cell along +x and +z holds none. Cell c = row x mapSize.x + col, col along +x and
// row along +z, both from the floor's minimum corner.
struct CellGrid {
  engine::Vector2Int mapSize;
  float cellSize = 0;

  // No cells for a cell size that is not positive, a negative floor, or a grid too large to hold (over
  // kMaxCells cells); *error says why when it is given.
  static CellGrid Make(engine::Vector2 floorSize, float cellSize, const char** error = nullptr);
  static constexpr int kMaxCells = 1 << 22;

  int cellCount() const { return mapSize.x * mapSize.y; }
  int Column(int cell) const { return cell % mapSize.x; }
  int Row(int cell) const { return cell / mapSize.x; }
  // The cell's minimum corner, measured from the floor's minimum corner (x along +x, y along +z).
  engine::Vector2 CellOrigin(int cell) const {
    return {cellSize * static_cast<float>(Column(cell)), cellSize * static_cast<float>(Row(cell))};
  }
};

// The spawn draw over the unlocked candidates k = 1 ... L: the running total of their weights. Candidate k
// weighs curve((k - 1) / (L - 1)), the oldest type at 0 and the newest at 1 (a lone candidate at 0);
// negative and non-finite values weigh nothing. Empty for L <= 0.
std::vector<float> CumulativeWeights(const engine::AnimationCurve& curve, int unlockLevel);
// The food id for a draw r in [0, total]: 9999 + the first position k (1-based) whose running total is at
// least r; 10000 when none is.
int PickFoodId(const std::vector<float>& cumulative, float r);

}  // namespace foodfield

class FoodManager : public engine::Component {
  SF_COMPONENT(FoodManager)
 public:
  // The active manager, set when its object is created; nullptr outside the play scene.
  static FoodManager* Instance() { return instance_.get(); }

  // The renderer of the items on the floor, added to this object when the manager first runs.
  engine::WeakPtr<InstanceRenderFood> renderFood;

  // Scene settings.
  float cellSize = 2;                      // side of one square cell, in world units
  engine::WeakPtr<CustomTerrain> terrain;  // required; its mapSize is the floor
  engine::ObjectRef water;                 // optional; only its world height is read
  int idleCellCount = 50;                  // overwritten at start: 70 % of the cells stay empty
  engine::AnimationCurve foodCreateCurve;  // spawn weight by age of the type (oldest 0, newest 1)
  int maxRefreshDraws = 256;               // draws one refill may make; the rest waits for the next one

  // State.
  engine::Vector2 floorSize;       // width (x) and depth (z) of the floor: the terrain's mapSize
  std::vector<int> idleCellIndex;  // cells without an item, in the order they became idle
  float refreshTime = 0;           // game time of the next refill
  engine::Vector2Int mapSize;      // cells along x and z
  // Number of rows of the food table, so food types are 0 ... maxFoodCount - 1. The field sets it at start.
  int maxFoodCount = 0;
  std::vector<engine::WeakPtr<MountFood>> foodPool;  // hidden items, reused last in, first out

  FoodManager();

  // Fills idle cells until only idleCellCount are left, making at most maxRefreshDraws draws. A draw lands
  // at a random point of a random idle cell and is rejected when that point is under water or on screen.
  void RefreshFood();
  // The food-table id of the next item: one of the own snake's unlocked types, by the curve's weights.
  int GetAddFoodID2();
  // True when the point projects into the main camera's screen (depth not tested); false without a camera.
  bool IsCameraRange(const engine::Vector3& point) const;
  // Places one item of food row configID at pos in cellIndex: a pooled item, or a new instance of the row's
  // model. Nothing is placed when the row or the model is missing.
  void AddFood(int configID, const engine::Vector3& pos, int cellIndex);
  // Takes an eaten item off the floor: hidden, its cell idle again, the item pooled. An item that is not on
  // the floor (already taken, or never placed) is left alone.
  void ClearFood(MountFood& food);

  // Lays one item of node type `nodeType` loose on the floor at `position` (hovering over the ground
  // there), outside the cells: a fallen snake's body. It is eaten like any item, and its going refills
  // no cell. At most maxLooseFood lie loose; beyond that the oldest is taken away. False when the type
  // has no food row or its model can't be loaded.
  bool DropFood(int nodeType, const engine::Vector3& position);
  // The ground-plane positions (x, z) of the items on the floor within `radius` of `center`, appended to
  // `out`: what a snake steering by itself looks for, without asking the physics world.
  void FoodNear(const engine::Vector3& center, float radius, std::vector<engine::Vector2>& out) const;
  // The loose items on the floor now.
  int looseFoodCount() const { return static_cast<int>(loose_.size()); }
  int maxLooseFood = 400;  // scene setting

  // Whether the field has started (a terrain was set when it first ran).
  bool ready() const { return ready_; }
  const foodfield::CellGrid& grid() const { return grid_; }

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The main camera's projection for one refill; none without a camera.
  struct ScreenView {
    bool valid = false;
    engine::CameraMatrices matrices;
    float width = 0, height = 0;
  };
  static ScreenView CurrentView();
  static bool OnScreen(const ScreenView& view, const engine::Vector3& point);
  // The own snake, if it exists (nothing is logged when it doesn't).
  static PlayerSnake* SelfSnake();
  // The running weights for the own snake's unlock level; empty when every item is food 10000.
  std::vector<float> SpawnWeights();
  // AddFood, returning the item placed (nullptr when none was).
  MountFood* PlaceFood(int configID, const engine::Vector3& pos, int cellIndex);

  // Loose items in the order they were laid, and the renderer indexes they free (past the cells').
  std::vector<engine::WeakPtr<MountFood>> loose_;
  std::vector<int> freeLooseIndex_;
  int nextLooseIndex_ = 0;

  foodfield::CellGrid grid_;
  bool ready_ = false;
  static inline engine::WeakPtr<FoodManager> instance_;
};
