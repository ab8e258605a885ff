// Grass blades: placement with the random draws in a fixed order, and the per-frame instanced draw.
#include "game/world/grass.h"

#include <algorithm>
#include <cmath>

#include "engine/app/random.h"
#include "engine/math/frustum.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/scene/game_object.h"
#include "game/world/custom_terrain.h"

// Answers ground heights, then scatters and draws blades of grass. A GroundHeightQuery sorts the
// ground mesh's triangles into an x-z grid as it is constructed, so a later Sample tests the
// triangles of a single cell; a ground with a CustomTerrain skips the grid and asks the height
// map. CreateBlades samples it once per blade and fills two parallel arrays, transforms and
// baseColors. Update hands the colours over in a property block, built only while block is null,
// and issues one instanced draw.
GroundHeightQuery::GroundHeightQuery(engine::GameObject* ground) {
  if (!ground) return;
  if ((terrain_ = ground->GetComponent<CustomTerrain>())) {
    terrainY_ = ground->transform().position().y;
    return;
  }
  auto* filter = ground->GetComponent<engine::MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  const engine::Mesh& mesh = *filter->sharedMesh;
  const engine::Matrix4x4& toWorld = ground->transform().localToWorldMatrix();
  float maxX = -1e30f, maxZ = -1e30f;
  minX_ = minZ_ = 1e30f;
  for (int sub = 0; sub < mesh.subMeshCount(); ++sub)
    for (uint32_t index : mesh.GetTriangles(sub)) {
      engine::Vector3 p = toWorld.MultiplyPoint3x4(mesh.vertices()[index]);
      corners_.push_back(p);
      minX_ = std::min(minX_, p.x), maxX = std::max(maxX, p.x);
      minZ_ = std::min(minZ_, p.z), maxZ = std::max(maxZ, p.z);
    }
  const size_t triangles = corners_.size() / 3;
  if (triangles == 0) return;
  // About four triangles per cell.
  const float area = std::max((maxX - minX_) * (maxZ - minZ_), 1e-6f);
  // Example: a flat 10 x 10 ground of 200 triangles gives sqrt(100 * 4 / 200), about 1.41 per
  // cell, hence 8 columns and 8 rows. The lower bounds keep a ground without x-z extent from
  // producing a zero cell size, by which the lines below divide.
  cellSize_ = std::max(std::sqrt(area * 4.0f / float(triangles)), 1e-3f);
  columns_ = std::max(1, int((maxX - minX_) / cellSize_) + 1);
  rows_ = std::max(1, int((maxZ - minZ_) / cellSize_) + 1);
  cells_.assign(size_t(columns_) * size_t(rows_), {});
  auto column = [&](float x) { return std::clamp(int((x - minX_) / cellSize_), 0, columns_ - 1); };
  auto row = [&](float z) { return std::clamp(int((z - minZ_) / cellSize_), 0, rows_ - 1); };
  for (size_t t = 0; t < triangles; ++t) {
    const engine::Vector3* c = &corners_[t * 3];
    // A triangle is listed in every cell its x-z bounding box touches, so it can appear in
    // several. That is what lets Sample look at one cell and still find each triangle covering the
    // point.
    int c0 = column(std::min({c[0].x, c[1].x, c[2].x})), c1 = column(std::max({c[0].x, c[1].x, c[2].x}));
    int r0 = row(std::min({c[0].z, c[1].z, c[2].z})), r1 = row(std::max({c[0].z, c[1].z, c[2].z}));
    for (int r = r0; r <= r1; ++r)
      for (int col = c0; col <= c1; ++col)
        cells_[size_t(r) * size_t(columns_) + size_t(col)].push_back(uint32_t(t));
  }
}

float GroundHeightQuery::Sample(const engine::Vector3& worldPoint, float fallback) const {
  if (terrain_) return terrain_->SampleHeight(worldPoint) + terrainY_;
  if (cells_.empty()) return fallback;
  const float x = worldPoint.x, z = worldPoint.z;
  // floor, not a plain cast: a point half a cell left of the box gives -0.5, which a cast would
  // turn into column 0 instead of rejecting it.
  const int col = int(std::floor((x - minX_) / cellSize_)), row = int(std::floor((z - minZ_) / cellSize_));
  if (col < 0 || row < 0 || col >= columns_ || row >= rows_) return fallback;
  bool hit = false;
  float best = fallback;
  for (uint32_t t : cells_[size_t(row) * size_t(columns_) + size_t(col)]) {
    const engine::Vector3 &a = corners_[t * 3], &b = corners_[t * 3 + 1], &c = corners_[t * 3 + 2];
    // Barycentric coordinates of (x, z) in the triangle's x-z projection.
    const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    // A triangle seen edge-on from above has no area in x-z; it can't carry a height and would
    // divide by zero.
    if (std::fabs(det) < 1e-12f) continue;
    const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
    const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
    const float w = 1.0f - u - v;
    // The small negative tolerance keeps a point on an edge shared by two triangles from being
    // missed by both through rounding.
    constexpr float kSlack = -1e-5f;
    if (u < kSlack || v < kSlack || w < kSlack) continue;
    const float y = u * a.y + v * b.y + w * c.y;
    // The first hit replaces the fallback even when it lies lower: with fallback 5 and surfaces at
    // 1 and 2, the result is 2.
    if (!hit || y > best) best = y;
    hit = true;
  }
  return best;
}

int Grass::ColorId() {
  static const int id = engine::PropertyToID("_BaseColor");
  return id;
}

void Grass::Serialize(engine::FieldVisitor& v) {
  v.Field("terrain", terrain);
  std::string meshPath = meshPath_, materialPath = materialPath_;
  v.Field("mesh", meshPath);
  v.Field("material", materialPath);
  v.Field("count", count);
  v.Field("thinFrom", thinFrom);
  v.Field("minShare", minShare);
  if (v.reading()) {
    if (meshPath != meshPath_)
      mesh = engine::RenderAssets::LoadMesh(meshPath_ = meshPath, engine::ComponentLabel(*this));
    if (materialPath != materialPath_)
      material =
          engine::RenderAssets::LoadMaterial(materialPath_ = materialPath, engine::ComponentLabel(*this));
  }
}

void Grass::Start() {
  if (!created_) CreateBlades();
}

void Grass::CreateBlades() {
  created_ = true;
  const int blades = std::max(count, 0);
  baseColors.assign(size_t(blades), engine::Color{});
  transforms.assign(size_t(blades), engine::Matrix4x4::identity());
  ColorId();

  const GroundHeightQuery ground(terrain.get());

  const engine::Vector3 origin = transform()->position();
  for (int i = 0; i < blades; ++i) {
    float x = origin.x + 10.0f * engine::Random::value();
    float z = origin.z + 10.0f * engine::Random::value();
    float y = ground.valid() ? ground.Sample({x, origin.y, z}, origin.y) : origin.y;
    float scale = 0.6f + 0.4f * engine::Random::value();
    transforms[size_t(i)] =
        engine::Matrix4x4::TRS({x, y, z}, engine::Quaternion::identity(), {scale, scale, scale});
    float r = engine::Random::value();
    float g = engine::Random::value();
    float b = engine::Random::value();
    baseColors[size_t(i)] = {r, g, b, 1.0f};
  }
  // A changed blade set needs its colours handed over again.
  block.reset();
  SortIntoCells();
}

void Grass::SortIntoCells() {
  cells_.assign(size_t(kCellsPerSide * kCellsPerSide), {});
  const engine::Vector3 origin = transform()->position();
  const float side = 10.0f / kCellsPerSide;
  for (size_t i = 0; i < transforms.size(); ++i) {
    const engine::Vector3 p = transforms[i].GetPosition();
    const int cx = std::clamp(int((p.x - origin.x) / side), 0, kCellsPerSide - 1);
    const int cz = std::clamp(int((p.z - origin.z) / side), 0, kCellsPerSide - 1);
    Cell& cell = cells_[size_t(cz * kCellsPerSide + cx)];
    if (cell.blades.empty()) cell.low = cell.high = p;
    cell.low = engine::Vector3::Min(cell.low, p);
    cell.high = engine::Vector3::Max(cell.high, p);
    cell.blades.push_back(uint32_t(i));
  }
  shares_.clear();
}

bool Grass::ShareOut(const engine::Camera& camera, std::vector<int>& shares) const {
  // The camera moves after the grass has queued its draw: a unit of slack keeps the view's edges covered,
  // and the blades' height and sway are inside it.
  constexpr float kSlack = 1.0f;
  const engine::Frustum view =
      engine::Frustum::FromViewProjection(camera.projectionMatrix() * camera.worldToCameraMatrix());
  const engine::Vector3 eye = camera.transform()->position();
  const size_t limit = std::min(transforms.size(), size_t(std::max(count, 0)));
  bool all = true;
  shares.assign(cells_.size(), 0);
  for (size_t c = 0; c < cells_.size(); ++c) {
    const Cell& cell = cells_[c];
    const int blades =
        int(std::count_if(cell.blades.begin(), cell.blades.end(), [limit](uint32_t i) { return i < limit; }));
    if (blades == 0) continue;
    const engine::Vector3 centre = (cell.low + cell.high) * 0.5f;
    const engine::Vector3 extents = (cell.high - cell.low) * 0.5f + engine::Vector3{kSlack, kSlack, kSlack};
    if (!view.Intersects(centre, extents)) {
      all = false;
      continue;
    }
    const float distance = std::max(engine::Vector3::Distance(eye, centre), 1e-3f);
    const float share =
        std::clamp((thinFrom / distance) * (thinFrom / distance), std::clamp(minShare, 0.0f, 1.0f), 1.0f);
    // In eighths, so that the set changes only now and then as the camera moves.
    const int eighths = std::max(int(std::ceil(share * 8.0f)), 1);
    shares[c] = (blades * eighths + 7) / 8;
    all = all && shares[c] == blades;
  }
  return !all;
}

void Grass::Update() {
  if (!created_) CreateBlades();
  if (!block) {
    block = std::make_shared<engine::MaterialPropertyBlock>();
    std::vector<engine::Vector4> colours;
    colours.reserve(baseColors.size());
    for (const engine::Color& c : baseColors)
      colours.push_back(engine::ToVector(c));
    block->SetVectorArray(ColorId(), std::move(colours));
  }
  if (!mesh || !material) return;
  const size_t blades = std::min(transforms.size(), size_t(std::max(count, 0)));
  std::vector<int> shares;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || !ShareOut(*camera, shares)) {
    drawn_ = int(blades);
    engine::Graphics::DrawMeshInstanced(*mesh, 0, *material,
                                        std::span<const engine::Matrix4x4>(transforms).first(blades),
                                        block.get(), gameObject()->layer());
    return;
  }
  if (shares != shares_ || !visibleBlock_) {
    // The set in view changed: gather its blades and their colours, cell by cell.
    shares_ = std::move(shares);
    visible_.clear();
    std::vector<engine::Vector4> colours;
    for (size_t c = 0; c < cells_.size(); ++c) {
      int taken = 0;
      for (uint32_t i : cells_[c].blades) {
        if (taken == shares_[c]) break;
        if (i >= blades) continue;
        visible_.push_back(transforms[i]);
        colours.push_back(engine::ToVector(baseColors[i]));
        ++taken;
      }
    }
    if (!visibleBlock_) visibleBlock_ = std::make_shared<engine::MaterialPropertyBlock>();
    visibleBlock_->Clear();
    visibleBlock_->SetVectorArray(ColorId(), std::move(colours));
  }
  drawn_ = int(visible_.size());
  if (visible_.empty()) return;
  engine::Graphics::DrawMeshInstanced(*mesh, 0, *material, visible_, visibleBlock_.get(),
                                      gameObject()->layer());
}
