// Mesh data and the checks a device relies on before uploading it.
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"

namespace engine {

namespace {
// Stores a mesh's vertex streams and triangle lists, and derives bounds and normals from them.
// Stream setters move their argument in and call MarkChanged, which tells a device that its upload
// is stale. They compare neither stream lengths nor index ranges, so streams can be set in any
// order and Validate judges the finished whole. Sub-mesh getters return references, and these two
// constants give them something to refer to when the index is out of range.
const std::vector<uint32_t> kNoIndices;
const std::string kNoName;
}  // namespace

void Mesh::Clear() {
  positions_.clear();
  normals_.clear();
  uv_.clear();
  uv2_.clear();
  colors_.clear();
  // Keeping one empty sub-mesh means sub-mesh 0 exists even in a cleared mesh.
  subMeshes_.assign(1, SubMesh{});
  bounds_ = {};
  MarkChanged();
}

void Mesh::SetVertices(std::vector<Vector3> positions) {
  positions_ = std::move(positions);
  RecalculateBounds();
  MarkChanged();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  MarkChanged();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  MarkChanged();
}

void Mesh::SetUV2(std::vector<Vector2> uv2) {
  uv2_ = std::move(uv2);
  MarkChanged();
}

void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  MarkChanged();
}

void Mesh::SetSubMeshCount(int count) {
  // Shrinking drops the triangles and names at the tail; a count of 0 or less is raised to 1.
  subMeshes_.resize(size_t(std::max(count, 1)));
  MarkChanged();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
  if (subMesh < 0) {
    Log::Error(Cat("Mesh '", name, "': sub-mesh index ", subMesh, " is negative"));
    return;
  }
  // Skipped sub-meshes are created empty: setting sub-mesh 3 on a new mesh makes four, and 0 to 2
  // have no triangles.
  if (subMesh >= subMeshCount()) subMeshes_.resize(size_t(subMesh) + 1);
  subMeshes_[size_t(subMesh)].indices = std::move(indices);
  MarkChanged();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNoIndices;
  return subMeshes_[size_t(subMesh)].indices;
}

const std::string& Mesh::subMeshName(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNoName;
  return subMeshes_[size_t(subMesh)].name;
}

void Mesh::SetSubMeshName(int subMesh, std::string subMeshName) {
  if (subMesh < 0) return;
  if (subMesh >= subMeshCount()) subMeshes_.resize(size_t(subMesh) + 1);
  subMeshes_[size_t(subMesh)].name = std::move(subMeshName);
}

void Mesh::RecalculateBounds() {
  if (positions_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from the first vertex, not from zero, keeps the origin out of the box. For x values 1
  // and 5 the centre is 3 and the half-size 2.
  Vector3 lo = positions_[0], hi = positions_[0];
  for (const Vector3& p : positions_) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bounds_.center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  bounds_.extents = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> sum(positions_.size());
  for (const SubMesh& sm : subMeshes_) {
    // The bound leaves out a trailing partial triangle, and triangles with an index out of range
    // are skipped, so this also runs on data Validate would reject.
    for (size_t t = 0; t + 2 < sm.indices.size(); t += 3) {
      uint32_t a = sm.indices[t], b = sm.indices[t + 1], c = sm.indices[t + 2];
      if (a >= positions_.size() || b >= positions_.size() || c >= positions_.size()) continue;
      const Vector3 &p0 = positions_[a], &p1 = positions_[b], &p2 = positions_[c];
      Vector3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
      Vector3 e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
      // Left-handed with clockwise front faces: the outward normal is e1 x e2.
      Vector3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
      // The length of n is twice the triangle's area, so adding it before normalising gives the
      // area weighting. Corners (0,0,0), (0,1,0), (1,0,0) add (0,0,-1).
      for (uint32_t i : {a, b, c}) {
        sum[i].x += n.x;
        sum[i].y += n.y;
        sum[i].z += n.z;
      }
    }
  }
  for (Vector3& n : sum) {
    float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A vertex that no triangle uses, or whose face normals cancel out, keeps its tiny sum instead
    // of being divided by zero.
    if (len > 1e-20f) n = {n.x / len, n.y / len, n.z / len};
  }
  normals_ = std::move(sum);
  MarkChanged();
}

// Stops at the first problem. The error string is written only on failure, so on success it keeps
// its old content.
bool Mesh::Validate(std::string* error) const {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  size_t n = positions_.size();
  if (!normals_.empty() && normals_.size() != n)
    return fail(Cat(normals_.size(), " normals for ", n, " vertices"));
  if (!uv_.empty() && uv_.size() != n) return fail(Cat(uv_.size(), " uvs for ", n, " vertices"));
  if (!uv2_.empty() && uv2_.size() != n) return fail(Cat(uv2_.size(), " uv2s for ", n, " vertices"));
  if (!colors_.empty() && colors_.size() != n)
    return fail(Cat(colors_.size(), " colours for ", n, " vertices"));
  for (size_t s = 0; s < subMeshes_.size(); ++s) {
    const auto& idx = subMeshes_[s].indices;
    if (idx.size() % 3 != 0)
      return fail(Cat("sub-mesh ", s, " has ", idx.size(), " indices, not whole triangles"));
    for (uint32_t i : idx)
      if (i >= n) return fail(Cat("sub-mesh ", s, " uses vertex ", i, " of ", n));
  }
  return true;
}

}  // namespace engine
