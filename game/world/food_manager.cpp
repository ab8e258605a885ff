// FoodManager: the cell grid, refills, the spawn draw, placing and clearing items.
#include "game/world/food_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/app/random.h"
#include "engine/app/time.h"
#include "engine/math/quaternion.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/data/data_links.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/custom_terrain.h"
#include "game/world/instance_render.h"
#include "game/world/mount_food.h"

namespace {

// Keeps food on the terrain by passing cell numbers back and forth between an idle list and the
// items lying on the floor. StartField has to succeed first: it builds the grid and lists each
// cell as idle, and until then UpdateField does nothing. After that a timed refill draws idle
// cells, rejects points in view or under water, and gives each accepted cell to AddFood. ClearFood
// closes the circle by returning the cell to the idle list and the item to the pool.
constexpr float kRefreshInterval = 0.2f;  // seconds of game time between refills
constexpr float kIdleShare = 0.7f;        // share of the cells left empty
constexpr float kCellMargin = 0.3f;       // items keep this far from their cell's edges
constexpr float kHoverHeight = 0.3f;      // items float this high above the ground

}  // namespace

namespace foodfield {

CellGrid CellGrid::Make(engine::Vector2 floorSize, float cellSize, const char** error) {
  CellGrid grid;
  grid.cellSize = cellSize;
  // A failed grid has zero cells, so callers can carry on with it: StartField then lists no idle
  // cells and RefreshFood returns at once.
  auto fail = [&](const char* why) {
    if (error) *error = why;
    grid.mapSize = {0, 0};
    return grid;
  };
  if (!(cellSize > 0) || !std::isfinite(cellSize)) return fail("the cell size is not a positive number");
  // A 30 x 30 floor with cells of side 4 gives 7 columns and 7 rows, and a strip 2 units wide
  // stays without cells.
  double columns = std::trunc(double(floorSize.x) / cellSize);
  double rows = std::trunc(double(floorSize.y) / cellSize);
  if (!(columns >= 0) || !(rows >= 0)) return fail("the floor size is negative or not a number");
  // The product is taken in double because an int product could overflow. A grid of 2048 x 2048
  // cells just reaches the limit and is accepted.
  if (columns * rows > kMaxCells) return fail("the floor holds too many cells for its cell size");
  grid.mapSize = {static_cast<int>(columns), static_cast<int>(rows)};
  return grid;
}

std::vector<float> CumulativeWeights(const engine::AnimationCurve& curve, int unlockLevel) {
  std::vector<float> cumulative;
  if (unlockLevel <= 0) return cumulative;
  cumulative.reserve(static_cast<size_t>(unlockLevel));
  float total = 0;
  for (int k = 1; k <= unlockLevel; ++k) {
    // For level 3 and the default curve the fractions are 0, 0.5 and 1, the weights 1, 0.75 and
    // 0.5, and the totals 1, 1.75 and 2.25. A single candidate takes fraction 0, which avoids
    // dividing by zero.
    float fraction = unlockLevel > 1 ? static_cast<float>(k - 1) / static_cast<float>(unlockLevel - 1) : 0.0f;
    float weight = curve.Evaluate(fraction);
    if (std::isfinite(weight) && weight > 0) total += weight;
    // The total is stored even when the weight was skipped, because the position in this list
    // decides the food id. PickFoodId passes over a repeated total, since it stops at the first
    // match.
    cumulative.push_back(total);
  }
  return cumulative;
}

int PickFoodId(const std::vector<float>& cumulative, float r) {
  // With totals 1, 1.75 and 2.25, a draw of 1.2 stops at index 1 and gives id 10001.
  for (size_t k = 0; k < cumulative.size(); ++k)
    if (cumulative[k] >= r) return kFirstFoodId + static_cast<int>(k);
  return kFirstFoodId;
}

}  // namespace foodfield

FoodManager::FoodManager() {
  // The newest type comes half as often as the oldest, so low types keep meeting and merging.
  foodCreateCurve = engine::AnimationCurve::Linear(0, 1, 1, 0.5f);
}

void FoodManager::Awake() {
  instance_ = this;
  PlayerLinks::SetFoodTypeCount(
      [field = engine::WeakPtr<FoodManager>(this)] { return field ? field->maxFoodCount : -1; });
}

void FoodManager::OnDestroy() {
  if (instance_ != this) return;
  instance_.reset();
  PlayerLinks::SetFoodTypeCount(nullptr);
}

void FoodManager::Start() {
  // The renderer comes with the field's first run, so a manager that never runs (the chain's tests, a
  // disabled field) loads no model.
  if (!renderFood) renderFood = gameObject()->AddComponent<InstanceRenderFood>();
  CustomTerrain* ground = terrain.get();
  if (!ground) {
    engine::Log::Error("FoodManager: no terrain is set; the food field can't start");
    return;
  }
  const auto* foods = Common::ConfigManager::Instance().GetConfigAll<Common::Config_Food>();
  maxFoodCount = foods ? static_cast<int>(foods->size()) : 0;
  floorSize = ground->mapSize;
  const char* error = nullptr;
  grid_ = foodfield::CellGrid::Make(floorSize, cellSize, &error);
  if (error) engine::Log::Error(engine::Cat("FoodManager: ", error, "; the floor gets no cells"));
  mapSize = grid_.mapSize;
  int cells = grid_.cellCount();
  idleCellIndex.clear();
  idleCellIndex.reserve(static_cast<size_t>(cells));
  for (int c = 0; c < cells; ++c)
    idleCellIndex.push_back(c);
  idleCellCount = static_cast<int>(static_cast<float>(cells) * kIdleShare);
  ready_ = true;
  RefreshFood();
  PlayerSnake* snake = SelfSnake();
  engine::Log::Debug(engine::Cat("unlock:", snake ? snake->GetPropertyValue(PropertyType::Level) : 0.0f));
}

void FoodManager::Update() {
  if (!ready_) return;
  float now = engine::Time::time();
  if (now >= refreshTime) {
    refreshTime = now + kRefreshInterval;
    RefreshFood();
  }
}

PlayerSnake* FoodManager::SelfSnake() {
  if (!PlayerManager::Exists()) return nullptr;
  const auto& players = PlayerManager::Ins().playerDic;
  auto it = players.find(DataLinks::SelfPlayerId());
  if (it == players.end() || it->second->disposed()) return nullptr;
  return dynamic_cast<PlayerSnake*>(it->second.get());
}

std::vector<float> FoodManager::SpawnWeights() {
  PlayerSnake* snake = SelfSnake();
  if (!snake) return {};
  float level = std::trunc(snake->GetPropertyValue(PropertyType::Level));
  // The negated test catches NaN as well as levels below 1. The empty result makes both callers
  // fall back to the first food id.
  if (!(level >= 1)) return {};
  // A level past the table (raised by experience) still lays only the types that exist.
  int unlock =
      maxFoodCount > 0 && level > static_cast<float>(maxFoodCount) ? maxFoodCount : static_cast<int>(level);
  return foodfield::CumulativeWeights(foodCreateCurve, unlock);
}

int FoodManager::GetAddFoodID2() {
  std::vector<float> cumulative = SpawnWeights();
  if (cumulative.empty()) return foodfield::kFirstFoodId;
  // The upper bound is the sum of the weights, so the draw falls within the list. If the weights
  // are all zero, the draw is 0 and the first type is taken.
  return foodfield::PickFoodId(cumulative, engine::Random::Range(0.0f, cumulative.back()));
}

FoodManager::ScreenView FoodManager::CurrentView() {
  ScreenView view;
  if (const engine::Camera* camera = engine::Camera::main()) {
    view.valid = true;
    view.matrices = camera->matrices();
    view.width = static_cast<float>(camera->targetWidth());
    view.height = static_cast<float>(camera->targetHeight());
  }
  return view;
}

bool FoodManager::OnScreen(const ScreenView& view, const engine::Vector3& point) {
  // Without a camera no point counts as visible, so RefreshFood may place food anywhere above the
  // water.
  if (!view.valid) return false;
  engine::Vector3 s = engine::WorldToScreenPoint(view.matrices, point);
  return s.x >= 0 && s.x <= view.width && s.y >= 0 && s.y <= view.height;
}

bool FoodManager::IsCameraRange(const engine::Vector3& point) const {
  return OnScreen(CurrentView(), point);
}

void FoodManager::RefreshFood() {
  if (static_cast<int>(idleCellIndex.size()) <= idleCellCount || grid_.cellCount() <= 0) return;
  // The view and the weights hold for the whole refill.
  const ScreenView view = CurrentView();
  const std::vector<float> cumulative = SpawnWeights();
  const engine::Transform* waterSurface = water ? &water->transform() : nullptr;
  // For cells of side 2 the offsets run from 0.3 to 1.7, which keeps items in neighbouring cells
  // at least 0.6 apart.
  const float high = cellSize - kCellMargin;
  // Rejected draws count toward the limit too. Otherwise a field that is wholly in view or under
  // water would keep this loop running forever.
  for (int draw = 0; draw<maxRefreshDraws&& static_cast<int>(idleCellIndex.size())> idleCellCount; ++draw) {
    int i = engine::Random::Range(0, static_cast<int>(idleCellIndex.size()));
    // Here i is a position in the idle list and c the cell stored there; the erase below needs i,
    // while the item needs c.
    int c = idleCellIndex[static_cast<size_t>(i)];
    engine::Vector2 origin = grid_.CellOrigin(c);
    float x = origin.x + engine::Random::Range(kCellMargin, high);
    float z = origin.y + engine::Random::Range(kCellMargin, high);
    float y = kHoverHeight;
    if (CustomTerrain* ground = terrain.get()) {
      engine::Vector3 base = ground->transform()->position();
      // The grid measures from the floor's corner but the terrain object sits at its centre, hence
      // the half-size shift: on a floor 30 wide, x = 0 becomes 15 left of the object.
      x += base.x - floorSize.x / 2;
      z += base.z - floorSize.y / 2;
      float h = ground->SampleHeight({x, base.y, z}) + base.y;
      // Skipping leaves the cell in the idle list, so a later draw can try another point in it.
      if (waterSurface && h <= waterSurface->position().y) continue;
      y = h + kHoverHeight;
    } else {
      x -= floorSize.x / 2;
      z -= floorSize.y / 2;
    }
    engine::Vector3 point{x, y, z};
    if (OnScreen(view, point)) continue;
    int id = cumulative.empty()
                 ? foodfield::kFirstFoodId
                 : foodfield::PickFoodId(cumulative, engine::Random::Range(0.0f, cumulative.back()));
    AddFood(id, point, c);
    idleCellIndex.erase(idleCellIndex.begin() + i);
  }
}

void FoodManager::AddFood(int configID, const engine::Vector3& pos, int cellIndex) {
  PlaceFood(configID, pos, cellIndex);
}

MountFood* FoodManager::PlaceFood(int configID, const engine::Vector3& pos, int cellIndex) {
  const auto* row = Common::ConfigManager::Instance().GetConfigByID<Common::Config_Food>(configID);
  if (!row) return nullptr;
  MountFood* item = nullptr;
  while (!foodPool.empty() && !item) {
    item = foodPool.back().get();  // an item destroyed from outside is skipped
    foodPool.pop_back();
  }
  if (!item) {
    std::shared_ptr<engine::Prefab> model =
        PlayerLinks::LoadPrefab(engine::Cat("BundleRes/Prefab/", row->resName(), ".prefab"));
    if (!model) return nullptr;
    // Items live under the manager, so they end with the field.
    engine::GameObject* object = engine::Instantiate(*model, pos, engine::Quaternion::identity(),
                                                     gameObject() ? transform() : nullptr);
    item = object->AddComponent<MountFood>();
  }
  item->Init(pos, row->nodeType(), cellIndex);
  return item;
}

void FoodManager::ClearFood(MountFood& food) {
  if (!food.isInit || !food.gameObject()->activeSelf()) return;
  food.Show(false);
  foodPool.push_back(&food);
  auto loose = std::find_if(loose_.begin(), loose_.end(),
                            [&food](const engine::WeakPtr<MountFood>& item) { return item.get() == &food; });
  if (loose == loose_.end()) {
    idleCellIndex.push_back(food.cellIndex);
    return;
  }
  // A loose item frees its renderer index, not a cell.
  loose_.erase(loose);
  freeLooseIndex_.push_back(food.cellIndex);
}

void FoodManager::FoodNear(const engine::Vector3& center, float radius,
                           std::vector<engine::Vector2>& out) const {
  const InstanceRenderFood* items = renderFood.get();
  if (!items) return;
  const float radius2 = radius * radius;
  // Every item on the floor is one of the renderer's, at its matrix's translation.
  for (const auto& [index, item] : items->items()) {
    const engine::Vector3 p = item.transform.GetPosition();
    const float dx = p.x - center.x, dz = p.z - center.z;
    if (dx * dx + dz * dz <= radius2) out.push_back({p.x, p.z});
  }
}

bool FoodManager::DropFood(int nodeType, const engine::Vector3& position) {
  if (nodeType < 0) return false;
  while (static_cast<int>(loose_.size()) >= std::max(1, maxLooseFood)) {
    const size_t before = loose_.size();
    if (MountFood* oldest = loose_.front().get()) ClearFood(*oldest);
    if (loose_.size() == before) loose_.erase(loose_.begin());  // gone or hidden some other way
  }
  engine::Vector3 at = position;
  if (CustomTerrain* ground = terrain.get()) {
    engine::Vector3 base = ground->transform()->position();
    at.y = ground->SampleHeight(at) + base.y + kHoverHeight;
  }
  int index;
  if (!freeLooseIndex_.empty()) {
    index = freeLooseIndex_.back();
    freeLooseIndex_.pop_back();
  } else {
    index = std::max(grid_.cellCount(), nextLooseIndex_);
    nextLooseIndex_ = index + 1;
  }
  MountFood* placed = PlaceFood(foodfield::kFirstFoodId + nodeType, at, index);
  if (!placed) {
    freeLooseIndex_.push_back(index);
    return false;
  }
  loose_.emplace_back(placed);
  return true;
}

void FoodManager::Serialize(engine::FieldVisitor& v) {
  v.Field("cellSize", cellSize);
  v.Field("terrain", terrain);
  v.Field("water", water);
  v.Field("idleCellCount", idleCellCount);
  v.Field("foodCreateCurve", foodCreateCurve);
  v.Field("maxRefreshDraws", maxRefreshDraws);
}
