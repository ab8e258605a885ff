#pragma once
// A strict reader for the OBJ subset the engine loads (v with optional colour, vt, vn, usemtl, triangle
// faces a/b/c), written independently of the generator's writer so the tests check the text itself.
#include <array>
#include <string>
#include <vector>

#include "tools/artgen/math3.h"

namespace artgen_test {

struct ObjCorner {
  int v, vt, vn;  // 0-based
};

struct ObjFile {
  std::vector<artgen::Vec3> positions, colors, normals;
  std::vector<artgen::Vec2> uvs;
  std::vector<std::array<ObjCorner, 3>> faces;
  std::vector<std::string> groups;     // usemtl names in order
  std::vector<size_t> groupFaceCount;  // faces per group
  long headerVertices = -1, headerTriangles = -1;
  bool clockwiseNoted = false;  // the header states the winding
  std::string error;            // empty when the text parsed cleanly
};

ObjFile ReadObj(const std::string& text);

}  // namespace artgen_test
