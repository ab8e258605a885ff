#pragma once
// The play island: a height field over x, z in [-15, 15] (gentle grass hills, sandy beaches, a shore
// that sinks below the water line y = 0), its vertex-coloured mesh, and the raw height map the game
// samples for heights.
//
// Height map file ("SFHM"): magic "SFHM", uint32 width, uint32 height, float minX, minZ, maxX, maxZ,
// then width * height float32 heights in metres, row-major by z then x, all little-endian. Sample
// (i, j) is the terrain height at the centre of texel (i, j): x = minX + (i + 0.5) (maxX - minX) / width,
// z = minZ + (j + 0.5) (maxZ - minZ) / height, so a bilinear texture read at u = (x - minX) / (maxX -
// minX) returns the mesh's height.
#include <cstdint>
#include <vector>

#include "tools/artgen/mesh.h"

namespace artgen {

class HeightField {
 public:
  HeightField(int quads, float minXZ, float maxXZ);

  int Quads() const { return quads_; }
  int Side() const { return quads_ + 1; }  // vertices per row
  float Min() const { return min_; }
  float Max() const { return max_; }
  float Spacing() const { return (max_ - min_) / quads_; }
  float& At(int i, int j) { return heights_[static_cast<size_t>(j) * Side() + i]; }
  float At(int i, int j) const { return heights_[static_cast<size_t>(j) * Side() + i]; }
  Vec3 VertexPos(int i, int j) const;

  // The height of the triangulated mesh at (x, z): each quad is split along its (i, j)-(i + 1, j + 1)
  // diagonal, exactly as BuildTerrainMesh does. Outside the grid the edge is clamped.
  float Sample(float x, float z) const;
  // Slope as |gradient| (rise over run) of the smooth surface at a vertex.
  float SlopeAt(int i, int j) const;
  Vec3 NormalAt(int i, int j) const;

 private:
  int quads_;
  float min_, max_;
  std::vector<float> heights_;
};

// The island's heights on a quads x quads grid; fixed by the seed.
HeightField GenerateIsland(int quads, uint32_t seed);

// The mesh (sub-mesh "terrain", smooth normals, vertex colours by height and slope, uv over the square).
Mesh BuildTerrainMesh(const HeightField& field, uint32_t seed);

// The height map file described above, size x size samples.
std::vector<uint8_t> EncodeHeightMap(const HeightField& field, int size);

// Share of the square whose surface lies at or below y = 0, measured on a fine regular sample grid.
float UnderwaterShare(const HeightField& field);

}  // namespace artgen
