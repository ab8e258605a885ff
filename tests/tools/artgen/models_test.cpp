// The generated models as OBJ text: they parse back strictly, counts agree with the headers, faces
// are clockwise from the front, solids are closed outward, and each model has the size and parts the
// game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "tests/tools/artgen/obj_reader.h"
#include "tools/artgen/artgen.h"
#include "tools/artgen/models.h"
#include "tools/artgen/obj_writer.h"
#include "tools/artgen/terrain.h"

namespace {

using artgen::Vec2;
using artgen::Vec3;
using artgen_test::ObjFile;

// One model after its trip through OBJ text. The closed flag comes from the model builder and
// decides whether the volume check applies.
struct Parsed {
  std::string file;
  bool closed;
  ObjFile obj;
};

// Builds the models on the first call and keeps them for the other tests. Each mesh is written to
// text and read back, so the tests judge the text and not the mesh in memory. The vector is const
// after that, so references into it stay valid.
const std::vector<Parsed>& AllModels() {
  static const std::vector<Parsed> parsed = [] {
    std::vector<artgen::ModelFile> models = artgen::BuildCreatureModels();
    // Elements of an initializer list are const, so each vector is taken by value; the copy is
    // what allows its models to be moved out.
    for (std::vector<artgen::ModelFile> more :
         {artgen::BuildSceneryModels(artgen::kArtSeed), artgen::BuildEffectModels()}) {
      for (auto& m : more)
        models.push_back(std::move(m));
    }
    // The terrain comes from a height field and not from a model builder, so it is added by hand.
    // It is an open sheet, hence the false closed flag.
    artgen::HeightField field = artgen::GenerateIsland(artgen::kTerrainQuads, artgen::kArtSeed);
    models.push_back(
        {"terrain_island.obj", "terrain", {}, artgen::BuildTerrainMesh(field, artgen::kArtSeed), false});
    std::vector<Parsed> out;
    for (const auto& m : models)
      out.push_back({m.file, m.closed, artgen_test::ReadObj(artgen::ToObj(m.mesh, m.title, m.notes))});
    return out;
  }();
  return parsed;
}

// An unknown name gives an empty model whose error names the file, so a caller has to check the
// error before it trusts the data. That object is shared: a later miss replaces the text of an
// earlier one.
const ObjFile& Model(const std::string& file) {
  for (const Parsed& p : AllModels()) {
    if (p.file == file) return p.obj;
  }
  static ObjFile missing;
  missing.error = "no model " + file;
  return missing;
}

// Starts inside out, so the first point sets both corners. With no points the size stays hugely
// negative and cannot pass a size check.
struct Box {
  Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
  Vec3 Size() const { return max - min; }
};
Box BoundsOf(const ObjFile& obj) {
  Box b;
  for (Vec3 p : obj.positions) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

// The cross product of two edges, which points to the side from which the corners run clockwise in
// the game's axes (x right, y up, z away from the camera). Corners (0,0,0), (0,1,0), (1,1,0) give
// (0,0,-1), towards a camera at -z. It is not normalized: its length is twice the face's area.
Vec3 FaceNormal(const ObjFile& obj, const std::array<artgen_test::ObjCorner, 3>& f) {
  Vec3 a = obj.positions[f[0].v], b = obj.positions[f[1].v], c = obj.positions[f[2].v];
  return artgen::Cross(b - a, c - a);
}

TEST(ArtgenModels, EveryFileParsesStrictlyWithConsistentCounts) {
  // Without a lower bound on the number of models, the loop below would pass on an empty list.
  ASSERT_GE(AllModels().size(), 24u);
  for (const Parsed& p : AllModels()) {
    SCOPED_TRACE(p.file);
    const ObjFile& obj = p.obj;
    EXPECT_EQ(obj.error, "");
    EXPECT_TRUE(obj.clockwiseNoted);
    // The header counts start at -1 in the reader, so a file without the header line fails here
    // too.
    EXPECT_EQ(obj.headerTriangles, static_cast<long>(obj.faces.size()));
    EXPECT_EQ(obj.headerVertices, static_cast<long>(obj.positions.size()));
    EXPECT_EQ(obj.uvs.size(), obj.positions.size());
    EXPECT_EQ(obj.normals.size(), obj.positions.size());
    EXPECT_FALSE(obj.groups.empty());
    for (size_t g = 0; g < obj.groups.size(); ++g)
      EXPECT_GT(obj.groupFaceCount[g], 0u) << obj.groups[g];
    for (Vec3 n : obj.normals)
      ASSERT_NEAR(artgen::Length(n), 1.0f, 0.01f);
    // Colours are optional, so this loop does nothing for a model without them.
    for (Vec3 c : obj.colors) {
      ASSERT_TRUE(c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1 && c.z >= 0 && c.z <= 1);
    }
  }
}

TEST(ArtgenModels, FacesAreClockwiseFromTheirFrontAndSolidsPointOut) {
  for (const Parsed& p : AllModels()) {
    SCOPED_TRACE(p.file);
    const ObjFile& obj = p.obj;
    int against = 0;
    double volume = 0;
    for (const auto& f : obj.faces) {
      Vec3 n = FaceNormal(obj, f);
      Vec3 vn = obj.normals[f[0].vn] + obj.normals[f[1].vn] + obj.normals[f[2].vn];
      // The sum of the corner normals stands for the side the face should show. Slivers with
      // almost no area are left out, because the direction of their cross product is mostly
      // rounding noise.
      if (artgen::Length(n) > 1e-7f && artgen::Dot(n, vn) <= 0) ++against;
      // Adds the signed volume of the tetrahedron between the origin and the face. The corners
      // (1,0,0), (0,1,0), (0,0,1) wind away from the origin and add 1/6; the same face reversed
      // subtracts 1/6.
      volume +=
          artgen::Dot(obj.positions[f[0].v], artgen::Cross(obj.positions[f[1].v], obj.positions[f[2].v])) /
          6.0;
    }
    EXPECT_EQ(against, 0) << "faces whose winding disagrees with their normals";
    // Only for a closed surface is the sum independent of where the origin lies, so the sign means
    // nothing for open pieces.
    if (p.closed) {
      EXPECT_GT(volume, 0.0) << "a closed solid must face outward";
    }
  }
}

TEST(ArtgenModels, SizesAndPartsMatchWhatTheGameExpects) {
  struct Expect {
    const char* file;
    std::vector<std::string> groups;
    Vec3 size, tolerance;
    size_t minTriangles, maxTriangles;
  };
  const std::vector<Expect> table = {
      {"snake_head.obj", {"skin", "eye", "pupil"}, {0.49f, 0.27f, 0.55f}, {0.05f, 0.05f, 0.05f}, 200, 6000},
      {"snake_head_jaw.obj", {"skin", "mouth"}, {0.34f, 0.13f, 0.39f}, {0.05f, 0.04f, 0.05f}, 50, 3000},
      {"snake_head_weapon.obj", {"weapon"}, {0.175f, 0.06f, 0.035f}, {0.025f, 0.015f, 0.015f}, 8, 500},
      {"snake_node.obj", {"shell", "rim"}, {0.24f, 0.105f, 0.24f}, {0.01f, 0.015f, 0.01f}, 100, 200},
      {"food_quad.obj", {"food"}, {1, 1, 0}, {0, 0, 0}, 2, 2},
      {"water_slice.obj", {"water"}, {10, 0, 10}, {0, 0, 0}, 800, 800},
      {"grass_blade.obj", {"grass"}, {0.06f, 0.34f, 0.06f}, {0.03f, 0.1f, 0.06f}, 3, 5},
      {"tree_leaf.obj", {"leaf"}, {0.14f, 0, 0.22f}, {0.05f, 0, 0.05f}, 4, 40},
      {"hazard_spiky_rock.obj", {"hazard"}, {1.1f, 0.75f, 1.0f}, {0.3f, 0.3f, 0.3f}, 40, 3000},
      {"hazard_thorn_bush.obj", {"hazard"}, {1.0f, 0.8f, 0.9f}, {0.3f, 0.3f, 0.3f}, 40, 3000},
      {"hazard_cactus.obj", {"hazard"}, {0.8f, 0.95f, 0.45f}, {0.3f, 0.3f, 0.3f}, 40, 3000},
      {"fx_ring.obj", {"fx"}, {1, 0, 1}, {0.01f, 0, 0.01f}, 16, 400},
      {"fx_star.obj", {"fx"}, {0.95f, 0.9f, 0}, {0.05f, 0.05f, 0}, 10, 10},
      {"fx_claws.obj", {"fx"}, {0.72f, 1, 0}, {0.04f, 0.03f, 0}, 30, 60},
      {"terrain_island.obj", {"terrain"}, {30, 2.6f, 30}, {0, 0.6f, 0}, 96 * 96 * 2, 96 * 96 * 2},
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(e.file);
    const ObjFile& obj = Model(e.file);
    ASSERT_EQ(obj.error, "");
    EXPECT_EQ(obj.groups, e.groups);
    Vec3 size = BoundsOf(obj).Size();
    EXPECT_NEAR(size.x, e.size.x, e.tolerance.x + 1e-4f);
    EXPECT_NEAR(size.y, e.size.y, e.tolerance.y + 1e-4f);
    EXPECT_NEAR(size.z, e.size.z, e.tolerance.z + 1e-4f);
    EXPECT_GE(obj.faces.size(), e.minTriangles);
    EXPECT_LE(obj.faces.size(), e.maxTriangles);
  }
  // Each tree kind has a trunk and a separate crown whose triangles become leaves.
  for (const char* kind : {"round", "pine", "tall", "cluster"}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(Model(std::string("tree_") + kind + "_trunk.obj").error, "");
    const ObjFile& crown = Model(std::string("tree_") + kind + "_crown.obj");
    EXPECT_EQ(crown.error, "");
    EXPECT_GE(crown.faces.size(), 40u);
    EXPECT_LE(crown.faces.size(), 400u);
    EXPECT_GE(BoundsOf(crown).min.y, -0.05f) << "the crown's origin is its base";
  }
}

TEST(ArtgenModels, FlatPiecesFaceTheirViewersWithFullUvRange) {
  // The food quad and grass blade face a camera at -z; the water and ring face up.
  const std::vector<std::pair<const char*, Vec3>> table = {
      {"food_quad.obj", {0, 0, -1}},  {"fx_quad.obj", {0, 0, -1}}, {"grass_blade.obj", {0, 0, -1}},
      {"water_slice.obj", {0, 1, 0}}, {"fx_ring.obj", {0, 1, 0}},
  };
  // A dot product above 0.9 lets a face lean up to about 25 degrees from the direction given. The
  // uv range has to reach 0 and 1 exactly, so the piece shows its whole texture without repeating
  // it.
  for (const auto& [file, facing] : table) {
    SCOPED_TRACE(file);
    const ObjFile& obj = Model(file);
    for (const auto& f : obj.faces)
      EXPECT_GT(artgen::Dot(artgen::Normalize(FaceNormal(obj, f)), facing), 0.9f);
    float umin = 1e9f, umax = -1e9f, vmin = 1e9f, vmax = -1e9f;
    for (Vec2 uv : obj.uvs) {
      umin = std::min(umin, uv.x), umax = std::max(umax, uv.x), vmin = std::min(vmin, uv.y),
      vmax = std::max(vmax, uv.y);
    }
    EXPECT_FLOAT_EQ(umin, 0);
    EXPECT_FLOAT_EQ(umax, 1);
    EXPECT_FLOAT_EQ(vmin, 0);
    EXPECT_FLOAT_EQ(vmax, 1);
  }
  // The food quad's uv (0, 0) is its lower left as the camera sees it, and the blade's uv.y follows height.
  const ObjFile& quad = Model("food_quad.obj");
  // The quad is centred on the origin, so the sign of x and y tells which corner a vertex is.
  for (size_t i = 0; i < quad.positions.size(); ++i) {
    EXPECT_FLOAT_EQ(quad.uvs[i].x, quad.positions[i].x > 0 ? 1 : 0);
    EXPECT_FLOAT_EQ(quad.uvs[i].y, quad.positions[i].y > 0 ? 1 : 0);
  }
  const ObjFile& blade = Model("grass_blade.obj");
  // 0.34 is the blade height from the size table: a vertex at 0.17 needs a uv.y of 0.5.
  for (size_t i = 0; i < blade.positions.size(); ++i)
    EXPECT_NEAR(blade.uvs[i].y, blade.positions[i].y / 0.34f, 1e-3f);
}

TEST(ArtgenModels, FloatsAreShortAndStable) {
  // With four decimals, 0.123456 rounds to 0.1235, trailing zeros and a bare point are dropped,
  // and a tiny negative value becomes 0 without a minus sign.
  const std::vector<std::pair<float, std::string>> table = {
      {0.5f, "0.5"}, {-0.0000123f, "0"},    {-1.25f, "-1.25"},
      {3.0f, "3"},   {0.123456f, "0.1235"}, {-15.0f, "-15"},
  };
  for (const auto& [value, text] : table)
    EXPECT_EQ(artgen::FormatFloat(value, 4), text) << value;
}

}  // namespace
