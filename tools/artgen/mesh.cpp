// Mesh building, shading and the shape primitives of the art generator.
#include "tools/artgen/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

namespace artgen {

// Builds triangle meshes and computes their final normals. The shape functions sample a surface or
// a fan, let AddTriangleFacing settle the winding, and return a mesh in local space that Append
// can copy into a larger one. Shade has to run once the positions are final, because it derives
// normals from them and then merges equal corners. Indices lie in one list of triples and a
// sub-mesh is a run in that list, so code that rewrites indices must keep their number and the
// order of the triangles.
void Mesh::BeginSubmesh(const std::string& name) {
  submeshes.push_back({name, static_cast<uint32_t>(indices.size()), 0});
}

uint32_t Mesh::AddVertex(const Vertex& v) {
  vertices.push_back(v);
  return static_cast<uint32_t>(vertices.size() - 1);
}

// The normal keeps its default of (0, 1, 0) until Shade or the caller sets one.
uint32_t Mesh::AddVertex(Vec3 pos, Vec2 uv, Vec3 color) {
  Vertex v;
  v.pos = pos;
  v.uv = uv;
  v.color = color;
  return AddVertex(v);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  // Without an open sub-mesh the new indices would belong to no run, so one is started on demand.
  if (submeshes.empty()) BeginSubmesh("default");
  indices.insert(indices.end(), {a, b, c});
  submeshes.back().indexCount += 3;
}

// A triangle with no area, or one edge-on to outward, gives a dot product of 0 and keeps the order
// it was given.
void Mesh::AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
  Vec3 n = Cross(vertices[b].pos - vertices[a].pos, vertices[c].pos - vertices[a].pos);
  if (Dot(n, outward) < 0) {
    AddTriangle(a, c, b);
  } else {
    AddTriangle(a, b, c);
  }
}

// Only the geometry is copied: the part's own sub-mesh names are dropped and its triangles extend
// the current run. The part must be a different mesh, because pushing vertices would invalidate
// the loop over its own list.
void Mesh::Append(const Mesh& part, const Affine& xf) {
  // Taken before the copy, this is where the part's vertex 0 lands, so adding it to each index
  // points at the copies.
  uint32_t base = static_cast<uint32_t>(vertices.size());
  for (Vertex v : part.vertices) {
    v.pos = xf.Point(v.pos);
    v.normal = xf.Normal(v.normal);
    vertices.push_back(v);
  }
  // A mirroring transform turns the winding over; swap two corners to keep the fronts in front.
  bool mirrored = xf.Determinant() < 0;
  for (size_t i = 0; i < part.indices.size(); i += 3) {
    uint32_t a = part.indices[i] + base, b = part.indices[i + 1] + base, c = part.indices[i + 2] + base;
    if (mirrored) std::swap(b, c);
    AddTriangle(a, b, c);
  }
}

// The length of the result is twice the triangle's area, which Shade uses as the weight when it
// averages normals.
Vec3 Mesh::FaceNormal(size_t tri) const {
  const Vec3& a = vertices[indices[tri * 3]].pos;
  const Vec3& b = vertices[indices[tri * 3 + 1]].pos;
  const Vec3& c = vertices[indices[tri * 3 + 2]].pos;
  return Cross(b - a, c - a);
}

// An empty mesh returns the inverted start values, with min above max.
Bounds Mesh::ComputeBounds() const {
  Bounds b;
  for (const Vertex& v : vertices) {
    b.min = {std::min(b.min.x, v.pos.x), std::min(b.min.y, v.pos.y), std::min(b.min.z, v.pos.z)};
    b.max = {std::max(b.max.x, v.pos.x), std::max(b.max.y, v.pos.y), std::max(b.max.z, v.pos.z)};
  }
  return b;
}

// Sums the signed tetrahedra between the origin and each triangle. For corners (1,0,0), (0,1,0),
// (0,0,1) the triple product is 1, which gives 1/6. Parts facing the origin count negative, so the
// total does not depend on where a closed mesh stands. The sum is a double to limit rounding over
// many triangles.
float Mesh::SignedVolume() const {
  double sum = 0;
  for (size_t i = 0; i < indices.size(); i += 3) {
    Vec3 a = vertices[indices[i]].pos, b = vertices[indices[i + 1]].pos, c = vertices[indices[i + 2]].pos;
    sum += Dot(a, Cross(b, c));
  }
  return static_cast<float>(sum / 6.0);
}

void Mesh::SetColor(Vec3 color) {
  for (Vertex& v : vertices)
    v.color = color;
}

void Mesh::Paint(const std::function<void(Vertex&)>& painter) {
  for (Vertex& v : vertices)
    painter(v);
}

void Mesh::Transform(const Affine& xf) {
  for (Vertex& v : vertices) {
    v.pos = xf.Point(v.pos);
    v.normal = xf.Normal(v.normal);
  }
  // A mirroring matrix reverses the winding, so two corners trade places to keep the faces
  // pointing outward.
  if (xf.Determinant() < 0) {
    for (size_t i = 0; i < indices.size(); i += 3)
      std::swap(indices[i + 1], indices[i + 2]);
  }
}

void Mesh::OrientBy(const std::function<Vec3(Vec3)>& outward) {
  for (size_t i = 0; i < indices.size(); i += 3) {
    Vec3 a = vertices[indices[i]].pos, b = vertices[indices[i + 1]].pos, c = vertices[indices[i + 2]].pos;
    if (Dot(Cross(b - a, c - a), outward((a + b + c) / 3.0f)) < 0) std::swap(indices[i + 1], indices[i + 2]);
  }
}

// Copies one vertex per index, after which index i is simply i. Sub-mesh runs stay valid because
// the index list keeps its length and order; vertices that no triangle uses disappear.
void Unweld(Mesh& mesh) {
  std::vector<Vertex> vertices;
  vertices.reserve(mesh.indices.size());
  for (uint32_t& idx : mesh.indices) {
    vertices.push_back(mesh.vertices[idx]);
    idx = static_cast<uint32_t>(vertices.size() - 1);
  }
  mesh.vertices = std::move(vertices);
}

void PaintFaces(Mesh& mesh, const std::function<Vec3(size_t, Vec3)>& colour) {
  Unweld(mesh);
  for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
    Vertex* v[3] = {&mesh.vertices[mesh.indices[t * 3]], &mesh.vertices[mesh.indices[t * 3 + 1]],
                    &mesh.vertices[mesh.indices[t * 3 + 2]]};
    Vec3 c = colour(t, (v[0]->pos + v[1]->pos + v[2]->pos) / 3.0f);
    for (Vertex* x : v)
      x->color = c;
  }
}

// The offset must depend on the position alone, or the copies of a seam vertex drift apart and
// open a crack. Normals are left as they were, so Shade has to run afterwards.
void Displace(Mesh& mesh, const std::function<Vec3(Vec3)>& offset) {
  // Shared positions must move together, also where a seam duplicated a vertex.
  for (Vertex& v : mesh.vertices)
    v.pos = v.pos + offset(v.pos);
}

namespace {

// Positions are welded on a fine lattice so seams of parametric surfaces smooth across.
struct PosKey {
  int64_t x, y, z;
  bool operator==(const PosKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
// The hash only chooses a bucket; operator== decides whether two positions are the same, so
// collisions cost time but never weld different points.
struct PosKeyHash {
  size_t operator()(const PosKey& k) const {
    return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
  }
};
// Rounds to steps of 0.0001: 0.12336 and 0.12344 both become 1234 and weld. Two points on either
// side of a rounding limit get different keys, however close they are.
PosKey KeyOf(Vec3 p) {
  return {std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
}

// Holds the raw bits of the 11 floats of a vertex. The memcmp order has no numeric meaning, it
// just has to be consistent for the map. Since bits are compared, 0 and -0 count as different.
struct CornerKey {
  uint32_t bits[11];
  bool operator<(const CornerKey& o) const { return std::memcmp(bits, o.bits, sizeof(bits)) < 0; }
};
CornerKey KeyOf(const Vertex& v) {
  CornerKey k;
  float f[11] = {v.pos.x, v.pos.y, v.pos.z,   v.normal.x, v.normal.y, v.normal.z,
                 v.uv.x,  v.uv.y,  v.color.x, v.color.y,  v.color.z};
  std::memcpy(k.bits, f, sizeof(f));
  return k;
}

}  // namespace

// Rebuilds the mesh corner by corner: find the faces that touch the corner's position, add up
// those within the crease angle of the corner's own face, then reuse an identical earlier vertex
// or add a new one. One index is written per corner in the old order, so the sub-mesh runs still
// fit.
void Shade(Mesh& mesh, float creaseDeg) {
  size_t triCount = mesh.TriangleCount();
  std::vector<Vec3> faceNormals(triCount);
  for (size_t t = 0; t < triCount; ++t)
    faceNormals[t] = mesh.FaceNormal(t);  // area-weighted

  // Grouping by position instead of by vertex index lets faces on both sides of a uv seam see each
  // other.
  std::unordered_map<PosKey, std::vector<uint32_t>, PosKeyHash> facesAt;
  for (size_t t = 0; t < triCount; ++t) {
    for (int c = 0; c < 3; ++c)
      facesAt[KeyOf(mesh.vertices[mesh.indices[t * 3 + c]].pos)].push_back(t);
  }

  // Comparing cosines avoids an acos per pair. At 30 degrees the limit is about 0.866, so faces at
  // a right angle (0) stay apart; at 180 it is -1 and all faces around the point blend.
  float cosCrease = std::cos(creaseDeg * kPi / 180.0f);
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::map<CornerKey, uint32_t> merged;
  vertices.reserve(mesh.indices.size());
  indices.reserve(mesh.indices.size());
  for (size_t t = 0; t < triCount; ++t) {
    Vec3 own = Normalize(faceNormals[t]);
    for (int c = 0; c < 3; ++c) {
      Vertex v = mesh.vertices[mesh.indices[t * 3 + c]];
      Vec3 sum{};
      if (creaseDeg <= 0) {
        sum = own;
      } else {
        for (uint32_t f : facesAt[KeyOf(v.pos)]) {
          // The angle test needs unit normals, but the sum takes the raw ones so that large faces
          // weigh more. The small tolerance keeps coplanar faces together when rounding puts their
          // dot product just under the limit.
          if (Dot(Normalize(faceNormals[f]), own) >= cosCrease - 1e-6f) sum += faceNormals[f];
        }
      }
      // Opposite faces can cancel to zero; the corner then falls back to its own face normal.
      v.normal = Normalize(sum, own);
      // The map entry receives the index the vertex would get if pushed now, and emplace ignores
      // it when the key exists, so the push must follow exactly when inserted is true.
      auto [it, inserted] = merged.emplace(KeyOf(v), static_cast<uint32_t>(vertices.size()));
      if (inserted) vertices.push_back(v);
      indices.push_back(it->second);
    }
  }
  mesh.vertices = std::move(vertices);
  mesh.indices = std::move(indices);
}

// Lays out (nu + 1) x (nv + 1) vertices row by row, with one column more than there are quads even
// when wrapped. Both nu and nv must be at least 1.
Mesh GridSurface(int nu, int nv, bool wrapU, const SurfaceFn& f, const OutwardFn& outward) {
  Mesh m;
  int cols = nu + 1;
  for (int j = 0; j <= nv; ++j) {
    for (int i = 0; i <= nu; ++i) {
      float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
      // The last wrapped column is sampled at 0 so it matches the first exactly, while its stored
      // uv still reaches 1 and the texture does not run backwards across the closing quad.
      float su = (wrapU && i == nu) ? 0.0f : u;
      m.AddVertex(f(su, v), {u, v});
    }
  }
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      // Corners a and b lie on row j, c and d above them on row j + 1; both triangles share the
      // diagonal a-d.
      uint32_t a = j * cols + i, b = a + 1, c = a + cols, d = c + 1;
      Vec3 centre = (m.vertices[a].pos + m.vertices[b].pos + m.vertices[c].pos + m.vertices[d].pos) * 0.25f;
      Vec3 out = outward(centre, (i + 0.5f) / nu, (j + 0.5f) / nv);
      // Skip triangles that collapsed onto a pole.
      auto add = [&](uint32_t x, uint32_t y, uint32_t z) {
        Vec3 n = Cross(m.vertices[y].pos - m.vertices[x].pos, m.vertices[z].pos - m.vertices[x].pos);
        if (Length(n) > 1e-9f) m.AddTriangleFacing(x, y, z, out);
      };
      add(a, c, d);
      add(a, d, b);
    }
  }
  return m;
}

// v runs from the pole at -y to the pole at +y, and u = 0 lies on +z, with u = 0.25 on +x. About
// the origin, the position itself serves as the outward direction.
Mesh Ellipsoid(Vec3 radii, int segments, int rings) {
  return GridSurface(
      segments, rings, true,
      [radii](float u, float v) {
        float lon = u * 2 * kPi, lat = (v - 0.5f) * kPi;
        return Vec3{radii.x * std::cos(lat) * std::sin(lon), radii.y * std::sin(lat),
                    radii.z * std::cos(lat) * std::cos(lon)};
      },
      [](Vec3 p, float, float) { return p; });
}

// The profile needs at least two points, since their number minus one is the row count. Each row
// is turned by twistRad more than the row below it.
Mesh Lathe(const std::vector<Vec2>& profile, int segments, float twistRad) {
  int n = static_cast<int>(profile.size());
  return GridSurface(
      segments, n - 1, true,
      [&](float u, float v) {
        // Recovers the row from v: with 5 points, v = 0.5 gives 2. Rounding is needed because j /
        // nv times nv may fall just short of j.
        int i = std::min(static_cast<int>(std::lround(v * (n - 1))), n - 1);
        float a = u * 2 * kPi + twistRad * i;
        return Vec3{profile[i].x * std::sin(a), profile[i].y, profile[i].x * std::cos(a)};
      },
      // The outward 2D normal of a bottom-to-top profile segment (dr, dy) is (dy, -dr).
      [&](Vec3 c, float, float v) {
        // Here v is the middle of a quad, so truncating gives the segment: 1.5 / 4 with 5 points
        // is segment 1.
        int seg = std::clamp(static_cast<int>(v * (n - 1)), 0, n - 2);
        float r = std::sqrt(c.x * c.x + c.z * c.z);
        Vec3 radial = r > 1e-6f ? Vec3{c.x / r, 0, c.z / r} : Vec3{0, 0, 0};
        float dr = profile[seg + 1].x - profile[seg].x, dy = profile[seg + 1].y - profile[seg].y;
        // A vertical wall (dr = 0) points along the radius. A base running from radius 0 to 1 at
        // one height has dr = 1 and dy = 0, so it points straight down.
        return radial * dy + Vec3{0, -dr, 0};
      });
}

// Only u is closed by the grid. The last tube row comes from an angle of 2 pi and meets the first
// within rounding, which the position lattice in Shade is there to bridge.
Mesh Torus(float ringRadius, float tubeRadius, int segments, int tubeSegments) {
  auto point = [=](float u, float v) {
    float a = u * 2 * kPi, b = v * 2 * kPi;
    float r = ringRadius + tubeRadius * std::cos(b);
    return Vec3{r * std::sin(a), tubeRadius * std::sin(b), r * std::cos(a)};
  };
  Mesh m = GridSurface(segments, tubeSegments, true, point, [=](Vec3 p, float, float) {
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    // The nearest point on the ring's centre circle; outward is the way from there to the surface,
    // which also holds on the inner side of the ring.
    Vec3 core = r > 1e-6f ? Vec3{p.x / r * ringRadius, 0, p.z / r * ringRadius} : Vec3{};
    return p - core;
  });
  return m;
}

Mesh Icosphere(int subdiv) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vec3> pts = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& p : pts)
    p = Normalize(p);
  std::vector<std::array<uint32_t, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                                {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                                {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (int s = 0; s < subdiv; ++s) {
    // Keyed by the sorted pair of ends, so two triangles sharing an edge get the same midpoint and
    // the surface stays closed. It starts empty at each level because splitting creates new edges.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mids;
    auto mid = [&](uint32_t a, uint32_t b) {
      auto key = std::minmax(a, b);
      auto it = mids.find(key);
      if (it != mids.end()) return it->second;
      // Normalising lifts the midpoint from the flat edge onto the unit sphere.
      pts.push_back(Normalize(pts[a] + pts[b]));
      uint32_t idx = static_cast<uint32_t>(pts.size() - 1);
      mids[key] = idx;
      return idx;
    };
    std::vector<std::array<uint32_t, 3>> next;
    for (auto& f : faces) {
      uint32_t ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
      // Three corner triangles and a middle one replace each face, hence 20, 80, 320.
      next.push_back({f[0], ab, ca});
      next.push_back({f[1], bc, ab});
      next.push_back({f[2], ca, bc});
      next.push_back({ab, bc, ca});
    }
    faces = std::move(next);
  }
  Mesh m;
  for (Vec3 p : pts) {
    float u = 0.5f + std::atan2(p.x, p.z) / (2 * kPi),
          v = 0.5f + std::asin(std::clamp(p.y, -1.0f, 1.0f)) / kPi;
    m.AddVertex(p, {u, v});
  }
  for (auto& f : faces)
    m.AddTriangleFacing(f[0], f[1], f[2], (pts[f[0]] + pts[f[1]] + pts[f[2]]));
  return m;
}

// Fans out from the average of the outline points, so that point must see the whole outline or
// triangles overlap. uvMin and uvMax must differ on both axes; a range of -0.5 to 0.5 maps 0 to
// 0.5.
Mesh FlatShape(const std::vector<Vec2>& outline, Vec2 uvMin, Vec2 uvMax) {
  Mesh m;
  Vec2 c{};
  for (Vec2 p : outline) {
    c.x += p.x / outline.size();
    c.y += p.y / outline.size();
  }
  auto uvOf = [&](Vec2 p) {
    return Vec2{(p.x - uvMin.x) / (uvMax.x - uvMin.x), (p.y - uvMin.y) / (uvMax.y - uvMin.y)};
  };
  uint32_t centre = m.AddVertex({c.x, c.y, 0}, uvOf(c));
  std::vector<uint32_t> ring;
  for (Vec2 p : outline)
    ring.push_back(m.AddVertex({p.x, p.y, 0}, uvOf(p)));
  for (size_t i = 0; i < ring.size(); ++i) {
    // Fixing the direction lets the outline run either way round, and the modulo joins the last
    // point to the first.
    m.AddTriangleFacing(centre, ring[i], ring[(i + 1) % ring.size()], {0, 0, -1});
  }
  for (Vertex& v : m.vertices)
    v.normal = {0, 0, -1};
  return m;
}

}  // namespace artgen
