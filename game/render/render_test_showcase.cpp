// Food on the floor and a body of shells for the render test scene.
#include "game/render/render_test_showcase.h"

#include <cmath>

#include "engine/app/random.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "game/world/grass.h"
#include "game/world/instance_render.h"

// The atlas is a 10 by 10 grid, with the type's tens digit as row and its units digit as column.
// Rows are flipped, so type 0 sits at offset (0, 0.9) and type 23 at (0.3, 0.7). Types 0 to 99
// stay inside the grid.
engine::Vector4 RenderTestShowcase::AtlasCell(int nodeType) {
  const float tiling = 0.1f;
  return {tiling, tiling, tiling * float(nodeType % 10), tiling * float(9 - nodeType / 10)};
}

void RenderTestShowcase::Serialize(engine::FieldVisitor& v) {
  v.Field("ground", ground);
  v.Field("waterLevel", waterLevel);
  v.Field("foodCount", foodCount);
  v.Field("foodArea", foodArea);
  v.Field("foodTypes", foodTypes);
  v.Field("bodyStart", bodyStart);
  v.Field("bodyHeading", bodyHeading);
  v.Field("nodeSpacing", nodeSpacing);
  v.Field("bodyWave", bodyWave);
  v.Field("bodyTypes", bodyTypes);
}

// The body is laid first because ScatterFood asks NearBody, which reads the points that LayBody
// stores.
void RenderTestShowcase::Start() {
  const GroundHeightQuery query(ground.get());
  LayBody(query);
  ScatterFood(query);
}

void RenderTestShowcase::ScatterFood(const GroundHeightQuery& query) {
  engine::GameObject* holder = engine::GameObject::Create("Food", gameObject()->scene());
  holder->transform().SetParent(transform(), false);
  floorFood_ = holder->AddComponent<InstanceRenderFood>();
  const engine::Vector3 scale{0.3f, 0.3f, 0.3f};
  int placed = 0;
  // Points under water are drawn again; the bound keeps a drowned area from looping for ever.
  for (int attempt = 0; placed < foodCount && attempt < foodCount * 20; ++attempt) {
    float x = foodArea.x + foodArea.z * engine::Random::value();
    float z = foodArea.y + foodArea.w * engine::Random::value();
    // The max keeps the range from being empty when foodTypes is zero or negative; type 0 is then
    // used.
    int type = engine::Random::Range(0, std::max(foodTypes, 1));
    float h = query.Sample({x, 0, z}, waterLevel);
    if (h <= waterLevel + 0.05f || NearBody({x, h, z})) continue;
    // The index advances for accepted points only, so the items are numbered without gaps. If the
    // attempts run out (4000 for 200 pieces), fewer than foodCount are laid.
    floorFood_->AddItem(true, placed++, {x, h + 0.3f, z}, AtlasCell(type), scale);
  }
}

void RenderTestShowcase::LayBody(const GroundHeightQuery& query) {
  engine::GameObject* holder = engine::GameObject::Create("Body", gameObject()->scene());
  holder->transform().SetParent(transform(), false);
  bodyShells_ = holder->AddComponent<InstanceRenderBodyNode>();
  bodyFood_ = holder->AddComponent<InstanceRenderFood>();
  const float heading = bodyHeading * engine::Mathf::Deg2Rad;
  const engine::Vector3 along{std::sin(heading), 0, std::cos(heading)};
  // The heading turned by a quarter in the ground plane: at 180 degrees along is about (0, 0, -1)
  // and side about (-1, 0, 0).
  const engine::Vector3 side{along.z, 0, -along.x};
  auto pointAt = [&](float k) {
    // k may be fractional or negative; the loop below uses k = -1 for the point ahead of the first
    // shell. With the defaults, k = 3 lies 2.34 along the heading and about 0.43 to the side.
    engine::Vector3 p = bodyStart + along * (k * nodeSpacing) + side * (bodyWave * std::sin(k * 0.7f));
    p.y = query.Sample(p, bodyStart.y) + 0.35f;
    return p;
  };
  for (size_t k = 0; k < bodyTypes.size(); ++k) {
    engine::Vector3 p = pointAt(float(k));
    // Each shell faces the one ahead of it, as the body display turns them.
    engine::Vector3 ahead = pointAt(float(k) - 1.0f) - p;
    // Dropping the height difference keeps the shells upright on sloping ground.
    ahead.y = 0;
    engine::Quaternion rotation = engine::Quaternion::LookRotation(ahead);
    // Shells shrink a little toward the tail.
    float size = 1.0f - 0.03f * float(k);
    int index = int(k) + 1;
    bodyShells_->AddItem(true, index, p, rotation, {size, size, size});
    bodyPoints_.push_back(p);
    // The shell and its food share index and position, and the food is a fifth of the shell's
    // size: the tenth shell is 0.73, its food 0.146.
    bodyFood_->AddItem(true, index, p, AtlasCell(bodyTypes[k]), engine::Vector3{size, size, size} * 0.2f);
  }
}

bool RenderTestShowcase::NearBody(const engine::Vector3& point) const {
  // The shells, and the head one spacing ahead of the first.
  for (size_t k = 0; k <= bodyPoints_.size(); ++k) {
    // The extra last step stands for the head, mirrored from the second shell through the first:
    // shells at z = 0 and -0.78 put it at z = 0.78. Without shells, bodyStart is tested instead.
    engine::Vector3 p = k < bodyPoints_.size() ? bodyPoints_[k]
                        : bodyPoints_.empty()
                            ? bodyStart
                            : bodyPoints_[0] * 2.0f - (bodyPoints_.size() > 1 ? bodyPoints_[1] : bodyStart);
    // Heights are left out, so a slope doesn't let food come closer than 1.3 in the ground plane.
    if (engine::Vector3::Distance({point.x, 0, point.z}, {p.x, 0, p.z}) < 1.3f) return true;
  }
  return false;
}
