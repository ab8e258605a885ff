#pragma once
// The food atlas: every food picture is one cell of a 10 x 10 texture, chosen by node type. The column is
// type mod 10 and the row, counted from the top, type div 10 (both truncating toward zero, so the tail
// pieces -2 and -3 land left of the atlas and draw nothing). The vector is (scale u, scale v, offset u,
// offset v) with the v offset counted from the bottom edge, as the food shader samples it.
#include "engine/math/vector.h"

inline constexpr float kFoodAtlasTiling = 0.1f;  // one cell of the 10 x 10 atlas

constexpr engine::Vector4 FoodAtlasCell(int nodeType, float tilingSize = kFoodAtlasTiling) {
  return {tilingSize, tilingSize, tilingSize * static_cast<float>(nodeType % 10),
          tilingSize * static_cast<float>(9 - nodeType / 10)};
}
