#pragma once
// sf-artgen's whole job in one call: build every model, the island height map and the picture sheets
// from fixed seeds and write them below <out-root>/BundleRes/, byte-identical on every run.
//
//   BundleRes/Model/    terrain_island.obj, terrain_height.bin, water_slice.obj, snake_*.obj,
//                       food_quad.obj, tree_*_trunk.obj / tree_*_crown.obj, tree_leaf.obj,
//                       grass_blade.obj, hazard_*.obj, fx_*.obj
//   BundleRes/Texture/  food_atlas.png (+ food_atlas.txt), LevelIcons/level_<k>.png, grass_noise.png,
//                       water_normal.png, particle_soft.png, sparkle.png
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

// The fixed seed all generated art grows from, and the island's grid and height-map sizes.
constexpr uint32_t kArtSeed = 0x5E4F0A27u;
constexpr int kTerrainQuads = 96;
constexpr int kHeightMapSize = 256;

struct Options {
  std::string outRoot;      // empty: write no files (a preview alone)
  std::string previewPath;  // empty: no preview
  std::string emojiFont;    // defaults to the system colour emoji font
  std::string textFont;     // defaults to the system CJK font (digits)
  int sheetCell = 128;      // pixels per cell of the level icon sheet (drawn by the UI at full resolution)
  // Pixels per cell of the food atlas: it is drawn only in the 3D view, a few blocks wide, so a small cell is
  // as sharp there, quicker to load and a quarter of the memory.
  int foodCell = 64;
};

struct Result {
  bool ok = false;
  std::string error;
  std::vector<std::string> files;  // written, relative to outRoot, in order
};

Result Generate(const Options& options);

}  // namespace artgen
