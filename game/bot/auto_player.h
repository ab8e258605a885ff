#pragma once
// AutoPlayer: a bot that plays the game the way a person does. It only sends what a player's stick and
// keyboard send (pad-stick axes and the jump key, through engine::Input::Inject*, read by GameInput like
// any other input) and taps the pages' buttons with a finger (screen_tap.h): start a game from the menu,
// revive while it holds revive items and go home otherwise, use a prop now and then. Where a page shows
// no such button for a while (its layout failed to load), it performs the button's game operation
// instead (game_command.h), with a warning.
//
// In play it looks at the field around the head (field_scan.h) a few times a second, picks a heading
// (steering_planner.h) toward reachable food and clear of hazards, the map edge and its own body, turns
// that heading into a stick position through the main camera (movement reads the stick relative to it)
// and jumps when every way ahead collides. Like a person it tires: after `focusTime` of one life its
// attention lapses now and then, and for a few seconds the stick stays where the thumb left it, so every
// life ends some time. With `versus` it starts versus games and bites and dodges the rivals it meets.
// It reads the game and never changes it otherwise, and it draws from a random
// source of its own, so the game's own draws are the same with or without it: on a fixed clock step a run
// is deterministic for a seed, and a recording of it replays without the bot.
//
//   bot::AutoPlayer bot(app, {.seed = 7});   // decides at the end of every frame from now on
#include <cstdint>
#include <string>

#include "engine/app/random.h"
#include "engine/input/key_code.h"
#include "engine/math/vector.h"
#include "game/bot/game_command.h"
#include "game/bot/screen_tap.h"
#include "game/world/field_scan.h"
#include "game/world/steering_planner.h"

namespace engine {
class App;
}
class PlayerSnake;

namespace bot {

// The bot steers with the same planner as the rivals.
using planner::ChoosePath;
using planner::FieldView;
using planner::Plan;
using planner::PlannerSettings;
using planner::ScanField;
using planner::ScanSettings;
using planner::Turn;

struct AutoPlayerSettings {
  uint64_t seed = 1;
  // Start versus games (the menu's versus button) and fight: bite a rival's head or body just ahead, and
  // dodge a rival's head coming at the snake, whenever the skill is ready.
  bool versus = false;
  float huntRange = 4;       // ... and go after rivals this near
  float dodgeChance = 0.5f;  // ... and dodge a rival's head coming at it this often
  float menuWait = 1.0f;     // seconds in the menu before pressing start
  // Seconds after a death before reviving or going home (the game-over page shows its buttons at 1 s).
  float overWait = 1.5f;
  float buttonGrace = 3;      // seconds a missing button is waited for before its operation is performed
  float pressRetry = 3;       // seconds after a revive or home press that changed nothing before the next try
  int planEvery = 2;          // frames between looks at the field
  float jumpPause = 0.6f;     // seconds between jumps
  float lifeWhenMissing = 2;  // hit points missing before a life prop is used
  float clearEvery = 4;       // seconds between thoughts of the clear prop
  float clearChance = 0.3f;   // ... and the chance that one is used then, with 4 or more food nodes
  float focusTime = 60;       // seconds of a life played with full attention
  float lapseEvery = 6;       // after that, one lapse this many seconds apart on average
  float lapseMin = 1.5f;      // a lapse lasts between these many seconds
  float lapseMax = 4;
  float lapseDrift = 60;  // ... with the stick off the heading by up to this many degrees
  PlannerSettings planner;
  ScanSettings scan;
};

class AutoPlayer {
 public:
  static constexpr int kLifeGoodsId = 10000;
  static constexpr int kReviveGoodsId = 10001;
  static constexpr int kEnergyGoodsId = 10002;
  static constexpr int kClearGoodsId = 10003;

  explicit AutoPlayer(engine::App& app, AutoPlayerSettings settings = {});
  ~AutoPlayer();
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  // One decision; the app calls it at the end of every frame.
  void Step();

  // What the bot has done so far.
  int gamesStarted() const { return gamesStarted_; }
  int revives() const { return revives_; }
  int homes() const { return homes_; }
  int jumps() const { return jumps_; }
  int lapses() const { return lapses_; }
  // True while the bot's attention has lapsed.
  bool lapsing() const { return lapseUntil_ > lastStep_; }
  int propsUsed() const { return propsUsed_; }
  int bites() const { return bites_; }
  int dodges() const { return dodges_; }
  int taps() const { return finger_.taps(); }
  // The last plan made in play.
  const Plan& lastPlan() const { return plan_; }
  // What the last plan was made from.
  const FieldView& lastView() const { return view_; }

 private:
  void MenuStep(float now);
  void PlayStep(float now);
  void UseProps(PlayerSnake& snake, float now);
  // Once tired, now and then the attention lapses: the stick stays near the heading for a while.
  void ThinkOfLapse(float now, engine::Vector2 heading, float interval);
  // Points the stick toward a world direction on the ground (x, z), through the main camera.
  void Steer(engine::Vector2 worldDirection);
  void SetStick(float horizontal, float vertical);
  void ReleaseStick() { SetStick(0, 0); }
  void PressJump();
  // Presses a button of the input mapping ("Fire1") for one frame.
  void PressButton(const char* name, std::vector<engine::KeyCode>& held);
  void Fight(PlayerSnake& snake);
  // Taps the button at `path` of Page, or performs `operation` once the button has been missing for
  // buttonGrace seconds since `waitingSince`. True when either happened.
  template <class Page>
  bool Press(const char* path, const GameCommand& operation, float waitingSince, float now);

  engine::App& app_;
  AutoPlayerSettings settings_;
  ScreenTap finger_;
  bool warnedNoButton_ = false;
  engine::Rng random_;
  int hook_ = 0;

  std::string scene_;
  float sceneSince_ = 0;
  float deadSince_ = -1;
  bool reviving_ = false;
  bool goingHome_ = false;
  float pressedAt_ = 0;  // when revive or home was pressed
  bool outOfEnergy_ = false;
  float nextLife_ = 0, nextClear_ = 0, nextJump_ = 0;
  bool jumpHeld_ = false;
  std::vector<engine::KeyCode> keysHeld_;  // fight keys pressed this frame, let go at the next step
  engine::KeyCode jumpKey_ = engine::KeyCode::Space;
  float stickX_ = 0, stickY_ = 0;  // what the stick (or keys) were last set to, before the dead zone
  bool keysX_[2] = {false, false}, keysY_[2] = {false, false};
  int framesInPlay_ = 0;
  float aliveSince_ = -1;  // when this life began (or went on after a revival)
  float lapseUntil_ = -1;
  float biteHoldUntil_ = -1;
  bool wasThreatened_ = false;
  float lastStep_ = 0;
  engine::Vector2 lapseDirection_;
  Plan plan_;
  FieldView view_;
  bool havePlan_ = false;

  int gamesStarted_ = 0, revives_ = 0, homes_ = 0, jumps_ = 0, propsUsed_ = 0, lapses_ = 0;
  int bites_ = 0, dodges_ = 0;
};

}  // namespace bot
