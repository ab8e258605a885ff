#pragma once
// Triangle meshes for the art generator: vertices with position, normal, uv and colour, triangles as
// index triples, and named sub-meshes (runs of triangles, written as `usemtl` groups). Builders make
// parts in local space; Append places a part into the current sub-mesh; Shade computes normals with a
// crease angle (0 = faceted low-poly look, 180 = fully smooth).
//
// Winding: every triangle is clockwise seen from its front (left-handed engine convention), which with
// the usual cross product means cross(b - a, c - a) points out of the face.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/math3.h"

namespace artgen {

struct Vertex {
  Vec3 pos;
  Vec3 normal{0, 1, 0};
  Vec2 uv;
  Vec3 color{1, 1, 1};
};

struct Submesh {
  std::string name;
  uint32_t firstIndex = 0;  // into Mesh::indices
  uint32_t indexCount = 0;
};

struct Bounds {
  Vec3 min{1e30f, 1e30f, 1e30f};
  Vec3 max{-1e30f, -1e30f, -1e30f};
  Vec3 Size() const { return max - min; }
  Vec3 Center() const { return (min + max) * 0.5f; }
};

class Mesh {
 public:
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Submesh> submeshes;
  bool hasColors = true;

  // Starts a new named sub-mesh; triangles added afterwards belong to it.
  void BeginSubmesh(const std::string& name);
  uint32_t AddVertex(const Vertex& v);
  uint32_t AddVertex(Vec3 pos, Vec2 uv = {}, Vec3 color = {1, 1, 1});
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Adds the triangle, flipping it if its face normal points against `outward`.
  void AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c, Vec3 outward);
  // Copies every triangle of part, transformed, into the current sub-mesh.
  void Append(const Mesh& part, const Affine& xf = {});

  size_t TriangleCount() const { return indices.size() / 3; }
  Vec3 FaceNormal(size_t tri) const;  // unnormalised cross(b - a, c - a)
  Bounds ComputeBounds() const;
  // Signed volume (positive when the faces point outward); meaningful for closed meshes.
  float SignedVolume() const;

  void SetColor(Vec3 color);
  void Paint(const std::function<void(Vertex&)>& painter);
  void Transform(const Affine& xf);
  // Flips every triangle whose normal points against outward(triangle centroid).
  void OrientBy(const std::function<Vec3(Vec3 centroid)>& outward);
};

// Gives every triangle its own three vertices (so faces can be painted one by one).
void Unweld(Mesh& mesh);
// Paints each triangle with colour(triangle index, centroid); unwelds first.
void PaintFaces(Mesh& mesh, const std::function<Vec3(size_t tri, Vec3 centroid)>& colour);
// Moves every vertex by offset(position) (jitter, bending); keeps the triangles.
void Displace(Mesh& mesh, const std::function<Vec3(Vec3 p)>& offset);

// Recomputes normals: corners whose faces meet at less than creaseDeg share an area-weighted smooth
// normal, sharper edges keep separate normals. Identical corners are merged afterwards.
void Shade(Mesh& mesh, float creaseDeg);

// A grid surface (nu x nv quads) over f(u, v) with u, v in [0, 1]; wrapU closes it around u. Each quad
// is oriented by outward(quad centre, u, v of the quad's centre).
using SurfaceFn = std::function<Vec3(float u, float v)>;
using OutwardFn = std::function<Vec3(Vec3 p, float u, float v)>;
Mesh GridSurface(int nu, int nv, bool wrapU, const SurfaceFn& f, const OutwardFn& outward);

// A closed ellipsoid (radii along x, y, z) centred at the origin.
Mesh Ellipsoid(Vec3 radii, int segments, int rings);

// A surface of revolution about +y from a profile of (radius, y) points listed bottom to top; a profile
// starting and ending at radius 0 is closed. Faces point away from the axis side of the profile.
Mesh Lathe(const std::vector<Vec2>& profile, int segments, float twistRad = 0);

// A torus in the xz plane: ring radius R, tube radius r.
Mesh Torus(float ringRadius, float tubeRadius, int segments, int tubeSegments);

// An icosphere of radius 1 (subdiv 0 = 20 faces, 1 = 80, 2 = 320) with shared vertices.
Mesh Icosphere(int subdiv);

// A flat single-sided polygon fan in the xy plane facing -z, uv from the bounding square.
Mesh FlatShape(const std::vector<Vec2>& outline, Vec2 uvMin, Vec2 uvMax);

}  // namespace artgen
