#pragma once
// A look at the generated art without the engine: a small software rasteriser (orthographic, z-buffer,
// back faces culled by the engine's clockwise-front rule, vertex colours with one light) that draws the
// island with water, scattered props and a snake, a close-up of the snake with its food pictures, and a
// sheet of every model.
#include <vector>

#include "tools/artgen/image.h"
#include "tools/artgen/models.h"
#include "tools/artgen/terrain.h"

namespace artgen {

// Four 1024 x 1024 panels: the island, the snake close up in its bite pose, the model sheet and head
// portraits.
Image RenderPreview(const HeightField& field, const Mesh& terrain, const std::vector<ModelFile>& models,
                    const Image& atlas);

}  // namespace artgen
