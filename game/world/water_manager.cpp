// WaterManager: finding the slices and the head, the cell arithmetic, and moving the slices.
#include "game/world/water_manager.h"

#include <cmath>

#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/data/data_links.h"
#include "game/player/player_manager.h"

namespace {

// Keeps nine water slices around a followed object by moving them instead of creating new ones.
// Awake collects the slices and registers the instance in a weak pointer that Ins reads. Each
// frame RefreshMap turns the followed position into a grid cell and, when that differs from
// `lastIndex`, places the slices around the new cell. `sliceArr` and `lastIndex` must change
// together, because the permutation table assumes that the array's order matches the offsets in
// `dir`.
engine::WeakPtr<WaterManager>& Active() {
  static engine::WeakPtr<WaterManager> active;
  return active;
}

// A cell number; a head far off the grid (or a broken position) clamps, leaving room for the cell
// arithmetic (differences, neighbours) not to overflow.
int ToCell(double v) {
  constexpr int kLimit = 1 << 29;
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v >= kLimit) return kLimit;
  if (v <= -kLimit) return -kLimit;
  return static_cast<int>(v);
}

}  // namespace

WaterManager* WaterManager::Ins() {
  return Active().get();
}

void WaterManager::Awake() {
  Active() = this;
  sliceArr.clear();
  const engine::Transform& own = *transform();
  for (int k = 0; k < kSliceCount && k < own.childCount(); ++k)
    sliceArr.emplace_back(own.GetChild(k)->gameObject());
  if (static_cast<int>(sliceArr.size()) < kSliceCount)
    engine::Log::Error(engine::Cat("water \"", gameObject()->name(), "\" has ", sliceArr.size(),
                                   " slices, not 9; it stays where it is"));
}

void WaterManager::OnDestroy() {
  // A newer instance may have taken the place since; its registration must survive the end of this
  // one.
  if (Active().get() == this) Active().reset();
}

bool WaterManager::SizeUsable() {
  bool usable = std::isfinite(mapSliceSize.x) && std::isfinite(mapSliceSize.y) && mapSliceSize.x > 0 &&
                mapSliceSize.y > 0;
  if (!usable && !sizeReported_) {
    sizeReported_ = true;
    engine::Log::Error(engine::Cat("water \"", gameObject()->name(), "\": slice size (", mapSliceSize.x, ", ",
                                   mapSliceSize.y, ") must be positive; it stays where it is"));
  }
  return usable;
}

engine::Vector2Int WaterManager::TruncatedCell(const engine::Vector3& p) const {
  // Truncation goes toward zero: with size 10 and start 0, x = 9 is cell 0 here but cell 1 in
  // NearestCell.
  return {ToCell(std::trunc((double(p.x) - mapStartPosition.x) / mapSliceSize.x)),
          ToCell(std::trunc((double(p.z) - mapStartPosition.z) / mapSliceSize.y))};
}

engine::Vector2Int WaterManager::NearestCell(const engine::Vector3& p) const {
  // nearbyint in the default rounding mode sends halves to the even neighbour: x = 5 is cell 0, x = 15
  // cell 2.
  return {ToCell(std::nearbyint((double(p.x) - mapStartPosition.x) / mapSliceSize.x)),
          ToCell(std::nearbyint((double(p.z) - mapStartPosition.z) / mapSliceSize.y))};
}

int WaterManager::DirectionIndex(engine::Vector2Int delta) {
  for (int i = 0; i < kSliceCount; ++i)
    if (dir[i] == delta) return i;
  // Any row of the table would do here, since each one names all nine slices once and RefreshMap
  // sets positions from the new cell.
  return 0;  // a jump of two or more cells: every slice is placed anew
}

void WaterManager::RefreshMap() {
  if (static_cast<int>(sliceArr.size()) < kSliceCount || !SizeUsable()) return;

  if (!isInit) {
    // Set before the lookup, so it is tried once even when no player exists; a `target` read from
    // the document is then followed instead.
    isInit = true;
    uint32_t self = DataLinks::SelfPlayerId();
    Player* player = self ? PlayerManager::Ins().GetPlayer<Player>(self) : nullptr;
    if (engine::GameObject* head = player ? player->sceneObject.get() : nullptr) {
      target = head;
      lastIndex = TruncatedCell(head->transform().position());
    }
  }

  engine::GameObject* followed = target.get();
  if (!followed) return;

  const engine::Vector2Int idx = NearestCell(followed->transform().position());
  if (idx == lastIndex) return;
  const engine::Vector2Int delta = idx - lastIndex;
  lastIndex = idx;
  const int i = DirectionIndex(delta);

  sliceList.clear();
  for (int j = 0; j < kSliceCount; ++j) {
    // For a step from cell (0,0) to (1,0), i is 5 and j = 2 picks old slice 1, which goes from x =
    // -10 to 10 * (1 + 1) = 20. Slice 2, picked by j = 0, is set to x = 0, where it already was.
    const engine::ObjectRef& slice = sliceArr[indexMap[i][j] - 1];
    if (engine::GameObject* s = slice.get()) {
      engine::Transform& t = s->transform();
      t.SetPosition({mapSliceSize.x * static_cast<float>(idx.x + dir[j].x), t.position().y,
                     mapSliceSize.y * static_cast<float>(idx.y + dir[j].y)});
    }
    // A slice that no longer exists is still listed, so that the array keeps nine entries and the
    // table's numbers stay valid.
    sliceList.push_back(slice);
  }
  // The new order is built apart because the loop still reads the old one from `sliceArr`.
  sliceArr = sliceList;
  sliceList.clear();
}

void WaterManager::Serialize(engine::FieldVisitor& v) {
  v.Field("mapStartPosition", mapStartPosition);
  v.Field("mapSliceSize", mapSliceSize);
  v.Field("target", target);
}
