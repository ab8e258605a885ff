// PlayerEat: eating, hurt, the map edge and the head's flash.
#include "game/world/player_eat.h"

#include <algorithm>

#include "engine/app/time.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/core/game_event.h"
#include "game/player/player.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_skin.h"
#include "game/player/player_snake.h"
#include "game/world/body_contact.h"
#include "game/world/food_manager.h"
#include "game/world/mount_food.h"
#include "game/world/snake_body_node.h"
#include "game/world/twinkle.h"

namespace {

constexpr int kFlashHalfSwings = 4;
// At this speed the four half-swings last half a second in all.
constexpr float kFlashSpeed = 8;      // strength per second: a half-flash takes 1/8 s
constexpr int kFirstHurtingNode = 3;  // the two nodes right behind the head never hurt
constexpr float kBodyHurtGuard = 1;   // seconds a body hurt keeps the body harmless
const engine::Vector3 kEffectLift{0, 0.5f, 0};

// The id is looked up on the first call and kept in a function-local static, so nothing asks the
// engine for it during static initialisation. The two functions below work the same way.
int MainColorId() {
  static const int id = engine::PropertyToID("_MainColor");
  return id;
}
int SmoothnessId() {
  static const int id = engine::PropertyToID("_Smoothness");
  return id;
}
int AlphaId() {
  static const int id = engine::PropertyToID("_Alpha");
  return id;
}

}  // namespace

PlayerSnake* PlayerEat::player() const {
  const auto* bridge = gameObject()->GetComponent<PlayerComponent>();
  return bridge ? dynamic_cast<PlayerSnake*>(bridge->player) : nullptr;
}

// Sets the rest state of the flash. The colours and the alpha are assigned here, so values given
// to those fields before Start are lost. The child count is tested first because GetChild(0) needs
// a child.
void PlayerEat::Start() {
  material.reset();
  if (transform()->childCount() > 0)
    if (auto* renderer = transform()->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>())
      material = renderer->sharedMaterial();
  color0 = {1, 1, 1, 1};
  color1 = {1, 0, 0, 1};
  alpha = -0.16f;
}

// Only the flash state changes here; the material follows from Update, through ApplyFlash.
void PlayerEat::Twinkle() {
  StartTwinkle(twinkleTime, twinkleCount, direction, kFlashHalfSwings);
}

void PlayerEat::Update() {
  if (StepTwinkle(twinkleTime, twinkleCount, direction, engine::Time::deltaTime(), kFlashSpeed)) ApplyFlash();
  MeetOtherBodies();
}

void PlayerEat::MeetOtherBodies() {
  if (!PlayerManager::Exists() || PlayerManager::Ins().playerDic.size() < 2) return;
  PlayerSnake* snake = player();
  if (!snake || snake->isPlayerDie) return;
  // The head's own trigger is what meets a body.
  const engine::CapsuleCollider* reach = nullptr;
  for (const auto* capsule : gameObject()->GetComponents<engine::CapsuleCollider>())
    if (capsule->isTrigger && capsule->enabled()) reach = capsule;
  if (!reach) return;
  float now = engine::Time::time();
  if (hurtTime > now) return;
  std::vector<PlayerSnake*> touched = bodycontact::SnakesTouching(PlayerSkin::GetRange(*reach), snake->uID);
  if (touched.empty()) return;
  // Another snake's body hurts wherever the head meets it, as the own body does: once a second.
  hurtTime = now + kBodyHurtGuard;
  snake->NoteHurt(Player::HurtKind::Body, touched.front()->uID);
  Hurt(*snake);
}

// Blends every channel linearly by the flash strength. At t = 0.5 the colour is (1, 0.5, 0.5, 1),
// the smoothness 0.5 and the alpha -0.16 + 1.16 * 0.5 = 0.42.
void PlayerEat::ApplyFlash() {
  if (!material) return;
  float t = twinkleTime;
  engine::Color color{color0.r + (color1.r - color0.r) * t, color0.g + (color1.g - color0.g) * t,
                      color0.b + (color1.b - color0.b) * t, color0.a + (color1.a - color0.a) * t};
  material->SetColor(MainColorId(), color);
  material->SetFloat(SmoothnessId(), 1 - t);
  material->SetFloat(AlphaId(), alpha + (1 - alpha) * t);
}

void PlayerEat::OnTriggerEnter(engine::Collider& other) {
  PlayerSnake* snake = player();
  if (!snake) return;
  const engine::GameObject& object = *other.gameObject();
  if (object.CompareTag("Food")) {
    auto* food = object.GetComponent<MountFood>();
    // A dead head eats nothing: what its own body dropped stays on the floor.
    if (!food || snake->isPlayerDie) return;
    snake->AddNodeToBody(food->nodeType, 1, false);
    if (FoodManager* field = FoodManager::Instance()) field->ClearFood(*food);
    snake->PlaySound(kEatSound);
    return;
  }
  // A dead snake with nothing left dies once: no hurt until it is revived.
  if (snake->isPlayerDie && snake->GetPropertyValue(PropertyType::Hp) <= 0) return;
  if (object.CompareTag("Hurt")) {
    snake->NoteHurt(Player::HurtKind::None, 0);
    Hurt(*snake);
  } else if (object.CompareTag("SnakeNode")) {
    auto* node = object.GetComponent<SnakeBodyNode>();
    // The own body from its fourth node on; other snakes' bodies are met by geometry every frame.
    if (!node || (node->ownerID != 0 && node->ownerID != snake->uID)) return;
    if (node->nodeIndex < kFirstHurtingNode) return;
    float now = engine::Time::time();
    if (hurtTime > now) return;
    hurtTime = now + kBodyHurtGuard;
    snake->NoteHurt(Player::HurtKind::None, 0);
    Hurt(*snake);
  } else if (object.CompareTag("OutMap")) {
    // The whole maximum goes, or the whole current value should it stand higher: the edge always kills.
    snake->NoteHurt(Player::HurtKind::None, 0);
    float hp = snake->GetPropertyValue(PropertyType::Hp);
    float m = std::max(snake->GetPropertyValue(PropertyType::MaxHp), hp);
    snake->Property->CheckHp(snake->Property->AddPropertyValue(PropertyType::Hp, -m));
    Twinkle();
    snake->PlaySound(kOutMapSound);
  }
}

void PlayerEat::Hurt(PlayerSnake& snake) {
  snake.Property->CheckHp(snake.Property->AddPropertyValue(PropertyType::Hp, -1));
  Common::GameEvent::TriggerEvent(Common::GameEventID::Hurt);
  Twinkle();
  snake.PlaySound(kHurtSound);
  if (std::shared_ptr<engine::Prefab> effect = PlayerLinks::LoadPrefab(kHurtEffect))
    engine::Instantiate(*effect, transform()->position() + kEffectLift, engine::Quaternion::identity(),
                        transform());
}
