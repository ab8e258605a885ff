#pragma once
// Grass: scatters `count` randomly coloured and sized blades over the 10 × 10 square that runs from the
// object's position toward +x and +z, standing on the `terrain` when one is set, and draws them with one
// instanced draw per frame ("_BaseColor" holds each blade's colour).
//
// Blades are placed once, on the first frame (by then the terrain has baked its heights). Random values
// come from engine::Random in this order per blade: x, z, scale, red, green, blue.
//
// Only what the main camera can see is drawn: the square is cut into cells, cells outside the view are
// left out, and a cell farther from the camera than `thinFrom` draws a share of its blades of
// (thinFrom / distance)², at least `minShare` (the blades lie in random order, so any share of them is
// an even spread). Without a main camera, or with every cell in view and near, every blade is drawn.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"

class CustomTerrain;
namespace engine {
class Camera;
}

// The height of a ground object under world points: its CustomTerrain's height map (plus the terrain's
// y) when it has one, else a vertical ray against its mesh (its MeshFilter, in world space, the highest
// surface hit). Made once and asked many times; the ground must not move in between.
class GroundHeightQuery {
 public:
  explicit GroundHeightQuery(engine::GameObject* ground);
  // Whether the ground answers at all (a height source, or a mesh with triangles).
  bool valid() const { return terrain_ || !cells_.empty(); }
  // The ground's world height under (x, z), or `fallback` where it has none.
  float Sample(const engine::Vector3& worldPoint, float fallback) const;

 private:
  CustomTerrain* terrain_ = nullptr;
  float terrainY_ = 0;
  std::vector<engine::Vector3> corners_;      // world-space triangle corners, three per triangle
  std::vector<std::vector<uint32_t>> cells_;  // triangles by grid cell over the ground's x-z box
  float minX_ = 0, minZ_ = 0, cellSize_ = 1;
  int columns_ = 0, rows_ = 0;
};

class Grass : public engine::Component {
  SF_COMPONENT(Grass)
 public:
  // Property id of "_BaseColor".
  static int ColorId();

  engine::ObjectRef terrain;                   // optional
  std::shared_ptr<engine::Mesh> mesh;          // one blade (document field "mesh": an asset path)
  std::shared_ptr<engine::Material> material;  // must allow instancing ("material": an asset path)
  int count = 10000;
  float thinFrom = 9.0f;   // world units from the camera
  float minShare = 0.25f;  // of a far cell's blades

  std::vector<engine::Color> baseColors;
  std::vector<engine::Matrix4x4> transforms;
  std::shared_ptr<engine::MaterialPropertyBlock> block;  // created on the first frame

  // Places the blades (also done on the first frame); public for tools and tests.
  void CreateBlades();
  // The blades the last frame drew.
  int drawnBlades() const { return drawn_; }

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  static constexpr int kCellsPerSide = 4;
  struct Cell {
    engine::Vector3 low, high;     // the box of its blades
    std::vector<uint32_t> blades;  // indexes into transforms, in placement order
  };
  void SortIntoCells();
  // How many blades of each cell the camera gets, or false when every blade is drawn.
  bool ShareOut(const engine::Camera& camera, std::vector<int>& shares) const;

  std::string meshPath_, materialPath_;
  bool created_ = false;
  std::vector<Cell> cells_;
  std::vector<int> shares_;  // of the visible set in `visible_`
  std::vector<engine::Matrix4x4> visible_;
  std::shared_ptr<engine::MaterialPropertyBlock> visibleBlock_;
  int drawn_ = 0;
};
