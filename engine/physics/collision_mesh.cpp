/*
 * Checks, measures and generates indexed triangle data. Validate guards the rule the other code
 * depends on, that each index points at an existing vertex and the indices form whole triangles.
 * GetBounds looks at vertices only, and HeightGrid builds its lists so that neighbouring quads
 * share vertices.
 */
#include "engine/physics/collision_mesh.h"

namespace engine {

// Stops at the first problem, and error may be null. An empty mesh passes. Vertices that no
// triangle uses must still be finite.
bool CollisionMesh::Validate(std::string* error) const {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (indices.size() % 3 != 0)
    return fail("index count " + std::to_string(indices.size()) + " is not whole triangles");
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || size_t(indices[i]) >= vertices.size())
      return fail("index " + std::to_string(indices[i]) + " at " + std::to_string(i) + " is outside the " +
                  std::to_string(vertices.size()) + " vertices");
  for (const Vector3& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return fail("a vertex is not finite");
  return true;
}

void CollisionMesh::GetBounds(Vector3& min, Vector3& max) const {
  if (vertices.empty()) {
    min = max = Vector3::zero();
    return;
  }
  min = max = vertices[0];
  for (const Vector3& v : vertices) {
    min = Vector3::Min(min, v);
    max = Vector3::Max(max, v);
  }
}

CollisionMesh CollisionMesh::HeightGrid(int quadsX, int quadsZ, float x0, float z0, float sizeX, float sizeZ,
                                        const std::function<float(float, float)>& height) {
  CollisionMesh mesh;
  if (quadsX <= 0 || quadsZ <= 0) return mesh;
  // One more vertex than quads per row, because neighbours share their edge.
  const int rowLength = quadsX + 1;
  mesh.vertices.reserve(size_t(rowLength) * (quadsZ + 1));
  for (int j = 0; j <= quadsZ; ++j)
    for (int i = 0; i <= quadsX; ++i) {
      float x = x0 + sizeX * float(i) / float(quadsX);
      float z = z0 + sizeZ * float(j) / float(quadsZ);
      // Without a height function the grid is flat at y = 0.
      mesh.vertices.push_back({x, height ? height(x, z) : 0.0f, z});
    }
  mesh.indices.reserve(size_t(quadsX) * quadsZ * 6);
  for (int j = 0; j < quadsZ; ++j)
    for (int i = 0; i < quadsX; ++i) {
      // With quadsX = 2 a row has 3 vertices, so quad i = 1, j = 1 has a = 4, b = 5, c = 7, d = 8.
      int a = j * rowLength + i, b = a + 1, c = a + rowLength, d = c + 1;
      // Clockwise seen from above (left-handed, y up): the faces point up.
      mesh.indices.insert(mesh.indices.end(), {a, c, d, a, d, b});
    }
  return mesh;
}

}  // namespace engine
