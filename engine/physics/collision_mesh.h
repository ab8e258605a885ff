#pragma once
// Triangle mesh data for mesh colliders: vertex positions and an index list, three indices per triangle.
// A render mesh hands its positions and indices over in this form; tools and tests build grids with
// HeightGrid.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

struct CollisionMesh {
  std::vector<Vector3> vertices;
  std::vector<int> indices;

  int triangleCount() const { return int(indices.size() / 3); }
  // False (with the reason) for a list that is not whole triangles or points past the vertices.
  bool Validate(std::string* error = nullptr) const;
  // The axis-aligned box around the vertices; both zero for an empty mesh.
  void GetBounds(Vector3& min, Vector3& max) const;

  // A grid of quadsX x quadsZ quads over [x0, x0 + sizeX] x [z0, z0 + sizeZ], vertex heights from
  // height(x, z), triangles facing up. Each quad splits along its (x0, z0)-(x1, z1) diagonal.
  static CollisionMesh HeightGrid(int quadsX, int quadsZ, float x0, float z0, float sizeX, float sizeZ,
                                  const std::function<float(float x, float z)>& height);
};

}  // namespace engine
