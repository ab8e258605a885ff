#pragma once
// Small helper textures: tileable grass noise, a tileable water ripple normal map, a soft round
// particle and a four-point sparkle.
#include <cstdint>

#include "tools/artgen/image.h"

namespace artgen {

// Grey fractal noise in RGB (alpha 1), tileable.
Image GrassNoise(int size, uint32_t seed);
// Tangent-space normals (r = x, g = y across the texture, b = up) of overlapping ripples, tileable.
Image WaterNormal(int size, uint32_t seed);
// White dot with a smooth falloff to transparent at the edge.
Image SoftParticle(int size);
// White four-point star glow.
Image Sparkle(int size);

}  // namespace artgen
