#pragma once
// The game's procedural models. Each is a mesh plus its file name under BundleRes/Model/ and the notes
// written into the file's header (pivot, parts, how it is meant to be placed).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/mesh.h"

namespace artgen {

struct ModelFile {
  std::string file;   // e.g. "snake_head.obj"
  std::string title;  // one line for the header
  std::vector<std::string> notes;
  Mesh mesh;
  bool closed = false;  // a watertight solid (every part), so its volume must be positive
};

// The food quad is 2 x 2 so the game's instance scales (0.3 on the floor, 0.2 x node scale on the
// body) show pictures of 0.6 and 0.4 units.
constexpr float kFoodQuadSize = 2.0f;

// The snake: head (skin, eye, pupil), the jaw and fangs it opens for attacks, the body-node shell.
std::vector<ModelFile> BuildCreatureModels();
// Water slice, trees (trunk + crown each), leaf card, grass blade, hazards.
std::vector<ModelFile> BuildSceneryModels(uint32_t seed);
// Food quad and the effect shapes (quad, star, ring, heart).
std::vector<ModelFile> BuildEffectModels();

}  // namespace artgen
