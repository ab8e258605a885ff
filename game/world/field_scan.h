#pragma once
// FieldScan: what a self-steering snake (a rival, the bot) sees of the play field around the snake's head,
// from the scene's colliders and tags and the snake's chain, turned into the planner's view
// (steering_planner.h).
//
// - Food: trigger colliders tagged "Food" within `foodRadius`.
// - Hazards ("Hurt") and the map edge ("OutMap") within `hazardRadius` whose height overlaps the head's
//   (a kill plane under the island is no wall): boxes, spheres and upright capsules become their outline
//   on the ground; tilted capsules a thick segment; small meshes their bounding box; anything larger or
//   stranger is felt out with a fan of rays from the head, each hit a small circle.
// - Solid things that are not ground (trees, rocks: not on the "Terrain" layer and standing higher than
//   the head's controller can step): they don't hurt, but the head would grind along them.
// - The body: the chain's trail points from the fourth node on (the ones that hurt), and the tail.
// - Other snakes (rivals): their heads, and their bodies' trail points within `othersRadius` (every one
//   hurts), every `othersStride`-th point.
//
//   planner::FieldView view = planner::ScanField(snake, head, scanSettings);
#include "engine/math/vector.h"
#include "game/world/steering_planner.h"

namespace engine {
class Transform;
}
class PlayerSnake;

namespace planner {

struct ScanSettings {
  float foodRadius = 14;
  float hazardRadius = 6;
  float below = 0.8f;  // the head's height band: what lies entirely outside it doesn't block
  float above = 1.2f;
  int fanRays = 32;          // rays felt out when a hazard can't be outlined
  float largeMesh = 4;       // a mesh hazard wider than this is felt out rather than boxed
  int firstHurtingNode = 3;  // nodes 1 and 2 are right behind the head and never hurt
  bool avoidSolids = true;   // keep off solid things that are not ground
  // Food from the food field's list rather than the physics world: the overlap then reaches only as far
  // as the hazards do.
  bool foodFromField = false;
  float othersRadius = 4;  // other snakes' bodies are looked at this far around the head
  int othersStride = 1;    // and every this many trail points of them
};

FieldView ScanField(const PlayerSnake& snake, const engine::Transform& head, const ScanSettings& settings);
// Adds the other live snakes of the registry to `view` (heads, and body points near view.head).
void AddOtherSnakes(const PlayerSnake& self, const ScanSettings& settings, FieldView& view);

}  // namespace planner
