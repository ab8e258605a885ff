#pragma once
// GameMainPlayerEffect: the menu parade. Behind the main menu the user's snake, carrying one node of every
// food type unlocked so far, parades along a scenic path: a smooth curve through the control points the
// scene lays out (this object's children, in order; at least 15), resampled at even steps of `stepLen`.
// The head hops from sample to sample; the body follows through the body display.
//
// The curve: between the midpoints of neighbouring control points runs one quadratic Bezier segment,
// pulled toward the control point between them, sampled `pointCount` times (so 15 points give 13
// segments and 260 samples). Point 13 is pushed along z as the unlock level grows (`levelPush` per level,
// point 14 one unit past it), so a longer snake still fits; a path laid to hold the longest snake in view
// pushes nothing.
//
// The snake is made once, as soon as the saved data is loaded (at start, or on the UserData event): player
// row 10000, the own player from then on (GameManager::playerIDSelf), with nodes 0 ... unlock level behind
// the head (at least the first kMinParadeNodes types, so a new player's parade shows a few foods), its
// movement and contact parts and its capsule collider switched off. Its body starts laid out along the
// path, the tail at the path's start and the head as far along as the body is long, so the whole snake is
// on the path from the first frame; then the head parades on to the path's end. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

class PlayerSnake;

namespace Common {
class IEventData;
}

class GameMainPlayerEffect final : public engine::Component {
  SF_COMPONENT(GameMainPlayerEffect)
 public:
  static constexpr int kSnakeConfigId = 10000;
  static constexpr int kMinControlPoints = 15;
  static inline const engine::Vector3 kSnakePosition = {0, 1.5f, -10};
  // A parade shows at least this many food types, the first ones, whatever the unlock level.
  static constexpr int kMinParadeNodes = 4;

  // Curve samples per segment.
  int pointCount = 20;
  // Spacing of the resampled path, in world units.
  float stepLen = 0.1f;
  // Path samples advanced per arrival; below 1 the head never leaves the first sample.
  float speed = 0.5f;
  // How far point 13 moves along z per unlock level, in world units (before the path's scale).
  float levelPush = 0.2f;
  // The children of this object, in child order.
  std::vector<engine::ObjectRef> controlPoints;
  // The resampled path.
  std::vector<engine::Vector3> allPoints;
  // The path sample the head goes to.
  int moveIndex = 0;
  // The parading snake's mover.
  engine::WeakPtr<engine::CharacterController> controller;
  // Set once the snake has been made.
  bool isCreatePlayer = false;

  // Makes the parading snake, once; later calls do nothing.
  void CreatePlayer();
  // Moves points 13 and 14 for the unlock level (see the header comment).
  void SetControlPoint();
  // Lays the snake's chain out backwards along the path from the path's start, one trail step apart, puts
  // the head at its front and sends it on from there.
  void LayAlongPath(PlayerSnake& snake);
  // Builds allPoints from the control points: SetControlPoint, the Bezier samples, AveragePoints.
  void GetPoints();
  // Resamples allPoints at even spacing stepLen along the polyline, across corners.
  void AveragePoints();
  // The curve samples through `points` before they are evened: one segment per midpoint pair, `pointCount`
  // samples each, without the last segment's end point. Nothing for two points or fewer.
  static std::vector<engine::Vector3> CurveSamples(const std::vector<engine::Vector3>& points,
                                                   int pointCount);
  // The quadratic Bezier point of p1, p2, p3 at t (clamped to [0, 1]).
  static engine::Vector3 GetCurvePoint(const engine::Vector3& p1, const engine::Vector3& p2,
                                       const engine::Vector3& p3, float t);

  // The snake made by CreatePlayer, or null.
  PlayerSnake* snake() const;

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnUserData(const Common::IEventData& evt);
  uint32_t snakeId_ = 0;
};

namespace game {
// Registers the parts of the parade, the water and the fights with the component registry (the animator's
// too), and the fight's behaviour parts named in player rows (PlayerAttack, PlayerEvasion) with the class
// registry. Later calls do nothing.
void RegisterParadeComponents();
}  // namespace game
