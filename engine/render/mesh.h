#pragma once
// Mesh: CPU-side vertex streams (positions, normals, two uv sets, colours), triangle lists split into
// sub-meshes, and bounds. A device uploads it on first use and again after any change.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/render_types.h"

namespace engine {

// An axis-aligned box as centre and half-size.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Vector3 min() const { return {center.x - extents.x, center.y - extents.y, center.z - extents.z}; }
  Vector3 max() const { return {center.x + extents.x, center.y + extents.y, center.z + extents.z}; }
};

class Mesh : public GpuResource {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

  std::string name;

  // Removes every stream and sub-mesh (one empty sub-mesh remains).
  void Clear();

  // Setting positions recomputes the bounds. Other streams are optional: empty, or one entry per vertex.
  void SetVertices(std::vector<Vector3> positions);
  void SetNormals(std::vector<Vector3> normals);
  void SetUV(std::vector<Vector2> uv);
  void SetUV2(std::vector<Vector2> uv2);
  void SetColors(std::vector<Color> colors);
  const std::vector<Vector3>& vertices() const { return positions_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Vector2>& uv2() const { return uv2_; }
  const std::vector<Color>& colors() const { return colors_; }
  int vertexCount() const { return int(positions_.size()); }

  // Sub-meshes are triangle lists over the shared vertices (three indices per triangle).
  int subMeshCount() const { return int(subMeshes_.size()); }
  void SetSubMeshCount(int count);
  void SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
  // The triangles of one sub-mesh; an empty list for an index out of range.
  const std::vector<uint32_t>& GetTriangles(int subMesh) const;
  // Sub-mesh names (from the material names of a model file); empty when unnamed.
  const std::string& subMeshName(int subMesh) const;
  void SetSubMeshName(int subMesh, std::string subMeshName);

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Smooth normals: area-weighted face normals summed per vertex, using the clockwise front-face rule.
  void RecalculateNormals();

  // Checks that streams have one entry per vertex and indices are in range; says what is wrong.
  bool Validate(std::string* error = nullptr) const;

 private:
  struct SubMesh {
    std::vector<uint32_t> indices;
    std::string name;
  };
  std::vector<Vector3> positions_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Vector2> uv2_;
  std::vector<Color> colors_;
  std::vector<SubMesh> subMeshes_ = std::vector<SubMesh>(1);
  Bounds bounds_;
};

}  // namespace engine
