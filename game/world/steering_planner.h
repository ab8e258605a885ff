#pragma once
// Steering a snake by itself (the rivals, the bot): which way the head should go next, seen from above.
//
// The planner tries a fan of headings around the current one. For each it follows the path the head would
// take, turning at most the per-frame limit toward that heading at its constant speed, for a short
// horizon, and asks three things: does the path run into a hazard, the map edge, the snake's own body or
// another snake's body// (and how soon), which food does it eat first (and how soon), and how much room does
// it keep. Paths that collide before the head could turn round lose to every other; a later collision costs a
// little (the next plans turn away in time). Paths that eat soon beat the others, the rest go toward the
// nearest reachable food; room and a steady course break ties. When every path collides soon, a jump is asked
// for.
//
// Everything here is plain geometry on the ground plane: x is world x, y is world z. The field scan
// (field_scan.h) fills the view from the scene.
//
//   planner::Plan plan = planner::ChoosePath(view, settings);
//   steer toward plan.direction; if (plan.jump) jump
#include <limits>
#include <vector>

#include "engine/math/vector.h"

namespace planner {

// A hazard or an edge on the ground plane.
struct Obstacle {
  enum class Shape { Circle, Box, Segment };
  Shape shape = Shape::Circle;
  engine::Vector2 center;       // circle, box
  float radius = 0;             // circle, segment
  engine::Vector2 axis{1, 0};   // box: its local x on the plane (unit); its local z is the perpendicular
  engine::Vector2 halfExtents;  // box: along axis and along the perpendicular
  engine::Vector2 a, b;         // segment ends
  bool edge = false;            // the map's edge (kills) rather than a hazard (costs a hit point)

  static Obstacle Circle(engine::Vector2 center, float radius);
  static Obstacle Box(engine::Vector2 center, engine::Vector2 axis, engine::Vector2 halfExtents);
  static Obstacle Segment(engine::Vector2 a, engine::Vector2 b, float radius);

  // Distance from p to the shape's outline; 0 inside.
  float Distance(engine::Vector2 p) const;
};

// What the bot sees around the head.
struct FieldView {
  engine::Vector2 head;
  engine::Vector2 forward{0, 1};  // unit
  float speed = 2;                // units per second
  float turnLimit = 5;            // degrees per frame
  float frameTime = 1.0f / 30;    // seconds per frame
  float headRadius = 0.3f;        // the head's size on the ground
  float bodyRadius = 0.15f;       // a body node's size on the ground
  std::vector<engine::Vector2> food;
  std::vector<engine::Vector2> body;  // trail points of the body nodes that hurt
  // Other snakes: the trail points of their bodies (every one hurts), and where their heads are.
  std::vector<engine::Vector2> others;
  std::vector<engine::Vector2> heads;
  std::vector<engine::Vector2> headings;  // where each of those heads points (unit)
  std::vector<Obstacle> obstacles;
};

struct PlannerSettings {
  float horizon = 1.6f;       // seconds of path looked at
  int checkEvery = 2;         // frames between collision checks along a path
  float margin = 0.45f;       // room kept from hazards and edges: the head's size and a little more
  float bodyMargin = 0.3f;    // room kept from the own body's trail points
  float othersMargin = 0.3f;  // room kept from other snakes' bodies; below 0 they are not avoided at all
  float eatBonus = 150;       // what eating soon is worth against room and a steady course
  float targetPull = 6;       // how hard a path that eats nothing is pulled toward the target food
  float edgeMargin = 0.8f;    // more room from the edge, which kills
  float eatRadius = 0.45f;    // a path this near a food eats it
  float jumpWithin = 0.45f;   // jump when every path collides sooner than this (seconds)
  // The headings tried, in degrees from the current one (positive: clockwise seen from above).
  std::vector<float> offsets{0, 10, -10, 25, -25, 45, -45, 70, -70, 100, -100, 135, -135, 170, -170};
};

struct Plan {
  engine::Vector2 direction{0, 1};  // where to point the stick, on the ground plane (unit)
  float offset = 0;                 // degrees from the current heading
  float hitTime = std::numeric_limits<float>::infinity();  // when the chosen path collides
  int food = -1;    // the food the chosen path eats first (index into the view), -1 none
  int target = -1;  // the food steered for when none is eaten on the way, -1 none
  bool jump = false;
  float score = 0;
};

// Rotates a ground-plane direction clockwise (seen from above) by `degrees`.
engine::Vector2 Turn(engine::Vector2 direction, float degrees);
// The signed angle in degrees that turns `from` toward `to`, clockwise positive, in (-180, 180].
float SignedYaw(engine::Vector2 from, engine::Vector2 to);

// Hunting: the other snakes' heads and body points within `range` of the head take the place of the view's
// food, so the planner steers up to them (as near as its margins allow) and a bite can reach. Returns how
// many there are; with none the view is left as it was.
int AddPrey(FieldView& view, float range);
// The room a hunter keeps from its prey's body: clear of the body's touch (the head's trigger reaches a
// little ahead of the head); and how near it counts as having reached its prey: within the bite's reach,
// before that room runs out.
inline constexpr float kHuntMargin = 0.3f;
inline constexpr float kHuntReach = 0.8f;
// The settings of a hunt: `base` with the margin and the reach above.
PlannerSettings Hunting(const PlannerSettings& base);

// Picks the heading as described above. `previous`, when given, is the last plan's direction: a small
// preference for it keeps the course steady between plans.
Plan ChoosePath(const FieldView& view, const PlannerSettings& settings,
                const engine::Vector2* previous = nullptr);

}  // namespace planner
