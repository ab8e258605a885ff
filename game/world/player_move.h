#pragma once
// PlayerMove: drives the snake's head. The head always runs forward at `speed`; the player only steers.
// The head turns toward the stick by at most a few degrees per 1/30 s of game time (5 at sensitivity 0, 20
// at 1), so it turns alike at any frame rate and not at all while the clock stands still; it jumps
// up to twice before it is found on the ground again, and falls under a gravity of 15 units/s², capped at
// 15 units/s. The own player's stick is read relative to the camera's heading, so stick-up runs away from
// the viewer. Motion goes through the CharacterController on the head, which meets ground and walls.
//
// Input arrives only through the bus: InputMove sets this frame's stick (cleared after every frame, so a
// source sends its state every frame) and InputJump asks for a jump; both only for this head's player.
// While the snake is dead nothing happens: no move, no fall, no PlayerWalk. Otherwise every frame raises
// PlayerWalk with the length of the controller's velocity from the frame before. A jump that lands puffs
// dust where it came down; while its player darts ahead (an evasion's dash) the head runs dashFactor
// times as fast.
//
// A new snake, and one back from the dead, stands on its spot (it still falls and may hop) until its stick
// first points somewhere while the clock runs: a game begins with the player's first steer, never before.
//
// It sits on the head's object beside the PlayerComponent (its player must be a PlayerSnake) and the
// CharacterController; the player entity attaches it by its class name.
//
// The steering maths is in free functions below, so it can be checked without a scene.
#include <cstdint>

#include "engine/math/vector.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/event_data.h"

class PlayerComponent;
class PlayerSnake;

namespace Common {
class IEventData;
}

namespace steering {

inline constexpr float kGravity = 15;       // units/s²
inline constexpr float kMaxFallSpeed = 15;  // units/s
inline constexpr float kTinyStick = 0.00001f;

// The stick (h, 0, v) as a direction and an amount: n = s / |s| (zero for |s| <= 0.00001), m = min(|s|, 1).
struct Stick {
  engine::Vector3 direction;
  float amount = 0;
};
Stick ReadStick(float horizontal, float vertical);

// The vertical speed after a frame of gravity: max(speed - 15 dt, -15).
float Fall(float verticalSpeed, float deltaTime);

// The turn limit is given per frame of this rate and scaled by the frame's game time.
inline constexpr float kTurnFrameRate = 30;

// The most a head turns in `deltaTime` seconds of game time, in degrees: sensitivity x 15 + 5 per 1/30 s.
float TurnLimit(float sensitivity, float deltaTime);

// The signed yaw, in (-180, 180], that turns `forward` toward the horizontal part of `wish`; positive is
// clockwise seen from above. 0 when the wish has no horizontal part.
float YawToward(const engine::Vector3& forward, const engine::Vector3& wish);

// This frame's turn: YawToward clamped to ±TurnLimit(sensitivity, deltaTime). Angles inside the limit are
// taken whole.
float Turn(const engine::Vector3& forward, const engine::Vector3& wish, float sensitivity, float deltaTime);

// The stick vector turned into the world through the camera: undo the camera's pitch about x, carry the
// result from the camera's local space into the world, and keep x and z (y is 0). With a camera that has
// no roll this turns the stick by the camera's heading.
engine::Vector3 CameraRelative(const engine::Vector3& stick, const engine::Transform& camera);

}  // namespace steering

class PlayerMove final : public engine::Component {
  SF_COMPONENT(PlayerMove)
 public:
  // Forward speed in units per second.
  float speed = 2;
  // The capsule mover on the head object (found when the part first runs).
  engine::WeakPtr<engine::CharacterController> controller;
  // Vertical speed in units per second, positive upward.
  float currJumpSpeed = 0;
  // The vertical speed a jump sets.
  float jumpSpeed = 4;
  // Jumps allowed before the head is found on the ground again.
  int maxJumpCount = 2;
  // Jumps made since the head was last found on the ground.
  int currJumpCount = 0;
  // This frame's stick; cleared after every frame.
  float InputVertical = 0;
  float InputHorizontal = 0;
  // Whether a new or revived snake waits for its first steer before it sets off.
  bool waitForSteering = true;
  // The speed while the player darts ahead (Player::dashUntil), as a multiple of `speed`.
  float dashFactor = 2.4f;
  // The puff where a jump lands.
  static constexpr const char* kLandEffect = "BundleRes/Effect/Effect_Land.prefab";

  // True while the snake stands waiting for its first steer.
  bool waitingForSteering() const { return waitForSteering && !setOff_; }

  // The head's player, or nullptr (no bridge, not a snake, or the entity has ended).
  PlayerSnake* player() const;

  // One frame's steering and move: `vector` is the stick (already scaled), `jump` the vertical speed.
  void MoveCtrl(engine::Vector3 vector, float jump);
  // A physics ray straight down from the transform's position, `distance` long, against every collider on
  // the default ray layers (triggers aside). A ray that starts inside a collider doesn't see it, so the
  // head's own capsule never counts.
  static bool IsGrounded(const engine::Transform& transform, float distance);

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnInputMove(const Common::IEventData& evt);
  void OnInputJump(const Common::IEventData& evt);
  // A frame of waiting on the spot: only the vertical speed moves the head.
  void Stand(float jump);
  // After a move: a jump that has come down to the ground puffs dust there.
  void LandCheck();
  // Where the puff shows, in the head's space: on the ground under the head's middle.
  static constexpr engine::Vector3 kLandAt{0, -0.16f, 0.18f};

  engine::WeakPtr<PlayerComponent> playerComponent_;
  uint32_t uID_ = 0;
  bool ready_ = false;
  bool setOff_ = false;    // the first steer came; cleared again by a revival
  bool inJump_ = false;    // a jump left the ground and hasn't landed yet
  bool sawDeath_ = false;  // the snake was dead in an earlier frame
};

namespace game {
// Registers PlayerMove, GameInput, JoystickTouch and CameraMotion with the component registry (documents
// make them by name), and PlayerMove with the behaviour classes that player rows attach. Harmless to repeat.
void RegisterWorldMotionComponents();
}  // namespace game
