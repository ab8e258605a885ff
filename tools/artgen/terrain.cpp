// The play island's height field, mesh and height map.
#include "tools/artgen/terrain.h"

#include <cmath>
#include <cstring>

#include "tools/artgen/random.h"

namespace artgen {

// There is one more vertex than quads along a side. The cast to size_t comes before the
// multiplication, so a large grid does not overflow int.
HeightField::HeightField(int quads, float minXZ, float maxXZ)
    : quads_(quads), min_(minXZ), max_(maxXZ), heights_(static_cast<size_t>(quads + 1) * (quads + 1), 0.0f) {}

Vec3 HeightField::VertexPos(int i, int j) const {
  return {min_ + i * Spacing(), At(i, j), min_ + j * Spacing()};
}

// Points outside the field take the height of the nearest edge. The cell index stops at quads - 1,
// so a point on the far edge uses the last cell with a fraction of 1 instead of reading past the
// grid.
float HeightField::Sample(float x, float z) const {
  float gx = std::clamp((x - min_) / Spacing(), 0.0f, static_cast<float>(quads_));
  float gz = std::clamp((z - min_) / Spacing(), 0.0f, static_cast<float>(quads_));
  int i = std::min(static_cast<int>(gx), quads_ - 1), j = std::min(static_cast<int>(gz), quads_ - 1);
  float fx = gx - i, fz = gz - j;
  float h00 = At(i, j), h10 = At(i + 1, j), h01 = At(i, j + 1), h11 = At(i + 1, j + 1);
  // The cell is split along the same diagonal as in BuildTerrainMesh, so samples lie on the drawn
  // triangles. For fx = 0.25, fz = 0.75 the weights are 0.25 for h00, 0.5 for h01 and 0.25 for
  // h11.
  if (fz >= fx) return h00 + fz * (h01 - h00) + fx * (h11 - h01);
  return h00 + fx * (h10 - h00) + fz * (h11 - h10);
}

// Rise over run, so 1 means 45 degrees. Border vertices have a neighbour on one side only, and
// dividing by the real index distance keeps their slope in scale.
float HeightField::SlopeAt(int i, int j) const {
  int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, quads_), j0 = std::max(j - 1, 0),
      j1 = std::min(j + 1, quads_);
  float dx = (At(i1, j) - At(i0, j)) / ((i1 - i0) * Spacing());
  float dz = (At(i, j1) - At(i, j0)) / ((j1 - j0) * Spacing());
  return std::sqrt(dx * dx + dz * dz);
}

// For a surface y = h(x, z) the upward normal is (-dh/dx, 1, -dh/dz); flat ground gives straight
// up.
Vec3 HeightField::NormalAt(int i, int j) const {
  int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, quads_), j0 = std::max(j - 1, 0),
      j1 = std::min(j + 1, quads_);
  float dx = (At(i1, j) - At(i0, j)) / ((i1 - i0) * Spacing());
  float dz = (At(i, j1) - At(i, j0)) / ((j1 - j0) * Spacing());
  return Normalize({-dx, 1, -dz});
}

namespace {

// A Gaussian bump: at a distance of `sigma` from its centre about 61% of `height` is left.
struct Hill {
  float x, z, height, sigma;
};

// Soft meadow hills away from the spawn point at the centre, and one steeper rocky knoll.
constexpr Hill kHills[] = {
    {-6.0f, 5.5f, 0.85f, 2.3f}, {6.5f, 6.5f, 0.65f, 2.0f},  {-6.5f, -5.5f, 0.55f, 2.1f},
    {0.5f, 9.0f, 0.35f, 1.8f},  {-10.0f, 0.5f, 0.3f, 1.6f}, {6.8f, -6.2f, 0.9f, 1.25f},
};

float IslandHeight(float x, float z, uint32_t seed) {
  // A rounded square (superellipse) with a wobbly coastline.
  const float radius = 13.2f;
  // d is 1 on the nominal coast. The cubes push the corners out: along x = z it reaches 1 at x of
  // about 10.5, where a circle would at 9.3.
  float d = std::cbrt(std::fabs(x * x * x) + std::fabs(z * z * z)) / radius;
  // The noise changes d by at most 7% either way.
  d *= 1.0f + 0.14f * (Fbm(x * 0.13f + 3.1f, z * 0.13f - 1.7f, seed, 3) - 0.5f);
  // Plateau, then a gentle beach down to the water line, then a steeper drop to the sea floor.
  float h = 0.32f - 0.36f * SmoothStep(0.80f, 0.97f, d) - 1.3f * SmoothStep(0.94f, 1.2f, d);
  // Hills count fully up to d = 0.52 and not at all from 0.84, so they cannot lift the outer beach
  // or the sea floor.
  float inland = 1.0f - SmoothStep(0.52f, 0.84f, d);
  float hills = 0;
  for (const Hill& hill : kHills) {
    float dx = x - hill.x, dz = z - hill.z;
    hills += hill.height * std::exp(-(dx * dx + dz * dz) / (2 * hill.sigma * hill.sigma));
  }
  // Low rolling noise, kept small near the spawn point.
  float centre = SmoothStep(1.5f, 5.0f, std::sqrt(x * x + z * z));
  // Within 1.5 of the centre the noise adds between -0.035 and 0.065; from 5 outward its scale is
  // 0.28 instead of 0.1.
  hills += (0.1f + 0.18f * centre) * (Fbm(x * 0.16f, z * 0.16f, seed + 11, 3) - 0.35f);
  return h + inland * hills;
}

Vec3 Mix(Vec3 a, Vec3 b, float t) {
  return Lerp(a, b, Clamp01(t));
}

}  // namespace

HeightField GenerateIsland(int quads, uint32_t seed) {
  HeightField field(quads, -15.0f, 15.0f);
  for (int j = 0; j <= quads; ++j) {
    for (int i = 0; i <= quads; ++i) {
      float x = field.Min() + i * field.Spacing(), z = field.Min() + j * field.Spacing();
      field.At(i, j) = IslandHeight(x, z, seed);
    }
  }
  return field;
}

// Colours are layered: sand by height, grass over it, then rock. Vertices go in row by row, the
// order the triangle indices rely on.
Mesh BuildTerrainMesh(const HeightField& field, uint32_t seed) {
  const Vec3 deepFloor{0.42f, 0.5f, 0.44f}, wetSand{0.78f, 0.68f, 0.46f}, drySand{0.95f, 0.86f, 0.62f};
  const Vec3 grassDark{0.29f, 0.56f, 0.2f}, grassLight{0.5f, 0.77f, 0.29f}, meadow{0.66f, 0.8f, 0.34f};
  const Vec3 rockDark{0.47f, 0.44f, 0.42f}, rockLight{0.64f, 0.61f, 0.57f};
  Mesh mesh;
  mesh.BeginSubmesh("terrain");
  int side = field.Side();
  float size = field.Max() - field.Min();
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      Vertex v;
      v.pos = field.VertexPos(i, j);
      v.normal = field.NormalAt(i, j);
      v.uv = {(v.pos.x - field.Min()) / size, (v.pos.z - field.Min()) / size};
      float h = v.pos.y, slope = field.SlopeAt(i, j);
      float patch = Fbm(v.pos.x * 0.35f, v.pos.z * 0.35f, seed + 21, 3);
      float grain = HashUnit(i, j, seed + 5) - 0.5f;
      Vec3 sand = Mix(wetSand, drySand, SmoothStep(-0.02f, 0.1f, h));
      // The edges run from high to low, so the blend toward the sea floor colour grows with depth.
      sand = Mix(sand, deepFloor, SmoothStep(-0.05f, -1.1f, h));
      Vec3 grass = Mix(grassDark, grassLight, SmoothStep(0.3f, 0.7f, patch));
      grass = Mix(grass, meadow, 0.55f * SmoothStep(0.75f, 1.35f, h));
      Vec3 c = Mix(sand, grass, SmoothStep(0.16f, 0.3f, h));
      Vec3 rock = Mix(rockDark, rockLight, patch);
      // The product demands both a steep slope and ground that is not deep under water. Rock comes
      // last so that it covers sand and grass alike.
      c = Mix(c, rock, SmoothStep(0.36f, 0.52f, slope) * SmoothStep(-0.3f, 0.1f, h));
      c = c * (1.0f + 0.06f * grain);
      v.color = {Clamp01(c.x), Clamp01(c.y), Clamp01(c.z)};
      mesh.AddVertex(v);
    }
  }
  for (int j = 0; j < field.Quads(); ++j) {
    for (int i = 0; i < field.Quads(); ++i) {
      // The next row starts `side` vertices later: with side = 4 the first quad is 0, 1, 4, 5.
      uint32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
      // Split along (i, j)-(i + 1, j + 1); both triangles clockwise seen from above.
      mesh.AddTriangle(a, c, d);
      mesh.AddTriangle(a, d, b);
    }
  }
  return mesh;
}

namespace {
// Shifting writes the lowest byte first whatever the byte order of the machine.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int b = 0; b < 4; ++b)
    out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}
void PutF32(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  // Copies the bit pattern; a cast would convert the value to an integer instead.
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}
}  // namespace

// The header takes 28 bytes: the tag, two sizes and four bounds, with x and z sharing limits
// because the field is square. The heights follow row by row along z, sampled at cell centres:
// size 30 over -15..15 starts at -14.5.
std::vector<uint8_t> EncodeHeightMap(const HeightField& field, int size) {
  std::vector<uint8_t> out;
  out.reserve(28 + static_cast<size_t>(size) * size * 4);
  out.insert(out.end(), {'S', 'F', 'H', 'M'});
  PutU32(out, static_cast<uint32_t>(size));
  PutU32(out, static_cast<uint32_t>(size));
  PutF32(out, field.Min());
  PutF32(out, field.Min());
  PutF32(out, field.Max());
  PutF32(out, field.Max());
  float step = (field.Max() - field.Min()) / size;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      PutF32(out, field.Sample(field.Min() + (i + 0.5f) * step, field.Min() + (j + 0.5f) * step));
    }
  }
  return out;
}

// Tests the centres of a 300 x 300 grid; a height of exactly 0 counts as wet.
float UnderwaterShare(const HeightField& field) {
  const int n = 300;
  float step = (field.Max() - field.Min()) / n;
  int wet = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      if (field.Sample(field.Min() + (i + 0.5f) * step, field.Min() + (j + 0.5f) * step) <= 0) ++wet;
    }
  }
  return static_cast<float>(wet) / (n * n);
}

}  // namespace artgen
