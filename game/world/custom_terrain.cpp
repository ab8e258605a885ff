// CustomTerrain: baking the height map by ray casts, reading a pre-baked one, bilinear sampling.
#include "game/world/custom_terrain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/registry.h"

using engine::App;
using engine::Cat;
using engine::CollisionMesh;
using engine::Component;
using engine::ComponentRegistry;
using engine::FieldVisitor;
using engine::LayerMask;
using engine::Matrix4x4;
using engine::MeshCollider;
namespace Physics = engine::Physics;
using engine::RaycastHit;
using engine::Transform;
using engine::Vector3;
namespace Log = engine::Log;

namespace {

// Turns a terrain mesh into a grid of heights scaled to 0..1 and answers height queries from it by
// bilinear sampling. Awake finds the mesh and tries the named asset; if no map results, EnsureMap
// bakes one by ray casts at Start or at the first query, whichever comes first. Loading and baking
// each build a separate map and move it into map_ at the end, so a refused input leaves the former
// map in place. SampleHeight turns the scaled value back into a height with the map's bottom and
// range.
constexpr float kRayLength = 100;
constexpr int kMaxMapSide = 8192;

// One reader serves every terrain. Being a local static, it is constructed on first use, whichever
// caller comes first. While it is unset, Awake reads plain files.
CustomTerrain::AssetReader& Reader() {
  static CustomTerrain::AssetReader reader;
  return reader;
}

std::optional<std::vector<uint8_t>> ReadPlainFile(const std::string& path) {
  std::filesystem::path file = path;
  // Relative paths are taken below the content directory when an app is running, otherwise below
  // the working directory.
  if (App* app = App::TryCurrent(); app && file.is_relative()) file = app->options().contentDir / file;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads little-endian whatever the machine's order: bytes 0, 1, 0, 0 give 256. Widening before the
// shift keeps the top byte out of a signed int's sign bit.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
float F32(const uint8_t* p) {
  return std::bit_cast<float>(U32(p));
}

// Sample coordinate along one axis, clamped to the outermost samples: index and fraction toward the next.
void Locate(float offset, float origin, float spacing, int count, int& i0, int& i1, float& t) {
  // With origin -4, spacing 2 and 4 samples, offset -1 gives f = 1.5: indexes 1 and 2, fraction
  // 0.5. Offset 10 gives 7, clamped to 3, so both indexes are 3 and the fraction is 0. Zero
  // spacing reads the first sample.
  float f = spacing != 0 ? (offset - origin) / spacing : 0.0f;
  f = std::clamp(f, 0.0f, float(count - 1));
  i0 = std::min(int(f), count - 1);
  i1 = std::min(i0 + 1, count - 1);
  t = f - float(i0);
}

std::string ObjectName(const Component& c) {
  return c.gameObject() ? c.gameObject()->name() : std::string("?");
}

}  // namespace

// Blends along x on the two neighbouring rows, then between the rows along z. The y parts of
// origin and spacing hold the z axis.
float CustomTerrain::HeightMap::Sample(float dx, float dz) const {
  if (values.empty() || width <= 0 || height <= 0) return 0;
  int i0, i1, j0, j1;
  float tx, tz;
  Locate(dx, origin.x, spacing.x, width, i0, i1, tx);
  Locate(dz, origin.y, spacing.y, height, j0, j1, tz);
  float near = At(i0, j0) + (At(i1, j0) - At(i0, j0)) * tx;
  float far = At(i0, j1) + (At(i1, j1) - At(i0, j1)) * tx;
  return near + (far - near) * tz;
}

void CustomTerrain::SetAssetReader(AssetReader reader) {
  Reader() = std::move(reader);
}

void CustomTerrain::Serialize(FieldVisitor& v) {
  v.Field("mapSize", mapSize);
  v.Field("bakeSize", bakeSize);
  v.Field("heightMapAsset", heightMapAsset);
}

void CustomTerrain::Awake() {
  // The mesh is found before the asset is loaded because LoadHeightMap scales against its bounds.
  // A mesh or map set earlier is kept.
  if (!terrainMesh)
    if (auto* collider = gameObject()->GetComponent<MeshCollider>()) terrainMesh = collider->mesh();
  if (heightMapAsset.empty() || !map_.empty()) return;
  auto bytes = Reader() ? Reader()(heightMapAsset) : ReadPlainFile(heightMapAsset);
  // This text stands when no bytes came back; LoadHeightMap replaces it with its own reason when
  // it refuses them.
  std::string error = "could not be read";
  if (bytes && LoadHeightMap(*bytes, &error)) return;
  Log::Error(Cat("CustomTerrain on \"", ObjectName(*this), "\": height map \"", heightMapAsset, "\" ", error,
                 "; baking it from the mesh"));
}

void CustomTerrain::Start() {
  EnsureMap();
}

const CustomTerrain::HeightMap& CustomTerrain::heightMap() {
  EnsureMap();
  return map_;
}

void CustomTerrain::EnsureMap() {
  if (!map_.empty()) return;
  // Other colliders of the scene wake after this one; the first query or Start finds them all.
  if (!terrainMesh)
    if (auto* collider = gameObject() ? gameObject()->GetComponent<MeshCollider>() : nullptr)
      terrainMesh = collider->mesh();
  if (!terrainMesh) {
    Log::Error(Cat("CustomTerrain on \"", ObjectName(*this), "\": no terrain mesh, heights read 0"));
    // A single zero sample makes the map non-empty, so the error is logged once and not at every
    // query.
    map_ = HeightMap{.width = 1, .height = 1, .values = {0.0f}};
    return;
  }
  MeshToHeightMap(*terrainMesh, bakeSize);
}

void CustomTerrain::MeshToHeightMap(const CollisionMesh& mesh, int textureSize) {
  // The upper limit bounds memory as well as time: 8192 x 8192 floats take 256 MiB. A refused size
  // leaves map_ untouched.
  if (textureSize <= 0 || textureSize > kMaxMapSide) {
    Log::Error(Cat("CustomTerrain on \"", ObjectName(*this), "\": a height map of ", textureSize,
                   " texels per side is refused (1 to ", kMaxMapSide, ")"));
    return;
  }
  Vector3 min, max;
  mesh.GetBounds(min, max);
  const float bottom = min.y, top = max.y, range = top - bottom;

  const Transform& t = *transform();
  const Vector3 p = t.position();
  // The area is centred on the object. A mapSize.x of 100 with 4 texels gives a step of 25 and
  // samples at -50, -25, 0 and 25 from the centre, so the last lies one step short of the far
  // edge.
  const float x0 = p.x - mapSize.x / 2, z0 = p.z - mapSize.y / 2;
  const float sx = mapSize.x / float(textureSize), sz = mapSize.y / float(textureSize);
  // Rays start at twice the mesh's top taken as a world height, or just above the mesh's world top when
  // that would start inside or under it (a raised terrain object, a mesh below zero).
  float worldTop = -std::numeric_limits<float>::infinity();
  // The three bits of c pick the corner: c = 5 is max x, min y, max z. All eight are tried because
  // a rotated object can have any of them on top.
  for (int c = 0; c < 8; ++c) {
    Vector3 corner(c & 1 ? max.x : min.x, c & 2 ? max.y : min.y, c & 4 ? max.z : min.z);
    worldTop = std::max(worldTop, t.TransformPoint(corner).y);
  }
  // For a top of 10 on an object at height 0, rays start at 20; raised by 15, the world top is 25
  // and they start at 25.01.
  const float startY = std::max(2 * top, worldTop + 0.01f);
  const LayerMask terrain = LayerMask::GetMask({"Terrain"});

  HeightMap map;
  map.width = map.height = textureSize;
  map.values.assign(size_t(textureSize) * size_t(textureSize), 0.0f);
  map.origin = {-mapSize.x / 2, -mapSize.y / 2};  // the rays start at the texel corners
  map.spacing = {sx, sz};
  map.bottom = bottom;
  map.range = range;

  // One sync, then a million rays over a scene that holds still.
  Physics::SyncTransforms();
  // Saved so the caller's setting returns after the loop. Syncing by hand first matters, because
  // the rays would otherwise meet colliders at stale positions.
  bool autoSync = Physics::autoSyncTransforms();
  Physics::SetAutoSyncTransforms(false);
  const Matrix4x4 toLocal = t.worldToLocalMatrix();
  RaycastHit hit;
  for (int i = 0; i < textureSize; ++i) {
    for (int j = 0; j < textureSize; ++j) {
      Vector3 origin(x0 + sx * float(i), startY, z0 + sz * float(j));
      // A ray that meets no terrain within kRayLength leaves the texel at the mesh's lowest
      // height.
      float local = bottom;
      if (Physics::Raycast(origin, Vector3::down(), kRayLength, terrain, hit))
        local = toLocal.MultiplyPoint3x4(hit.point).y;
      // With bottom -2 and range 10, a local height of 3 gives 0.5. A flat mesh has range 0 and
      // would divide by zero.
      float value = range == 0 ? 0.0f : std::clamp((local - bottom) / range, 0.0f, 1.0f);
      map.values[size_t(j) * size_t(textureSize) + size_t(i)] = value;
    }
  }
  Physics::SetAutoSyncTransforms(autoSync);
  map_ = std::move(map);
}

// Checks the whole input before touching map_. The layout is a 4-byte tag, width, height, the
// rectangle as min x, min z, max x, max z, then width x height floats from byte 28. The error
// pointer may be null.
bool CustomTerrain::LoadHeightMap(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  constexpr size_t kHeader = 28;
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), "SFHM", 4) != 0)
    return fail("is not an SFHM height map");
  uint32_t w = U32(&bytes[4]), h = U32(&bytes[8]);
  float minX = F32(&bytes[12]), minZ = F32(&bytes[16]), maxX = F32(&bytes[20]), maxZ = F32(&bytes[24]);
  if (w == 0 || h == 0 || w > uint32_t(kMaxMapSide) || h > uint32_t(kMaxMapSide))
    return fail(Cat("has an unusable size ", w, " x ", h));
  if (!std::isfinite(minX) || !std::isfinite(minZ) || !std::isfinite(maxX) || !std::isfinite(maxZ) ||
      maxX < minX || maxZ < minZ)
    return fail("has an unusable rectangle");
  // An exact match, so the loop below cannot read past the end and trailing bytes are refused too.
  // A 2 x 3 map needs 28 + 24 = 52 bytes.
  if (bytes.size() != kHeader + size_t(w) * h * 4)
    return fail(
        Cat("holds ", bytes.size(), " bytes, not the ", kHeader + size_t(w) * h * 4, " of ", w, " x ", h));

  std::vector<float> heights(size_t(w) * h);
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  for (size_t k = 0; k < heights.size(); ++k) {
    heights[k] = F32(&bytes[kHeader + 4 * k]);
    // One such value would otherwise spread through the extremes or the blending into its
    // neighbours.
    if (!std::isfinite(heights[k])) return fail(Cat("has a height that is not a number at sample ", k));
    lo = std::min(lo, heights[k]);
    hi = std::max(hi, heights[k]);
  }
  // Normalise against the mesh's bounds when the mesh is known, else against the file's own extremes.
  float bottom = lo, top = hi;
  if (terrainMesh) {
    Vector3 min, max;
    terrainMesh->GetBounds(min, max);
    bottom = min.y;
    top = max.y;
  }
  HeightMap map;
  map.width = int(w);
  map.height = int(h);
  map.bottom = bottom;
  map.range = top - bottom;
  map.spacing = {(maxX - minX) / float(w), (maxZ - minZ) / float(h)};
  // A rectangle from -50 to 50 with 4 samples has spacing 25 and its first sample at -37.5, where
  // a baked map of that size starts at -50.
  map.origin = {minX + map.spacing.x / 2, minZ + map.spacing.y / 2};  // samples sit at texel centres
  map.values.resize(heights.size());
  // Heights outside the mesh's bounds are clamped to them.
  for (size_t k = 0; k < heights.size(); ++k)
    map.values[k] = map.range == 0 ? 0.0f : std::clamp((heights[k] - bottom) / map.range, 0.0f, 1.0f);
  // A mismatch is just reported; sampling follows the file's rectangle, not mapSize.
  if (std::fabs((maxX - minX) - mapSize.x) > 1e-3f || std::fabs((maxZ - minZ) - mapSize.y) > 1e-3f)
    Log::Warning(Cat("CustomTerrain on \"", ObjectName(*this), "\": the height map covers ", maxX - minX,
                     " x ", maxZ - minZ, " but mapSize is ", mapSize.x, " x ", mapSize.y));
  map_ = std::move(map);
  return true;
}

// Only x and z of worldPos matter, taken relative to the object's position without its rotation or
// scale. Bottom -2, range 10 and a sample of 0.5 give 3.
float CustomTerrain::SampleHeight(const Vector3& worldPos) {
  EnsureMap();
  Vector3 p = transform()->position();
  return map_.bottom + map_.range * map_.Sample(worldPos.x - p.x, worldPos.z - p.z);
}

void RegisterCustomTerrain() {
  ComponentRegistry::Global().Register<CustomTerrain>();
}
