// The island: the height map file agrees with the mesh the game draws, the sea covers well under 70 %
// of the square (the food field refuses wet cells), and the playable middle is dry, gentle grass land.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/tools/artgen/obj_reader.h"
#include "tools/artgen/artgen.h"
#include "tools/artgen/obj_writer.h"
#include "tools/artgen/terrain.h"

namespace {

// The height map as the game reads it: header, then row-major floats (z rows of x samples).
struct HeightMap {
  uint32_t width = 0, height = 0;
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  std::vector<float> values;
  bool ok = false;

  // Bilinear read with texel centres at (i + 0.5) / width, clamped at the border.
  float Sample(float x, float z) const {
    float gx = (x - minX) / (maxX - minX) * width - 0.5f, gz = (z - minZ) / (maxZ - minZ) * height - 0.5f;
    gx = std::clamp(gx, 0.0f, width - 1.0f);
    gz = std::clamp(gz, 0.0f, height - 1.0f);
    int i = std::min(static_cast<int>(gx), static_cast<int>(width) - 2);
    int j = std::min(static_cast<int>(gz), static_cast<int>(height) - 2);
    float fx = gx - i, fz = gz - j;
    auto at = [&](int a, int b) { return values[static_cast<size_t>(b) * width + a]; };
    float top = at(i, j) + (at(i + 1, j) - at(i, j)) * fx;
    float bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * fx;
    return top + (bottom - top) * fz;
  }
};

HeightMap Decode(const std::vector<uint8_t>& bytes) {
  HeightMap map;
  if (bytes.size() < 28 || std::memcmp(bytes.data(), "SFHM", 4) != 0) return map;
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  auto f32 = [&](size_t at) {
    uint32_t v = u32(at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  };
  map.width = u32(4);
  map.height = u32(8);
  map.minX = f32(12);
  map.minZ = f32(16);
  map.maxX = f32(20);
  map.maxZ = f32(24);
  if (bytes.size() != 28 + static_cast<size_t>(map.width) * map.height * 4) return map;
  for (size_t k = 0; k < static_cast<size_t>(map.width) * map.height; ++k)
    map.values.push_back(f32(28 + k * 4));
  map.ok = true;
  return map;
}

class ArtgenTerrain : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    field_ = new artgen::HeightField(artgen::GenerateIsland(artgen::kTerrainQuads, artgen::kArtSeed));
    map_ = new HeightMap(Decode(artgen::EncodeHeightMap(*field_, artgen::kHeightMapSize)));
    obj_ = new artgen_test::ObjFile(artgen_test::ReadObj(
        artgen::ToObj(artgen::BuildTerrainMesh(*field_, artgen::kArtSeed), "terrain", {})));
  }
  static void TearDownTestSuite() {
    delete field_;
    delete map_;
    delete obj_;
  }
  static artgen::HeightField* field_;
  static HeightMap* map_;
  static artgen_test::ObjFile* obj_;
};
artgen::HeightField* ArtgenTerrain::field_ = nullptr;
HeightMap* ArtgenTerrain::map_ = nullptr;
artgen_test::ObjFile* ArtgenTerrain::obj_ = nullptr;

TEST_F(ArtgenTerrain, HeightMapHeaderCoversTheIsland) {
  ASSERT_TRUE(map_->ok);
  EXPECT_EQ(map_->width, static_cast<uint32_t>(artgen::kHeightMapSize));
  EXPECT_EQ(map_->height, static_cast<uint32_t>(artgen::kHeightMapSize));
  EXPECT_FLOAT_EQ(map_->minX, -15);
  EXPECT_FLOAT_EQ(map_->minZ, -15);
  EXPECT_FLOAT_EQ(map_->maxX, 15);
  EXPECT_FLOAT_EQ(map_->maxZ, 15);
  EXPECT_FALSE(Decode({'S', 'F', 'H', 'X', 0, 0, 0, 0}).ok);
}

TEST_F(ArtgenTerrain, HeightMapAgreesWithTheMeshVertices) {
  ASSERT_EQ(obj_->error, "");
  ASSERT_EQ(obj_->positions.size(), 97u * 97u);
  float worst = 0;
  for (const artgen::Vec3& p : obj_->positions) {
    // The outermost half texel is clamped; only compare where the map has samples on both sides.
    if (std::fabs(p.x) > 14.9f || std::fabs(p.z) > 14.9f) continue;
    worst = std::max(worst, std::fabs(map_->Sample(p.x, p.z) - p.y));
  }
  EXPECT_LT(worst, 0.03f);
  // Between vertices the map follows the mesh's triangles too.
  for (float x = -14.3f; x < 14.5f; x += 0.77f) {
    for (float z = -14.1f; z < 14.5f; z += 0.83f) {
      ASSERT_NEAR(map_->Sample(x, z), field_->Sample(x, z), 0.03f) << x << ", " << z;
    }
  }
}

TEST_F(ArtgenTerrain, SeaCoversWellUnderSeventyPercentAndTheMiddleIsDry) {
  size_t wet = 0;
  for (float h : map_->values)
    wet += h <= 0;
  float share = static_cast<float>(wet) / map_->values.size();
  EXPECT_LT(share, 0.7f);
  EXPECT_GT(share, 0.15f) << "the island needs a shore all round";
  EXPECT_NEAR(share, artgen::UnderwaterShare(*field_), 0.02f);
  // The food field's 2 x 2 cells: fewer than 70 % may lie under water.
  int wetCells = 0;
  for (int r = 0; r < 15; ++r) {
    for (int c = 0; c < 15; ++c)
      wetCells += map_->Sample(-14.0f + 2 * c, -14.0f + 2 * r) <= 0;
  }
  EXPECT_LT(wetCells, 0.7 * 225);
  // The middle of the map is grass land between 0.2 and 1.5, the spawn point included.
  for (float x = -8; x <= 8; x += 0.5f) {
    for (float z = -8; z <= 8; z += 0.5f) {
      float h = map_->Sample(x, z);
      ASSERT_GE(h, 0.2f) << x << ", " << z;
      ASSERT_LE(h, 1.5f) << x << ", " << z;
    }
  }
  // The edges are sea.
  EXPECT_LT(map_->Sample(-15, 0), -0.3f);
  EXPECT_LT(map_->Sample(15, 15), -0.3f);
}

TEST_F(ArtgenTerrain, DryLandIsNoSteeperThanAboutThirtyDegrees) {
  float minNormalY = 1;
  for (const auto& f : obj_->faces) {
    artgen::Vec3 a = obj_->positions[f[0].v], b = obj_->positions[f[1].v], c = obj_->positions[f[2].v];
    if (std::min({a.y, b.y, c.y}) < 0.05f) continue;  // the shore below the beach may be steeper
    minNormalY = std::min(minNormalY, artgen::Normalize(artgen::Cross(b - a, c - a)).y);
  }
  EXPECT_GT(minNormalY, std::cos(32.0f * artgen::kPi / 180));
}

TEST_F(ArtgenTerrain, ColoursFollowHeightAndSlope) {
  // Sand by the water line, green grass inland.
  ASSERT_EQ(obj_->colors.size(), obj_->positions.size());
  int beach = 0, beachSandy = 0, meadow = 0, meadowGreen = 0;
  for (size_t i = 0; i < obj_->positions.size(); ++i) {
    float y = obj_->positions[i].y;
    artgen::Vec3 c = obj_->colors[i];
    if (y > 0.0f && y < 0.1f) {
      ++beach;
      beachSandy += c.x > c.z + 0.15f && c.x > 0.7f;
    }
    if (y > 0.45f && y < 1.0f) {
      ++meadow;
      meadowGreen += c.y > c.x && c.y > c.z;
    }
  }
  ASSERT_GT(beach, 50);
  ASSERT_GT(meadow, 500);
  EXPECT_GT(beachSandy, beach * 9 / 10);
  EXPECT_GT(meadowGreen, meadow * 8 / 10);
}

}  // namespace
