// The snake head's movement and steering.
#include "game/world/player_move.h"

#include <algorithm>

#include "engine/app/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/registry.h"
#include "game/core/class_registry.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/data/user_data.h"
#include "game/player/player.h"
#include "game/player/player_links.h"
#include "game/player/player_snake.h"
#include "game/world/camera_motion.h"
#include "game/world/game_input.h"
#include "game/world/joystick_touch.h"

using Common::GameEvent;
using Common::GameEventID;
using engine::Quaternion;
using engine::Vector3;

namespace steering {

// A stick of (0.3, 0.4) gives the direction (0.6, 0, 0.8) and the amount 0.5; (3, 4) gives the
// same direction with the amount cut to 1.
Stick ReadStick(float horizontal, float vertical) {
  Vector3 s{horizontal, 0, vertical};
  float length = s.magnitude();
  // Written as a negation so that a NaN length also counts as no stick; it also keeps the division
  // below away from zero.
  if (!(length > kTinyStick)) return {};
  return {s / length, std::min(length, 1.0f)};
}

// From 4 units/s a frame of 0.1 s leaves 2.5; from -14.5 it would give -16, which the cap holds at
// -15.
float Fall(float verticalSpeed, float deltaTime) {
  return std::max(verticalSpeed - kGravity * deltaTime, -kMaxFallSpeed);
}

float TurnLimit(float sensitivity, float deltaTime) {
  return (sensitivity * 15 + 5) * std::max(deltaTime, 0.0f) * kTurnFrameRate;
}

float YawToward(const Vector3& forward, const Vector3& wish) {
  Vector3 w{wish.x, 0, wish.z};
  // A zero vector has no direction to normalise, so it asks for no turn.
  if (w.sqrMagnitude() == 0) return 0;
  float d = Quaternion::FromToRotation(forward.normalized(), w.normalized()).eulerAngles().y;
  // Brings the angle into [0, 360) first, so the next line can pick the shorter way round: 350
  // becomes -10, while exactly 180 stays positive.
  d = engine::Mathf::Repeat(d, 360);
  if (d > 180) d -= 360;
  return d;
}

float Turn(const Vector3& forward, const Vector3& wish, float sensitivity, float deltaTime) {
  float limit = TurnLimit(sensitivity, deltaTime);
  return std::clamp(YawToward(forward, wish), -limit, limit);
}

// For a camera pitched down by 40 degrees, the stick is first tilted by -40 about x. The camera's
// own rotation then adds the 40 back, and only the heading remains. Without this step, stick-up
// would lose length to the dropped y.
Vector3 CameraRelative(const Vector3& stick, const engine::Transform& camera) {
  float pitch = camera.eulerAngles().x;
  Vector3 level = Quaternion::AngleAxis(-pitch, Vector3::right()) * stick;
  Vector3 world = camera.TransformVector(level);
  return {world.x, 0, world.z};
}

}  // namespace steering

// The bridge is cached by Start, so this returns nullptr before then.
PlayerSnake* PlayerMove::player() const {
  PlayerComponent* bridge = playerComponent_.get();
  return bridge ? dynamic_cast<PlayerSnake*>(bridge->player) : nullptr;
}

void PlayerMove::Serialize(engine::FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("jumpSpeed", jumpSpeed);
  v.Field("maxJumpCount", maxJumpCount);
  v.Field("waitForSteering", waitForSteering);
  v.Field("controller", controller);
}

// ready_ is set only once both the snake and the controller are found. After either error no
// listener is registered and Update does nothing. A controller already set, for instance by
// Serialize, is kept.
void PlayerMove::Start() {
  playerComponent_ = gameObject()->GetComponent<PlayerComponent>();
  if (!controller) controller = gameObject()->GetComponent<engine::CharacterController>();
  PlayerSnake* snake = player();
  if (!snake) {
    engine::Log::Error(engine::Cat("PlayerMove on \"", gameObject()->name(),
                                   "\": the object has no snake player; the head stays still"));
    return;
  }
  if (!controller) {
    engine::Log::Error(engine::Cat("PlayerMove on \"", gameObject()->name(),
                                   "\": the object has no CharacterController; the head stays still"));
    return;
  }
  // Stored before the listeners are added, since both handlers compare events with it.
  uID_ = snake->uID;
  GameEvent::AddListener(GameEventID::InputMove, this, &PlayerMove::OnInputMove);
  GameEvent::AddListener(GameEventID::InputJump, this, &PlayerMove::OnInputJump);
  ready_ = true;
}

// Values are replaced, not summed, so the last event before Update decides the frame's stick.
void PlayerMove::OnInputMove(const Common::IEventData& evt) {
  const auto* move = evt.Get<Common::EventData_InputMove>();
  if (!move || move->playerID != uID_) return;
  InputHorizontal = move->Horizontal;
  InputVertical = move->Vertical;
}

void PlayerMove::OnInputJump(const Common::IEventData& evt) {
  const auto* jump = evt.Get<Common::EventData_InputJump>();
  if (!jump || jump->playerID != uID_) return;
  if (IsGrounded(*transform(), 1.5f)) currJumpCount = 0;
  if (currJumpCount >= maxJumpCount) return;
  engine::Log::Debug("Jump");
  currJumpSpeed = jumpSpeed;
  ++currJumpCount;
  inJump_ = true;
}

void PlayerMove::Update() {
  if (!ready_) return;
  PlayerSnake* snake = player();
  // A dead snake (or one whose entity has ended) neither moves nor falls.
  if (!snake) return;
  if (snake->isPlayerDie) {
    sawDeath_ = true;
    return;
  }
  if (sawDeath_) {  // back from the dead: at the start again, waiting for the player
    sawDeath_ = false;
    setOff_ = false;
  }
  const float deltaTime = engine::Time::deltaTime();
  currJumpSpeed = steering::Fall(currJumpSpeed, deltaTime);
  steering::Stick stick = steering::ReadStick(InputHorizontal, InputVertical);
  // The sources send their state every frame; what was not sent again counts as released.
  InputHorizontal = InputVertical = 0;
  if (stick.amount > 0 && deltaTime > 0) setOff_ = true;
  if (waitingForSteering()) {
    Stand(currJumpSpeed);
    return;
  }
  MoveCtrl(speed * stick.amount * stick.direction, currJumpSpeed);
}

void PlayerMove::Stand(float jump) {
  engine::CharacterController* cc = controller.get();
  if (!cc) return;
  Vector3 vel = cc->velocity();
  cc->Move(Vector3::up() * jump * engine::Time::deltaTime());
  LandCheck();
  GameEvent::TriggerEvent(GameEventID::PlayerWalk, vel.magnitude());
}

void PlayerMove::MoveCtrl(Vector3 vector, float jump) {
  engine::CharacterController* cc = controller.get();
  if (!cc) return;
  Vector3 v = vector;
  if (uID_ == DataLinks::SelfPlayerId())
    if (engine::Camera* camera = engine::Camera::main()) {
      Vector3 turned = steering::CameraRelative(v, *camera->transform());
      v.x = turned.x;
      v.z = turned.z;
    }
  // The velocity of the previous move, reported below.
  Vector3 vel = cc->velocity();
  Vector3 wish{v.x, 0, v.z};
  if (wish.magnitude() != 0) {
    float turn = steering::Turn(transform()->forward(), wish, UserData::Instance().GetOpera(),
                                engine::Time::deltaTime());
    transform()->Rotate(Vector3::up(), turn, engine::Space::World);
  }
  const PlayerSnake* snake = player();
  const bool dashing = snake && engine::Time::time() < snake->dashUntil;
  cc->Move((transform()->forward() * (dashing ? speed * dashFactor : speed) + Vector3::up() * jump) *
           engine::Time::deltaTime());
  LandCheck();
  GameEvent::TriggerEvent(GameEventID::PlayerWalk, vel.magnitude());
}

void PlayerMove::LandCheck() {
  engine::CharacterController* cc = controller.get();
  if (!inJump_ || !cc || !cc->isGrounded() || currJumpSpeed > 0) return;
  inJump_ = false;
  ShowEffectAt(gameObject(), kLandEffect, kLandAt, false);
}

bool PlayerMove::IsGrounded(const engine::Transform& transform, float distance) {
  return engine::Physics::Raycast(transform.position(), Vector3::down(), distance,
                                  engine::Physics::kDefaultRaycastLayers);
}

void game::RegisterWorldMotionComponents() {
  auto& components = engine::ComponentRegistry::Global();
  components.Register<PlayerMove>();
  components.Register<GameInput>();
  components.Register<JoystickTouch>();
  components.Register<CameraMotion>();
  auto& behaviours = Common::ClassRegistry<engine::Component>::Instance();
  // The Contains check keeps a repeated call from registering the class twice.
  if (!behaviours.Contains(PlayerMove::kTypeName)) behaviours.Register<PlayerMove>(PlayerMove::kTypeName);
}
