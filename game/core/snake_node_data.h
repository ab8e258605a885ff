#pragma once
// One node of the snake's body chain: where its trail point is and what type it has. The chain holds these
// records; the merge event passes the first node of a merged run on to its listeners.
#include <cstdint>

#include "engine/math/vector.h"

struct SnakeNodeData {
  // World position of the node's trail point.
  engine::Vector3 position;
  // Food types are 0 … n−1; −1 is the head marker, −2 the first tail piece, −3 the tail tip.
  int32_t nodeType = 0;
  // The least number of equal nodes in a row that merge.
  int32_t splitCount = 3;
  // True for the three nodes a new snake starts with, false for every node inserted later.
  bool active = false;
};
