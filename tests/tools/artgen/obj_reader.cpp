// Strict OBJ subset reader for the generator tests.
#include "tests/tools/artgen/obj_reader.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace artgen_test {

// Reads on after a bad line, but keeps only the first error, since later ones often follow from
// it. The result may therefore be partly filled, and its indices are to be relied on only when the
// error is empty.
ObjFile ReadObj(const std::string& text) {
  ObjFile obj;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (obj.error.empty()) obj.error = "line " + std::to_string(lineNo) + ": " + why + " [" + line + "]";
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty()) continue;
    if (line[0] == '#') {
      long v = 0, t = 0;
      // Two matches mean that both numbers were read; other comment lines leave the counts as they
      // are.
      if (std::sscanf(line.c_str(), "# vertices %ld, triangles %ld", &v, &t) == 2) {
        obj.headerVertices = v;
        obj.headerTriangles = t;
      }
      if (line.find("clockwise") != std::string::npos) obj.clockwiseNoted = true;
      continue;
    }
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "v") {
      std::vector<float> f;
      float x;
      while (ls >> x)
        f.push_back(x);
      if (f.size() != 3 && f.size() != 6) fail("v needs 3 or 6 numbers");
      if (f.size() >= 3) obj.positions.push_back({f[0], f[1], f[2]});
      if (f.size() == 6) obj.colors.push_back({f[3], f[4], f[5]});
    } else if (tag == "vt") {
      artgen::Vec2 uv;
      if (!(ls >> uv.x >> uv.y)) fail("vt needs 2 numbers");
      obj.uvs.push_back(uv);
    } else if (tag == "vn") {
      artgen::Vec3 n;
      if (!(ls >> n.x >> n.y >> n.z)) fail("vn needs 3 numbers");
      obj.normals.push_back(n);
    } else if (tag == "usemtl") {
      std::string name;
      if (!(ls >> name)) fail("usemtl needs a name");
      obj.groups.push_back(name);
      obj.groupFaceCount.push_back(0);
    } else if (tag == "f") {
      std::array<ObjCorner, 3> face{};
      std::string corner;
      int n = 0;
      while (ls >> corner) {
        int a = 0, b = 0, c = 0;
        char tail = 0;
        // The extra %c catches trailing characters: 1/2/3 gives 3 matches, 1/2/3x gives 4 and 1//3
        // gives 1, so only the full form passes.
        if (std::sscanf(corner.c_str(), "%d/%d/%d%c", &a, &b, &c, &tail) != 3) fail("corner is not a/b/c");
        // OBJ counts from 1, so 1/1/1 becomes 0, 0, 0. Corners past the third are counted but not
        // stored, which keeps the write inside the array.
        if (n < 3) face[n] = {a - 1, b - 1, c - 1};
        ++n;
      }
      if (n != 3) fail("face is not a triangle");
      if (obj.groups.empty()) fail("face before any usemtl");
      for (const ObjCorner& k : face) {
        // Compares with what has been read so far, so a face has to come after the vertices it
        // uses. Relative (negative) OBJ indices fail here as well.
        if (k.v < 0 || k.v >= static_cast<int>(obj.positions.size()) || k.vt < 0 ||
            k.vt >= static_cast<int>(obj.uvs.size()) || k.vn < 0 ||
            k.vn >= static_cast<int>(obj.normals.size())) {
          fail("index out of range");
        }
      }
      obj.faces.push_back(face);
      if (!obj.groupFaceCount.empty()) ++obj.groupFaceCount.back();
    } else {
      fail("unknown tag " + tag);
    }
  }
  // Colours are matched to positions by index, so a file has to colour all its vertices or none.
  if (!obj.colors.empty() && obj.colors.size() != obj.positions.size()) {
    obj.error = obj.error.empty() ? "some vertices lack colours" : obj.error;
  }
  return obj;
}

}  // namespace artgen_test
