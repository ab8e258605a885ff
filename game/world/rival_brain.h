#pragma once
// RivalBrain: what drives a rival snake. It sits on the rival's head beside its other behaviour parts
// (the rival's player row attaches it) and steers with the same planner as the bot (steering_planner.h):
// every `reaction` seconds it looks at the field around the head (food, hazards, the edge, its own body
// and the other snakes), picks a heading and holds the stick there until the next look. Its temper comes
// from the rival row (Config_Rival): how quickly it reacts, how long it stays focused before its
// attention starts to lapse (the stick then stays where it was for a moment), how greedily it chases
// food, how much room it keeps from other bodies and how readily it bites.
//
// Now and then, the more often the fiercer it is, it hunts: the other snakes near it become what it
// steers for, as close as the bite needs. It bites (the attack skill, with its cool-down) when another
// snake's head or body lies just ahead,
// within the weapon's reach by the time the bite lands, and dodges (the evasion skill) when another head
// comes at it. Every draw comes from the match's random source, seeded with the run's seed, so a versus
// run on a fixed clock step is deterministic.
#include "engine/app/random.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "game/world/field_scan.h"
#include "game/world/steering_planner.h"

namespace engine {
class Transform;
}
class PlayerAttack;
class PlayerEvasion;
class PlayerMove;
class PlayerSnake;

class RivalBrain : public engine::Component {
  SF_COMPONENT(RivalBrain)
 public:
  // The temper, from the rival row when there is one.
  float reaction = 0.15f;    // seconds between looks
  float focus = 60;          // seconds of a life before lapses begin
  float lapseEvery = 8;      // then one lapse this often, on average
  float lapseLength = 2;     // seconds a lapse lasts
  float greed = 0.7f;        // 0 ... 1
  float bodyMargin = 0.35f;  // room kept from other bodies
  float aggression = 0.6f;   // 0 ... 1: the chance to bite when a target is in reach

  // A bite is fired when a target lies this near ahead (the bite lands a few frames later, when the head
  // has closed in to the weapon's reach), within this many degrees of the heading.
  static constexpr float kBiteTrigger = 1.0f;
  static constexpr float kBiteCone = 18;
  // A head coming at this rival from nearer than this, pointing at it within the cone, makes it think
  // of dodging.
  static constexpr float kDodgeRange = 1.2f;
  static constexpr float kDodgeCone = 30;
  static constexpr float kDodgeChance = 0.25f;  // times 1.5 - aggression
  // From a bite until its jaws close (the animation's attack frame) the head holds its course, and a
  // head off the ground (a jump) doesn't bite at all: the bite would pass over.
  static constexpr float kBiteHold = 0.15f;
  static constexpr float kGroundedWithin = 0.4f;

  // The snake this brain drives, or nullptr.
  PlayerSnake* snake() const;
  // What the last look saw and chose.
  const planner::FieldView& lastView() const { return view_; }
  const planner::Plan& lastPlan() const { return plan_; }
  int bites() const { return bites_; }
  int dodges() const { return dodges_; }
  bool hunting() const { return hunting_; }

  // Whether `point` lies within `reach` of `head` and `cone` degrees of `forward` (ground plane).
  static bool Ahead(engine::Vector2 head, engine::Vector2 forward, engine::Vector2 point, float reach,
                    float cone);
  // The other snakes around a head as they stand now (heads, headings and body points within reach of a
  // bite or a dodge), and the two questions a fighter asks of them: is something to bite just ahead, and
  // is another head coming at this one. The bot asks them too.
  static planner::FieldView NearbySnakes(const PlayerSnake& self, const engine::Transform& head);
  static bool BiteTarget(const planner::FieldView& near);
  static bool Threatened(const planner::FieldView& near);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Look(PlayerSnake& snake, float now);
  bool Grounded() const;
  void ThinkOfFight(PlayerSnake& snake);
  engine::Rng& Random();

  planner::ScanSettings scan_;
  planner::PlannerSettings planner_;
  planner::FieldView view_;
  planner::Plan plan_;
  bool havePlan_ = false;
  float nextLook_ = 0;
  float aliveSince_ = -1;
  float lapseUntil_ = -1;
  float holdUntil_ = -1;
  engine::Vector2 lapseDirection_;
  engine::Rng ownRandom_;  // when there is no match to draw from (a rival on its own, in tests)
  bool hunting_ = false;
  bool wasThreatened_ = false;  // the last look chose to go after another snake
  int bites_ = 0, dodges_ = 0;
};

namespace game {
// Registers RivalBrain with the component registry and the behaviour classes player rows attach.
void RegisterRivalComponents();
}  // namespace game
