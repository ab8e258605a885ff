// Grass blades: placement with the random draws in a fixed order, and the per-frame instanced draw.
#include "game/world/grass.h"

#include <algorithm>

#include "engine/app/random.h"
#include "engine/render/graphics.h"
#include "engine/render/render_assets.h"
#include "engine/scene/game_object.h"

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

  const TerrainHeightSource* ground = nullptr;
  if (terrain)
    for (const auto& component : terrain->components())
      if ((ground = dynamic_cast<const TerrainHeightSource*>(component.get()))) break;

  const engine::Vector3 origin = transform()->position();
  for (int i = 0; i < blades; ++i) {
    float x = origin.x + 10.0f * engine::Random::value();
    float z = origin.z + 10.0f * engine::Random::value();
    float y = ground ? ground->SampleWorldHeight({x, origin.y, z}) : origin.y;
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
  engine::Graphics::DrawMeshInstanced(*mesh, 0, *material,
                                      std::span<const engine::Matrix4x4>(transforms).first(blades),
                                      block.get(), gameObject()->layer());
}
