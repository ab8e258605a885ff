#pragma once
// WaterManager: endless water from nine slices laid out 3 x 3 around the slice under the own snake's head.
// When the head crosses into a neighbouring cell (halfway between slice centres, by rounding), the row or
// column left behind moves to the far side; slices still in range keep their place. A fixed permutation
// table per move direction says which old slice goes to which new grid cell.
//
// It sits on the water's scene object, whose first nine children are the slices, ordered like `dir`
// (the +z row first) around the start cell. Slice positions are grid multiples from the world origin;
// `mapStartPosition` only shifts where the re-centring happens. The own player is looked up on the first
// frame only: a player made later is not followed. Main thread only.
#include <array>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

class WaterManager final : public engine::Component {
  SF_COMPONENT(WaterManager)
 public:
  static constexpr int kSliceCount = 9;
  // Neighbour offsets (x, z) in reading order, the +z row first.
  static constexpr std::array<engine::Vector2Int, kSliceCount> dir = {
      {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
  // indexMap[i]: when the centre moves by dir[i], the new sliceArr[j] is old slice number indexMap[i][j]
  // (1-based).
  static constexpr std::array<std::array<int, kSliceCount>, kSliceCount> indexMap = {{
      {7, 8, 9, 3, 1, 2, 6, 4, 5},
      {7, 8, 9, 1, 2, 3, 4, 5, 6},
      {7, 8, 9, 2, 3, 1, 5, 6, 4},
      {3, 1, 2, 6, 4, 5, 9, 7, 8},
      {1, 2, 3, 4, 5, 6, 7, 8, 9},
      {2, 3, 1, 5, 6, 4, 8, 9, 7},
      {6, 4, 5, 9, 7, 8, 1, 2, 3},
      {4, 5, 6, 7, 8, 9, 1, 2, 3},
      {5, 6, 4, 8, 9, 7, 1, 2, 3},
  }};

  // The active instance (set when one is created), or null.
  static WaterManager* Ins();

  // Origin of the slice grid for the cell computation.
  engine::Vector3 mapStartPosition = engine::Vector3::zero();
  // Slice size along x and along z.
  engine::Vector2 mapSliceSize = {10, 10};
  // The object followed: the own player's head once found.
  engine::ObjectRef target;
  // sliceArr[j] is the slice at grid cell lastIndex + dir[j].
  std::vector<engine::ObjectRef> sliceArr;
  // Scratch list for building the new sliceArr.
  std::vector<engine::ObjectRef> sliceList;
  // The grid cell of the centre slice.
  engine::Vector2Int lastIndex = {0, 0};
  // Set on the first frame.
  bool isInit = false;

  // The per-frame step; see the header comment.
  void RefreshMap();

  // The cell of `p` by truncation (first frame) and by rounding to the nearest cell, halves to even (every
  // frame), both computed in double precision. Cells are clamped to ±2^29.
  engine::Vector2Int TruncatedCell(const engine::Vector3& p) const;
  engine::Vector2Int NearestCell(const engine::Vector3& p) const;
  // The index of `delta` in dir, or 0 when it is not a one-step move.
  static int DirectionIndex(engine::Vector2Int delta);

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override { RefreshMap(); }
  void OnDestroy() override;

 private:
  // False (logged once) for a slice size that can't divide.
  bool SizeUsable();
  bool sizeReported_ = false;
};
