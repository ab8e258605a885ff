// GameMainPlayerEffect: making the parading snake, building and resampling the path, the head's hops; and
// the registration of the parade's, the water's and the fights' components.
#include "game/world/game_main_player_effect.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/transform.h"
#include "game/core/class_registry.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/player/player_attack.h"
#include "game/player/player_evasion.h"
#include "game/player/player_manager.h"
#include "game/player/player_skin.h"
#include "game/player/player_snake.h"
#include "game/world/water_manager.h"

namespace {

// The food atlas has 10 x 10 cells, so no saved unlock level beyond its last type is drawn.
constexpr int kAtlasTypes = 100;

// The saved unlock level, within the food types that exist (a broken save must not make a snake of a
// million nodes).
int FoodTypes() {
  if (const auto* foods = Common::ConfigManager::Instance().GetConfigAll<Common::Config_Food>();
      foods && !foods->empty())
    return static_cast<int>(foods->size());
  return kAtlasTypes;
}

int ParadeLevel() {
  int level = UserData::Instance().GetUnlockLevel();
  const int types = FoodTypes();
  if (level > types - 1) {
    engine::Log::Warning(engine::Cat("parade: unlock level ", level, " is past the last food type ",
                                     types - 1, "; the parade shows up to that"));
    level = types - 1;
  }
  return std::max(level, 0);
}

// The highest node type the parade shows: the unlock level, but at least the first few types.
int ParadeTopType() {
  return std::max(ParadeLevel(), std::min(GameMainPlayerEffect::kMinParadeNodes, FoodTypes()) - 1);
}

// CreatePlayer compares these with each head component's TypeName() and disables the matches,
// because Update steers the head along the path itself.
constexpr std::string_view kSwitchedOffParts[] = {"PlayerMove", "PlayerEat"};

}  // namespace

void GameMainPlayerEffect::Awake() {
  // Listening begins before Start checks isInit, so user data that arrives between the two is not
  // missed.
  Common::GameEvent::AddListener(Common::GameEventID::UserData, this, &GameMainPlayerEffect::OnUserData);
  // Child order is path order. SetControlPoint also picks points 12 to 14 by index, so reordering
  // the children changes both the curve and its fitted end.
  controlPoints.clear();
  for (int i = 0; i < transform()->childCount(); ++i)
    controlPoints.emplace_back(transform()->GetChild(i)->gameObject());
}

void GameMainPlayerEffect::Start() {
  if (UserData::Instance().isInit()) CreatePlayer();  // else the UserData event brings it
}

void GameMainPlayerEffect::OnUserData(const Common::IEventData& /*evt*/) {
  CreatePlayer();
}

PlayerSnake* GameMainPlayerEffect::snake() const {
  // The snake is looked up by id on each call, so one that has left the player table gives null
  // here and not a stale pointer.
  if (!snakeId_ || !PlayerManager::Ins().playerDic.count(snakeId_)) return nullptr;
  return PlayerManager::Ins().GetPlayer<PlayerSnake>(snakeId_);
}

void GameMainPlayerEffect::CreatePlayer() {
  if (isCreatePlayer) return;
  isCreatePlayer = true;
  GetPoints();

  PlayerSnake* parading = PlayerManager::Ins().CreatePlayer<PlayerSnake>(kSnakeConfigId, kSnakePosition);
  if (!parading) {
    engine::Log::Error("parade: the snake could not be made; the menu shows no parade");
    return;
  }
  snakeId_ = parading->uID;
  GameManager::Ins().playerIDSelf = parading->uID;

  // From the head backwards the body reads L, L - 1, ..., 0: each node goes right behind the head.
  const int level = ParadeTopType();
  for (int nodeType = 0; nodeType <= level; ++nodeType)
    parading->AddNodeToBody(nodeType, 1, false);

  engine::GameObject* head = parading->sceneObject.get();
  if (!head) return;  // the model is missing (logged by the player): nothing parades
  for (const auto& part : head->components()) {
    std::string_view type = part->TypeName();
    bool off = std::find(std::begin(kSwitchedOffParts), std::end(kSwitchedOffParts), type) !=
               std::end(kSwitchedOffParts);
    if (off || dynamic_cast<engine::CapsuleCollider*>(part.get())) part->SetEnabled(false);
  }
  controller = head->GetComponent<engine::CharacterController>();
  if (!controller) engine::Log::Warning("parade: the snake has no character controller; it stands still");
  LayAlongPath(*parading);
}

void GameMainPlayerEffect::LayAlongPath(PlayerSnake& parading) {
  engine::GameObject* head = parading.sceneObject.get();
  if (!head || allPoints.empty() || !(stepLen > 0)) return;
  std::vector<SnakeNodeData>& chain = parading.bodyNodeData;
  const int perStep = std::max(1, static_cast<int>(std::lround(parading.nodeStepLength / stepLen)));
  const int last = static_cast<int>(allPoints.size()) - 1;
  const int front = std::min(last, perStep * static_cast<int>(chain.size()));
  const float height = head->transform().position().y;
  auto at = [&](int sample) {
    const engine::Vector3& p = allPoints[static_cast<size_t>(std::clamp(sample, 0, last))];
    return engine::Vector3{p.x, height, p.z};
  };
  for (size_t k = 0; k < chain.size(); ++k)
    chain[k].position = at(front - perStep * static_cast<int>(k));
  // The head stands on its marker, facing along the path, and goes on from there.
  head->transform().SetPosition(at(front));
  const engine::Vector3 ahead = at(front + 1) - at(front - 1);
  if (ahead.sqrMagnitude() > 1e-10f) head->transform().LookAt(at(front) + ahead);
  moveIndex = front;
}

void GameMainPlayerEffect::SetControlPoint() {
  if (static_cast<int>(controlPoints.size()) < kMinControlPoints) {
    engine::Log::Error(engine::Cat("parade: the path has ", controlPoints.size(), " control points, needs ",
                                   kMinControlPoints, "; the end of the path is not fitted to the snake"));
    return;
  }
  engine::GameObject* p12 = controlPoints[12].get();
  engine::GameObject* p13 = controlPoints[13].get();
  engine::GameObject* p14 = controlPoints[14].get();
  if (!p12 || !p13 || !p14) return;
  float s = transform()->localScale().z;
  if (!(std::fabs(s) > 1e-6f)) {
    engine::Log::Error("parade: the path's z scale is 0; the end of the path is not fitted to the snake");
    return;
  }
  const float level = static_cast<float>(ParadeLevel());
  engine::Vector3 moved = p13->transform().position();
  moved.z = p12->transform().position().z + levelPush * level / s;
  p13->transform().SetPosition(moved);
  p14->transform().SetPosition(moved + engine::Vector3(0, 0, 1 / s));
}

void GameMainPlayerEffect::GetPoints() {
  // This has to come before the positions are read, since it moves two of the points the curve is
  // built from.
  SetControlPoint();
  std::vector<engine::Vector3> points;
  for (const engine::ObjectRef& point : controlPoints)
    if (engine::GameObject* o = point.get()) points.push_back(o->transform().position());
  // A curve segment needs three points. With fewer, allPoints stays as it was, and if it is empty
  // Update leaves the snake standing.
  if (points.size() <= 2) return;
  allPoints = CurveSamples(points, pointCount);
  AveragePoints();
}

std::vector<engine::Vector3> GameMainPlayerEffect::CurveSamples(const std::vector<engine::Vector3>& p,
                                                                int pointCount) {
  std::vector<engine::Vector3> samples;
  const size_t n = p.size();
  if (n <= 2) return samples;
  // Guides: M1, P1, M2, P2, ..., Mn-2, Pn-2, Mn-1 (2n - 3 entries), M the midpoints.
  std::vector<engine::Vector3> guides;
  // Four control points give five guides and so two segments; with pointCount 10 that makes 20
  // samples. The curve starts midway between the first two control points and never reaches the
  // first or the last one, which only shape the end midpoints.
  guides.reserve(2 * n - 3);
  for (size_t k = 1; k < n; ++k) {
    guides.push_back((p[k - 1] + p[k]) / 2);
    if (k < n - 1) guides.push_back(p[k]);
  }
  // One segment from each midpoint to the next, pulled toward the point between; the last segment's end
  // point is left out.
  for (size_t s = 0; s + 2 < guides.size(); s += 2)
    for (int i = 0; i < pointCount; ++i)
      samples.push_back(GetCurvePoint(guides[s], guides[s + 1], guides[s + 2],
                                      static_cast<float>(i) / static_cast<float>(pointCount)));
  return samples;
}

// A quadratic Bezier curve by repeated interpolation: at t = 0.5 the result is (p1 + 2 x p2 + p3)
// / 4. It leaves p1 toward p2 and arrives at p3 from p2. Neighbouring segments meet at a midpoint
// that lies on the line between their pull points, so the path has no corner there.
engine::Vector3 GameMainPlayerEffect::GetCurvePoint(const engine::Vector3& p1, const engine::Vector3& p2,
                                                    const engine::Vector3& p3, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  engine::Vector3 a = p1 + (p2 - p1) * t;
  engine::Vector3 b = p2 + (p3 - p2) * t;
  return a + (b - a) * t;
}

// Replaces the uneven curve samples with points about stepLen apart, carrying the unused length
// from one stretch into the next. With stepLen 1 and samples at 0, 1.5 and 3 on a line, the first
// stretch gives 1 and carries 0.5; the second starts from 1 and gives 2 and 3.
void GameMainPlayerEffect::AveragePoints() {
  if (allPoints.empty()) return;
  if (!(stepLen > 0) || !std::isfinite(stepLen)) {
    engine::Log::Error(
        engine::Cat("parade: step length ", stepLen, " must be positive; the path is not evened"));
    return;
  }
  std::vector<engine::Vector3> out{allPoints.front()};
  float carry = 0;
  for (size_t k = 1; k < allPoints.size(); ++k) {
    const engine::Vector3 prev = allPoints[k - 1], cur = allPoints[k];
    const engine::Vector3 d = cur - prev;
    const float dl = d.magnitude();
    // Two samples at the same place have no direction, and dividing by their distance would give
    // NaN coordinates.
    const engine::Vector3 u = dl > 0.00001f ? d / dl : engine::Vector3::zero();
    // Starting the leftover length before prev keeps the spacing going across samples. The step
    // back follows the new stretch's direction, so at a bend the spacing is only approximate.
    const engine::Vector3 start = prev - u * carry;
    const float l = (cur - start).magnitude();
    const int count = static_cast<int>(l / stepLen);
    const engine::Vector3 along = l > 0.00001f ? (cur - start) / l : engine::Vector3::zero();
    for (int j = 1; j <= count; ++j)
      out.push_back(start + along * (stepLen * static_cast<float>(j)));
    carry = l - stepLen * static_cast<float>(count);
  }
  // A remainder shorter than stepLen is dropped, so the path may end just before the last sample.
  allPoints = std::move(out);
}

void GameMainPlayerEffect::Update() {
  engine::CharacterController* mover = controller.get();
  // An index past the last point means the path is finished, and the head is no longer moved.
  if (!mover || moveIndex < 0 || moveIndex >= static_cast<int>(allPoints.size())) return;
  engine::Transform& head = *mover->transform();
  const engine::Vector3 q = allPoints[moveIndex];
  const engine::Vector3 h = head.position();
  // The target is compared at the head's own height, so only horizontal distance counts. Speed is
  // the number of path points to advance on arrival, not units per second: a speed of 2 takes
  // index 4 to 6.
  if (engine::Vector3::Distance(h, {q.x, h.y, q.z}) <= 0.1f)
    moveIndex = static_cast<int>(std::trunc(static_cast<float>(moveIndex) + speed));
  // This still aims at the point read above, even if the index has just advanced; the new target
  // takes effect next frame. The whole remaining horizontal offset is requested, without scaling
  // by frame time.
  mover->Move({q.x - h.x, 0, q.z - h.z});
  const engine::Vector3 velocity = mover->velocity();
  // A velocity near zero gives no direction to look in, so the head keeps its last facing.
  if (velocity.sqrMagnitude() > 1e-12f) head.LookAt(head.position() + velocity);
}

void GameMainPlayerEffect::Serialize(engine::FieldVisitor& v) {
  v.Field("pointCount", pointCount);
  v.Field("stepLen", stepLen);
  v.Field("speed", speed);
  v.Field("levelPush", levelPush);
}

namespace game {

void RegisterParadeComponents() {
  engine::RegisterAnimationComponents();
  engine::ComponentRegistry& components = engine::ComponentRegistry::Global();
  // Each type is added only while its name is absent, so repeated calls and types registered
  // elsewhere keep their existing entries.
  if (!components.Has(PlayerSkin::kTypeName)) components.Register<PlayerSkin>();
  if (!components.Has(PlayerAttack::kTypeName)) components.Register<PlayerAttack>();
  if (!components.Has(PlayerEvasion::kTypeName)) components.Register<PlayerEvasion>();
  if (!components.Has(WaterManager::kTypeName)) components.Register<WaterManager>();
  if (!components.Has(GameMainPlayerEffect::kTypeName)) components.Register<GameMainPlayerEffect>();

  // Only these two go into the class registry as well, under the same type names.
  auto& behaviours = Common::ClassRegistry<engine::Component>::Instance();
  if (!behaviours.Contains(PlayerAttack::kTypeName))
    behaviours.Register<PlayerAttack>(PlayerAttack::kTypeName);
  if (!behaviours.Contains(PlayerEvasion::kTypeName))
    behaviours.Register<PlayerEvasion>(PlayerEvasion::kTypeName);
}

}  // namespace game
