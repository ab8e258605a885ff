// Reading and writing Wavefront OBJ models.
#include "engine/render/obj_format.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace {

using namespace engine;

TEST(ObjFormatTest, ReadsColoursUvNormalsAndSubMeshesAsStored) {
  auto mesh = ReadObj(R"(# two quads
mtllib snake.mtl
o head
v 0 0 0 1 0 0
v 0 1 0 0 1 0
v 1 1 0 0 0 1
v 1 0 0 1 1 1
vt 0 0
vt 0 1
vt 1 1
vt 1 0
vn 0 0 -1
usemtl Body
f 1/1/1 2/2/1 3/3/1 4/4/1
usemtl Eyes
s off
f -4/1/1 -2/3/1 -1/4/1
)",
                      "BundleRes/Prefab/head.obj");
  ASSERT_NE(mesh, nullptr);
  // The object line and the file name both say "head", so this holds whichever of them supplies
  // the name.
  EXPECT_EQ(mesh->name, "head");
  // The two faces have seven corners but use only four distinct v/vt/vn triples.
  EXPECT_EQ(mesh->vertexCount(), 4);  // corners with the same v/vt/vn are shared
  ASSERT_EQ(mesh->subMeshCount(), 2);
  EXPECT_EQ(mesh->subMeshName(0), "Body");
  EXPECT_EQ(mesh->subMeshName(1), "Eyes");
  // The quad becomes a fan with its corner order kept (clockwise stays clockwise).
  EXPECT_EQ(mesh->GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // Negative indices count back from the last vertex read so far. With four vertices, -4, -2 and
  // -1 mean 1, 3 and 4, which are 0, 2 and 3 counted from zero.
  EXPECT_EQ(mesh->GetTriangles(1), (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(mesh->vertices()[2], (Vector3{1, 1, 0}));
  EXPECT_EQ(mesh->colors()[1], (Color{0, 1, 0, 1}));
  EXPECT_EQ(mesh->uv()[3], (Vector2{1, 0}));
  EXPECT_EQ(mesh->normals()[0], (Vector3{0, 0, -1}));
  // The corners span (0, 0, 0) to (1, 1, 0); extents are half the size, not the full size.
  EXPECT_EQ(mesh->bounds().center, (Vector3{0.5f, 0.5f, 0}));
  EXPECT_EQ(mesh->bounds().extents, (Vector3{0.5f, 0.5f, 0}));
}

TEST(ObjFormatTest, PositionsWithoutColourReadWhiteWhenOthersHaveColour) {
  auto mesh = ReadObj("v 0 0 0\nv 0 1 0 0.5 0.5 0.5\nv 1 0 0\nf 1 2 3\n");
  ASSERT_NE(mesh, nullptr);
  // One coloured vertex is enough to give the mesh a colour for each vertex, with white filling
  // the gaps. Attributes that no face corner refers to stay empty instead of being padded.
  ASSERT_EQ(mesh->colors().size(), 3u);
  EXPECT_EQ(mesh->colors()[0], Color::white());
  EXPECT_EQ(mesh->colors()[1], (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(mesh->uv().empty());
  EXPECT_TRUE(mesh->normals().empty());
}

TEST(ObjFormatTest, BadLinesGiveTheirLineNumber) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"v 0 0 0\nv 1 x 0\n", "m.obj:2: v has a value that is not a number"},
      {"v 0 0\n", "m.obj:1: v needs x y z"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "m.obj:4: face uses vertex 4 of 3"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "m.obj:3: face needs at least 3 corners"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n", "m.obj:4: face uses uv 1 of 0"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/ 2/x 3\n", "m.obj:4: face corner '2/x'"},
      {"v 0 0 0\nf 0 0 0\n", "m.obj:2: face uses vertex 0 of 1"},
      {"\n\ncurv 0 1\n", "m.obj:3: unknown statement 'curv'"},
      {"usemtl\n", "m.obj:1: usemtl needs a material name"},
      {"vt 1\n", "m.obj:1: vt needs 2 or 3 numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sftest::LogCapture log;
    // The reason must reach both the caller's string and the log, and both are new for each case.
    std::string error;
    EXPECT_EQ(ReadObj(c.text, "m.obj", &error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
  }
}

TEST(ObjFormatTest, WrittenModelReadsBackTheSame) {
  Mesh mesh("shell");
  // The numbers are short binary fractions such as 0.25 and 3.5, so they survive the trip through
  // text and can be compared exactly.
  mesh.SetVertices({{0, 0, 0}, {0, 1, 0.25f}, {1, 1, -2}, {1, 0, 3.5f}});
  // One alpha is 0.5 because reading a colour without alpha gives 1; the writer has to store alpha
  // for this to come back.
  mesh.SetColors({{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 1}, {0.25f, 0.5f, 0.75f, 1}});
  mesh.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh.RecalculateNormals();
  mesh.SetSubMeshCount(2);
  mesh.SetTriangles({0, 1, 2}, 0);
  mesh.SetTriangles({0, 2, 3}, 1);
  // Only the second sub-mesh is named here, and only its name is compared below.
  mesh.SetSubMeshName(1, "Inner");
  auto back = ReadObj(WriteObj(mesh), "shell.obj");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->vertices(), mesh.vertices());
  EXPECT_EQ(back->colors(), mesh.colors());
  EXPECT_EQ(back->uv(), mesh.uv());
  EXPECT_EQ(back->normals(), mesh.normals());
  ASSERT_EQ(back->subMeshCount(), 2);
  EXPECT_EQ(back->GetTriangles(1), mesh.GetTriangles(1));
  EXPECT_EQ(back->subMeshName(1), "Inner");
}

TEST(MeshTest, NormalsFollowTheClockwiseFrontFace) {
  // Seen from -z (a camera looking along +z), these corners run clockwise: the face looks at -z.
  Mesh mesh;
  // The edges from the first corner are (0, 1, 0) and (1, 0, 0); their cross product in that order
  // is (0, 0, -1). Swapping two corners would flip the normal.
  mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  mesh.SetTriangles({0, 1, 2});
  mesh.RecalculateNormals();
  EXPECT_EQ(mesh.normals()[0], (Vector3{0, 0, -1}));
  std::string problem;
  // SetTriangles takes a list that is not a multiple of three; it is Validate that finds the two
  // stray indices and names the sub-mesh.
  mesh.SetTriangles({0, 1});
  EXPECT_FALSE(mesh.Validate(&problem));
  EXPECT_EQ(problem, "sub-mesh 0 has 2 indices, not whole triangles");
}

}  // namespace
