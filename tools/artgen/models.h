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

// Sizes follow the snake's trail: the body shows one bead per trail step of 0.2 units (the snake's
// nodeStepLength), so a bead is a fifth wider than a step and its neighbours overlap a little into one
// body, and the head is about two beads across. The shapes are designed at a larger size and scaled down by these.
constexpr float kTrailStep = 0.2f;
constexpr float kHeadScale = 0.5f;    // the head's design (1 across, ground 0.35 below its centre)
constexpr float kNodeScale = 0.3f;    // the bead's design (0.8 across) to 0.24

// The food quad is 1 x 1 so the game's instance scales (0.3 on the floor, 0.2 x node scale on the
// body) show pictures of 0.3 and 0.2 units: a body picture no wider than a trail step.
constexpr float kFoodQuadSize = 1.0f;

// The snake: head (skin, eye, pupil), the jaw and fangs it opens for attacks, the body-node shell.
std::vector<ModelFile> BuildCreatureModels();
// Water slice, trees (trunk + crown each), leaf card, grass blade, hazards.
std::vector<ModelFile> BuildSceneryModels(uint32_t seed);
// Food quad and the effect shapes (quad, star, ring, heart).
std::vector<ModelFile> BuildEffectModels();

}  // namespace artgen
