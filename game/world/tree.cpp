// Leaf cards from crown triangles, and the per-frame instanced draw of the leaves.
#include "game/world/tree.h"

#include <algorithm>
#include <cmath>

#include "engine/app/random.h"
#include "engine/app/time.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/scene/game_object.h"
#include "game/data/data_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/player_snake_body.h"

namespace {

// Unit length, or zero for a vector of length at most 0.00001.
engine::Vector3 NormalizedOrZero(const engine::Vector3& v) {
  float length = v.magnitude();
  // Dividing by a length of zero would put NaN into the leaf's matrix, so an edge between
  // coinciding corners becomes the zero vector.
  return length > 0.00001f ? v / length : engine::Vector3::zero();
}

engine::Vector3 Abs(const engine::Vector3& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Whether the segment from `from` to `to` passes through the ball.
bool SegmentMeetsBall(const engine::Vector3& from, const engine::Vector3& to, const engine::Vector3& centre,
                      float radius) {
  const engine::Vector3 d = to - from;
  const float length2 = d.sqrMagnitude();
  const float t =
      length2 > 1e-12f ? std::clamp(engine::Vector3::Dot(centre - from, d) / length2, 0.0f, 1.0f) : 0;
  return (from + d * t - centre).sqrMagnitude() <= radius * radius;
}

const int kFadeId = engine::PropertyToID("_Fade");
constexpr float kCrownMargin = 0.1f;  // the leaf cards reach a little past their crown

}  // namespace

void Tree::Serialize(engine::FieldVisitor& v) {
  v.Field("hatList", hatList);
  std::string meshPath = meshPath_, materialPath = materialPath_;
  v.Field("lerfMesh", meshPath);
  v.Field("lerfMaterial", materialPath);
  v.Field("lookDis", lookDis);
  v.Field("leafSize", leafSize);
  v.Field("diffSize", diffSize);
  v.Field("isEditor", isEditor);
  v.Field("seeThrough", seeThrough);
  v.Field("fadeSpeed", fadeSpeed);
  if (v.reading()) {
    if (meshPath != meshPath_)
      lerfMesh = engine::RenderAssets::LoadMesh(meshPath_ = meshPath, engine::ComponentLabel(*this));
    if (materialPath != materialPath_)
      lerfMaterial =
          engine::RenderAssets::LoadMaterial(materialPath_ = materialPath, engine::ComponentLabel(*this));
  }
}

void Tree::Start() {
  if (!created_) CreateLeaf();
}

void Tree::CreateLeaf() {
  created_ = true;
  transforms.clear();
  count = 0;
  const engine::Bounds card = lerfMesh ? lerfMesh->bounds() : engine::Bounds{};
  const float cardReach = engine::Vector3::Max(Abs(card.min()), Abs(card.max())).magnitude();
  engine::Vector3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
  for (const engine::ObjectRef& hat : hatList) {
    if (!hat) continue;
    auto* filter = hat->GetComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh) continue;
    const engine::Mesh& mesh = *filter->sharedMesh;
    const engine::Transform& h = hat->transform();
    const std::vector<engine::Vector3>& corners = mesh.vertices();
    const engine::Vector3 look = h.TransformPoint({0.0f, lookDis, 0.0f});
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
      const std::vector<uint32_t>& indices = mesh.GetTriangles(sub);
      for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const engine::Vector3& a = corners[indices[t]];
        const engine::Vector3& b = corners[indices[t + 1]];
        const engine::Vector3& c = corners[indices[t + 2]];
        ++count;
        engine::Vector3 m = h.TransformPoint(((a + b) / 2.0f + c) / 2.0f);
        engine::Vector3 e1 = NormalizedOrZero(b - a);
        engine::Vector3 e2 = NormalizedOrZero(c - a);
        engine::Vector3 n = h.TransformDirection(engine::Vector3::Cross(e1, e2));
        engine::Vector3 d = look - m;
        float distance = d.magnitude();
        engine::Vector3 u = distance > 0.00001f ? d / distance : engine::Vector3::zero();
        engine::Quaternion rotation = engine::Quaternion::LookRotation(u, n);
        float scale = distance * (leafSize + engine::Random::value() * diffSize) + 0.5f;
        transforms.push_back(engine::Matrix4x4::TRS(m, rotation, {scale, scale, scale}));
        // The card reaches its mesh's size times its scale from its stem, and flutters a little more.
        const float reach = scale * cardReach + 0.1f;
        low = engine::Vector3::Min(low, m - engine::Vector3{reach, reach, reach});
        high = engine::Vector3::Max(high, m + engine::Vector3{reach, reach, reach});
      }
    }
  }
  leafBounds_ = {(low + high) * 0.5f, engine::Vector3::Max((high - low) * 0.5f, engine::Vector3::zero())};
}

bool Tree::HidesOwnSnake() const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera || count == 0) return false;
  auto& players = PlayerManager::Ins().playerDic;
  auto it = players.find(DataLinks::SelfPlayerId());
  const auto* snake = it == players.end() ? nullptr : dynamic_cast<const PlayerSnake*>(it->second.get());
  const engine::GameObject* head = snake && !snake->disposed() ? snake->sceneObject.get() : nullptr;
  if (!head) return false;
  // Each crown as the round mass it is drawn (the leaf cards fringe it a little): a ball on its box.
  std::vector<std::pair<engine::Vector3, float>> crowns;
  for (const engine::ObjectRef& hat : hatList)
    if (const auto* renderer = hat ? hat->GetComponent<engine::MeshRenderer>() : nullptr) {
      const engine::Bounds b = renderer->bounds();
      crowns.emplace_back(b.center, std::max(b.extents.x, b.extents.z) + kCrownMargin);
    }
  if (crowns.empty()) return false;
  auto hides = [&](const engine::Vector3& eye, const engine::Vector3& point) {
    for (const auto& [centre, radius] : crowns)
      if (SegmentMeetsBall(eye, point, centre, radius)) return true;
    return false;
  };
  const engine::Vector3 eye = camera->transform()->position();
  if (hides(eye, head->transform().position())) return true;
  if (const auto* body = head->GetComponent<PlayerSnakeBody>())
    for (const engine::Vector3& node : body->drawnPositions())
      if (hides(eye, node)) return true;
  return false;
}

void Tree::ApplyFade() {
  block->SetFloat(kFadeId, fade_);
  auto fadeRenderer = [this](engine::MeshRenderer* renderer) {
    if (!renderer) return;
    engine::MaterialPropertyBlock faded;
    renderer->GetPropertyBlock(faded);
    faded.SetFloat(kFadeId, fade_);
    renderer->SetPropertyBlock(faded);
  };
  fadeRenderer(gameObject()->GetComponent<engine::MeshRenderer>());  // the trunk
  for (const engine::ObjectRef& hat : hatList)
    if (hat) fadeRenderer(hat->GetComponent<engine::MeshRenderer>());
}

void Tree::Update() {
  if (!created_ || isEditor) CreateLeaf();
  if (!block) block = std::make_shared<engine::MaterialPropertyBlock>();
  const float goal = HidesOwnSnake() ? seeThrough : 1;
  if (fade_ != goal) {
    const float step = fadeSpeed * engine::Time::deltaTime();
    fade_ = goal < fade_ ? std::max(goal, fade_ - step) : std::min(goal, fade_ + step);
    ApplyFade();
  }
  if (!lerfMesh || !lerfMaterial) return;
  const size_t leaves = size_t(std::clamp(count, 0, int(transforms.size())));
  engine::Graphics::DrawMeshInstanced(*lerfMesh, 0, *lerfMaterial,
                                      std::span<const engine::Matrix4x4>(transforms).first(leaves),
                                      block.get(), gameObject()->layer(), leaves ? &leafBounds_ : nullptr);
}
