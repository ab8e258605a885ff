#pragma once
// CustomTerrain: the play terrain's height map, so things can be placed on an arbitrary terrain mesh
// without a physics ray per query.
//
// The map holds normalised heights (0 at the mesh's bottom, 1 at its top) on a grid over `mapSize`,
// centred on the terrain object. It is baked by one downward ray per texel against the "Terrain" layer
// (MeshToHeightMap), or read from a pre-baked file (`heightMapAsset`, the "SFHM" format below) so the scene
// starts fast. SampleHeight reads it bilinearly between the samples, clamped at the edges.
//
// "SFHM" file: magic "SFHM", uint32 width, uint32 height, float minX, minZ, maxX, maxZ, then width x height
// float32 heights (local units) row-major by z then x, little-endian. Sample (i, j) is the height at the
// centre of texel (i, j) of that rectangle, whose coordinates are offsets from the terrain object's position.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/collision_mesh.h"
#include "engine/scene/component.h"

class CustomTerrain : public engine::Component {
  SF_COMPONENT(CustomTerrain)
 public:
  // A grid of normalised heights and where its samples lie.
  struct HeightMap {
    int width = 0, height = 0;
    std::vector<float> values;  // texel (i, j) at values[j * width + i]: column i along x, row j along z
    // Sample (i, j) lies at origin + (i * spacing.x, j * spacing.y), as an offset from the terrain's
    // position.
    engine::Vector2 origin;
    engine::Vector2 spacing;
    float bottom = 0, range = 0;  // heights are bottom + range x value

    bool empty() const { return values.empty(); }
    float At(int i, int j) const { return values[size_t(j) * size_t(width) + size_t(i)]; }
    // Bilinear between the samples at an offset from the terrain's position; clamped to the outermost ones.
    float Sample(float dx, float dz) const;
  };

  engine::Vector2 mapSize{30, 30};  // world width (x) and depth (z) of the covered area
  int bakeSize = 1024;              // texels per side of a map baked at run time
  std::string heightMapAsset;       // a pre-baked map ("BundleRes/Model/terrain_height.bin"); empty: bake
  // The terrain's mesh; by default the mesh of the object's MeshCollider.
  std::shared_ptr<const engine::CollisionMesh> terrainMesh;

  // The height at worldPos.x and worldPos.z in the terrain object's local units (bottom ... top); the
  // caller adds the object's world y. worldPos.y is ignored. Bakes the map first if there is none yet.
  float SampleHeight(const engine::Vector3& worldPos);
  // Bakes a textureSize x textureSize map from the colliders on the "Terrain" layer, normalised against
  // the mesh's bounds.
  void MeshToHeightMap(const engine::CollisionMesh& mesh, int textureSize);
  // Reads an "SFHM" file. False (with the reason) for anything else; the map is then unchanged.
  bool LoadHeightMap(std::span<const uint8_t> bytes, std::string* error = nullptr);

  const HeightMap& heightMap();
  void SetHeightMap(HeightMap map) { map_ = std::move(map); }

  // Where heightMapAsset's bytes come from: the game's asset bundles. By default, a plain file under the
  // app's content folder.
  using AssetReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;
  static void SetAssetReader(AssetReader reader);

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void EnsureMap();

  HeightMap map_;
};

void RegisterCustomTerrain();
