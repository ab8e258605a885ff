// The bot: menu, play, death and props, through the player's own input and the pages' buttons.
#include "game/bot/auto_player.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "game/bot/game_command.h"
#include "game/bot/own_snake.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/player/player_attack.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_play.h"
#include "game/world/player_move.h"
#include "game/world/rival_brain.h"

using engine::Vector2;
using engine::Vector3;

namespace bot {

namespace {

// A hook runs Step at the end of every frame. Step lets go of a held jump key, resets the
// per-scene state when the active scene's name changes, then hands over to MenuStep or PlayStep.
// PlayStep answers a death through the page buttons; otherwise it scans the field, plans a heading
// and sends it through Steer and SetStick, which turn it into injected input. Times are unscaled
// clock seconds, and -1 in deadSince_, aliveSince_ or lapseUntil_ means not running. Goods counts
// zero until the user data is initialised, so nothing is spent before then.
int Goods(int id) {
  UserData& data = UserData::Instance();
  return data.isInit() ? data.GetGoodsCount(id) : 0;
}

}  // namespace

AutoPlayer::AutoPlayer(engine::App& app, AutoPlayerSettings settings)
    : app_(app), settings_(std::move(settings)), random_(settings_.seed ^ 0x9e3779b97f4a7c15ull) {
  if (const engine::ButtonMapping* jump = engine::Input::mapping().FindButton("Jump");
      jump && !jump->keys.empty())
    jumpKey_ = jump->keys.front();
  else
    jumpKey_ = engine::KeyCode::None;
  hook_ = app_.AddHook(engine::FramePhase::EndOfFrame, engine::HookOrder::kGame, [this] { Step(); });
  engine::Log::Info("autoplay: the bot plays");
}

AutoPlayer::~AutoPlayer() {
  app_.RemoveHook(hook_);
}

void AutoPlayer::Step() {
  float now = float(app_.clock().unscaledTime);
  lastStep_ = now;
  finger_.Step();
  if (jumpHeld_) {
    engine::Input::InjectKey(jumpKey_, false);
    jumpHeld_ = false;
  }
  for (engine::KeyCode key : keysHeld_)
    engine::Input::InjectKey(key, false);
  keysHeld_.clear();
  // A scene is about to change: wait for the new one.
  if (!app_.scenes().pendingLoad().empty()) {
    ReleaseStick();
    return;
  }
  const std::string& scene = app_.scenes().active().name();
  if (scene != scene_) {
    scene_ = scene;
    sceneSince_ = now;
    deadSince_ = -1;
    reviving_ = false;
    goingHome_ = false;
    havePlan_ = false;
    framesInPlay_ = 0;
    aliveSince_ = -1;
    lapseUntil_ = -1;
  }
  if (scene == GameManager::kMainScene) {
    ReleaseStick();
    MenuStep(now);
  } else if (scene == GameManager::kPlayScene) {
    PlayStep(now);
  } else {
    ReleaseStick();
  }
}

void AutoPlayer::MenuStep(float now) {
  if (outOfEnergy_ || now - sceneSince_ < settings_.menuWait) return;
  if (!UserData::Instance().isInit()) return;
  if (Goods(kEnergyGoodsId) <= 0) {
    engine::Log::Info("autoplay: no energy item left to start a game with; the bot stays in the menu");
    outOfEnergy_ = true;
    return;
  }
  if (!finger_.ready()) return;
  const char* start = settings_.versus ? "VersusBtn" : "StartBtn";
  GameCommand play = settings_.versus ? GameCommand::PlayVersus() : GameCommand::Play();
  if (Press<UIMain>(start, play, sceneSince_ + settings_.menuWait, now)) {
    engine::Log::Info(settings_.versus ? "autoplay: starting a versus game" : "autoplay: starting a game");
    ++gamesStarted_;
    sceneSince_ = now;  // pressed again only if no game began
  }
}

// A button that is found is tapped and the tap's own result returned, so the direct operation is
// reserved for a missing button. It also needs an idle finger and the grace time to have passed.
// The warning is given once per bot, not once per button.
template <class Page>
bool AutoPlayer::Press(const char* path, const GameCommand& operation, float waitingSince, float now) {
  if (engine::Button* button = ScreenTap::Find<Page>(path)) return finger_.Tap(*button);
  if (!finger_.ready() || now - waitingSince < settings_.buttonGrace) return false;
  if (!warnedNoButton_) {
    engine::Log::Warning(engine::Cat("autoplay: no \"", path, "\" to press; the bot performs ",
                                     operation.Encode(), " itself"));
    warnedNoButton_ = true;
  }
  // A refused operation returns false, so callers leave their timers and flags alone and try again
  // on a later frame.
  return GameCommand::Perform(operation);
}

void AutoPlayer::PlayStep(float now) {
  // A first game opens with the controls page; the bot has read it.
  if (engine::Button* ok = ScreenTap::Find<UIControls>("Panel/OkBtn")) {
    ReleaseStick();
    if (finger_.Tap(*ok)) engine::Log::Info("autoplay: closing the controls page");
    return;
  }
  PlayerSnake* snake = OwnSnake();
  if (!snake) {
    ReleaseStick();
    return;
  }
  if (snake->isPlayerDie) {
    ReleaseStick();
    aliveSince_ = -1;
    lapseUntil_ = -1;
    if (deadSince_ < 0) deadSince_ = now;
    // A tap that didn't take (the page wasn't ready for it) is tried again.
    if ((reviving_ || goingHome_) && now - pressedAt_ > settings_.pressRetry) reviving_ = goingHome_ = false;
    if (reviving_ || goingHome_ || now - deadSince_ < settings_.overWait) return;
    float since = deadSince_ + settings_.overWait;
    if (Goods(kReviveGoodsId) > 0) {
      if (Press<UIOver>("Panel/ReviveBtn", GameCommand::Revive(), since, now)) {
        engine::Log::Info("autoplay: reviving");
        ++revives_;
        reviving_ = true;  // still marked dead for a moment after the revival
        pressedAt_ = now;
      }
      return;
    }
    if (Press<UIOver>("Panel/HomeBtn", GameCommand::Home(), since, now)) {
      engine::Log::Info("autoplay: going home");
      ++homes_;
      goingHome_ = true;
      pressedAt_ = now;
    }
    return;
  }
  deadSince_ = -1;
  reviving_ = false;

  engine::GameObject* head = snake->sceneObject.get();
  if (!head) {
    ReleaseStick();
    return;
  }
  if (aliveSince_ < 0) aliveSince_ = now;
  UseProps(*snake, now);

  if (!havePlan_ || framesInPlay_ % std::max(1, settings_.planEvery) == 0) {
    view_ = ScanField(*snake, head->transform(), settings_.scan);
    if (const auto* move = head->GetComponent<PlayerMove>()) view_.speed = move->speed;
    view_.frameTime = app_.options().fixedDelta > 0 ? float(app_.options().fixedDelta)
                                                    : std::max(1e-3f, app_.clock().deltaTime);
    view_.turnLimit = steering::TurnLimit(UserData::Instance().GetOpera(), view_.frameTime);
    Vector2 previous = plan_.direction;
    // In a versus game the bot goes after the rivals near it.
    const bool hunting = settings_.versus && planner::AddPrey(view_, settings_.huntRange) > 0;
    plan_ = ChoosePath(view_, hunting ? planner::Hunting(settings_.planner) : settings_.planner,
                       havePlan_ ? &previous : nullptr);
    havePlan_ = true;
    ThinkOfLapse(now, view_.forward, view_.frameTime * float(std::max(1, settings_.planEvery)));
    if (plan_.jump && now >= nextJump_ && !lapsing()) PressJump();
  }
  ++framesInPlay_;
  if (settings_.versus) Fight(*snake);
  // While a bite closes the head holds its course.
  if (settings_.versus && now < biteHoldUntil_)
    Steer(Vector2{head->transform().forward().x, head->transform().forward().z});
  else
    Steer(lapsing() ? lapseDirection_ : plan_.direction);
}

void AutoPlayer::ThinkOfLapse(float now, Vector2 heading, float interval) {
  if (now - aliveSince_ < settings_.focusTime || lapsing()) return;
  // The chance is scaled by the time between plans, so the average spacing doesn't depend on the
  // frame rate. At 60 frames a second and planEvery 2, each call has 0.033 / 6, about 0.0056. A
  // lapseEvery of zero or less turns lapses off.
  float chance = settings_.lapseEvery > 0 ? interval / settings_.lapseEvery : 0;
  if (random_.Value() >= chance) return;
  float length = random_.Range(settings_.lapseMin, std::max(settings_.lapseMin, settings_.lapseMax));
  float drift = random_.Range(-settings_.lapseDrift, settings_.lapseDrift);
  lapseUntil_ = now + length;
  // The direction is fixed once, from where the head points now rather than from the plan, and
  // held until the lapse ends.
  lapseDirection_ = Turn(heading, drift);
  ++lapses_;
}

void AutoPlayer::UseProps(PlayerSnake& snake, float now) {
  float hp = snake.GetPropertyValue(PropertyType::Hp);
  float maxHp = snake.GetPropertyValue(PropertyType::MaxHp);
  // nextLife_ moves only after a successful press, so a failed one is tried again next frame. The
  // 3 s pause leaves time for the hit points to change before another prop is spent.
  if (now >= nextLife_ && maxHp - hp >= settings_.lifeWhenMissing && Goods(kLifeGoodsId) > 0) {
    if (Press<UIPlay>("Prop/Item0", GameCommand::UseGoods(kLifeGoodsId), sceneSince_, now)) {
      nextLife_ = now + 3;
      engine::Log::Info("autoplay: using a life prop");
      ++propsUsed_;
    }
  }
  if (now >= nextClear_) {
    // Unlike the life prop, this timer moves on whether or not a prop is used, so clearChance is
    // drawn once per clearEvery.
    nextClear_ = now + settings_.clearEvery;
    int foodNodes = 0;
    for (const SnakeNodeData& node : snake.GetNodeFromBody())
      if (node.nodeType >= 0) ++foodNodes;
    // The draw is made whenever the bot thinks of it, so its sequence doesn't hang on the inventory.
    bool want = random_.Value() < settings_.clearChance;
    // Press stands last because it acts: the cheaper conditions must all hold before a button is
    // touched.
    if (want && foodNodes >= 4 && Goods(kClearGoodsId) > 0 &&
        Press<UIPlay>("Prop/Item1", GameCommand::UseGoods(kClearGoodsId), sceneSince_, now)) {
      engine::Log::Info("autoplay: using a clear prop");
      ++propsUsed_;
    }
  }
}

void AutoPlayer::Steer(Vector2 w) {
  float h = w.x, v = w.y;
  // Movement turns the stick by the camera; undo that, so the head goes where the bot means.
  if (engine::Camera* camera = engine::Camera::main()) {
    // a and b are the ground directions that a full push right and a full push forward give. The
    // stick (h, v) must satisfy h*a + v*b = w, solved below by Cramer's rule. With a = (0, -1) and
    // b = (1, 0) in x and z, det is 1, and w = (1, 0) gives h = 0, v = 1: push forward.
    Vector3 a = steering::CameraRelative({1, 0, 0}, *camera->transform());
    Vector3 b = steering::CameraRelative({0, 0, 1}, *camera->transform());
    float det = a.x * b.z - a.z * b.x;
    // When the two directions are nearly parallel there is no usable solution, and the world
    // direction serves as the stick position.
    if (std::fabs(det) > 1e-6f) {
      h = (w.x * b.z - w.y * b.x) / det;
      v = (a.x * w.y - a.z * w.x) / det;
    }
  }
  // The larger component is scaled to 1 for a full push: (0.3, 0.6) becomes (0.5, 1). A zero
  // direction releases the stick instead of dividing by zero.
  float m = std::max(std::fabs(h), std::fabs(v));
  if (!(m > 1e-6f)) {
    ReleaseStick();
    return;
  }
  SetStick(h / m, v / m);
}

void AutoPlayer::SetStick(float horizontal, float vertical) {
  const engine::InputMapping& mapping = engine::Input::mapping();
  struct AxisGoal {
    const char* name;
    float value;
    float* last;
    bool* keys;
  } goals[] = {{"Horizontal", horizontal, &stickX_, keysX_}, {"Vertical", vertical, &stickY_, keysY_}};
  for (AxisGoal& g : goals) {
    const engine::AxisMapping* axis = mapping.FindAxis(g.name);
    if (!axis) continue;
    if (axis->hasGamepadAxis) {
      // The pad's dead zone rescales what lies beyond it; send what comes out as the wanted value.
      float t = std::clamp(g.value, -1.0f, 1.0f);
      // With a dead zone of 0.2, a wanted 0.5 is sent as 0.2 + 0.8 * 0.5 = 0.6. Zero stays zero,
      // so a released stick rests at the centre.
      float raw = t == 0 ? 0 : std::copysign(axis->deadZone + (1 - axis->deadZone) * std::fabs(t), t);
      if (axis->invert) raw = -raw;
      // Only real changes are injected. Zero is let through however small the step, or the stick
      // could rest slightly off centre. The stored value is the raw one, after dead zone and
      // inversion.
      if (std::fabs(raw - *g.last) > 1e-4f || (raw == 0 && *g.last != 0)) {
        engine::Input::InjectAxis(axis->gamepadAxis, raw);
        *g.last = raw;
      }
      continue;
    }
    // Keys only: press toward the wanted side past a third of the way.
    bool want[2] = {g.value<-0.38f, g.value> 0.38f};
    // Steer makes one component 1, so the other decides between straight and diagonal: (1, 0.3)
    // holds one key, (1, 0.5) holds two.
    const std::vector<engine::KeyCode>* lists[2] = {&axis->negative, &axis->positive};
    for (int side = 0; side < 2; ++side) {
      // A key is injected only when its wanted state differs from the one last sent.
      if (want[side] == g.keys[side] || lists[side]->empty()) continue;
      engine::Input::InjectKey(lists[side]->front(), want[side]);
      g.keys[side] = want[side];
    }
  }
}

void AutoPlayer::Fight(PlayerSnake& snake) {
  engine::GameObject* head = snake.sceneObject.get();
  if (!head || lapsing()) return;
  const auto* attack = head->GetComponent<PlayerAttack>();
  const bool canBite = attack && snake.Skill->CDTime(0, attack->skillHitStep) <= 0;
  const bool canDodge = snake.Skill->CDTime(1, 0) <= 0;
  const planner::FieldView near = RivalBrain::NearbySnakes(snake, head->transform());
  if (canBite && RivalBrain::BiteTarget(near) &&
      PlayerMove::IsGrounded(head->transform(), RivalBrain::kGroundedWithin) && attack->WouldHit()) {
    PressButton("Fire1", keysHeld_);
    biteHoldUntil_ = float(app_.clock().unscaledTime) + RivalBrain::kBiteHold;
    ++bites_;
  }
  // Like a person the bot sees some threats coming and misses others: one draw per threat.
  const bool threatened = RivalBrain::Threatened(near);
  if (threatened && !wasThreatened_ && canDodge && random_.Value() < settings_.dodgeChance) {
    PressButton("Fire2", keysHeld_);
    ++dodges_;
  }
  wasThreatened_ = threatened;
}

void AutoPlayer::PressButton(const char* name, std::vector<engine::KeyCode>& held) {
  const engine::ButtonMapping* button = engine::Input::mapping().FindButton(name);
  if (!button || button->keys.empty()) return;
  engine::Input::InjectKey(button->keys.front(), true);
  held.push_back(button->keys.front());
}

void AutoPlayer::PressJump() {
  if (jumpKey_ == engine::KeyCode::None) return;
  engine::Input::InjectKey(jumpKey_, true);
  jumpHeld_ = true;
  nextJump_ = float(app_.clock().unscaledTime) + settings_.jumpPause;
  ++jumps_;
}

}  // namespace bot
