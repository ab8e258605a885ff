// Small helper textures.
#include "tools/artgen/textures.h"

#include <cmath>

#include "tools/artgen/math3.h"
#include "tools/artgen/random.h"

namespace artgen {

// Fills square images texel by texel from the texel's position and, for the two tileable ones, a
// seed. Those two join up at the edges because their inputs repeat over the square: noise with a
// matching period and sine waves with whole cycles. The two glow sprites are white and carry their
// shape in alpha.
Image GrassNoise(int size, uint32_t seed) {
  Image img(size, size);
  const int period = 8;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float u = static_cast<float>(x) / size * period, v = static_cast<float>(y) / size * period;
      float n = Fbm(u, v, seed, 5, period);
      // Stretches contrast around 0.5: noise of 0.6 becomes 0.68, and values below about 0.22 or
      // above 0.78 clamp to 0 or 1.
      n = Clamp01((n - 0.5f) * 1.8f + 0.5f);
      img.BlendOver(x, y, {n, n, n, 1});
    }
  }
  return img;
}

Image WaterNormal(int size, uint32_t seed) {
  // Height = a few plane waves with whole-number wave vectors (so they tile) plus tileable noise.
  struct Wave {
    int kx, ky;
    float amp, phase;
  };
  Rng rng(seed);
  Wave waves[6] = {{3, 1, 0, 0}, {-2, 3, 0, 0}, {1, -4, 0, 0}, {5, 2, 0, 0}, {-4, -3, 0, 0}, {2, 6, 0, 0}};
  for (Wave& w : waves) {
    // Dividing by the wave vector's length keeps short waves from dominating the slopes: (3, 1) is
    // divided by 3.16, (2, 6) by 6.32.
    w.amp = rng.Range(0.5f, 1.0f) / std::sqrt(static_cast<float>(w.kx * w.kx + w.ky * w.ky));
    w.phase = rng.Range(0, 2 * kPi);
  }
  auto height = [&](float u, float v) {
    float h = 0;
    for (const Wave& w : waves)
      h += w.amp * std::sin(2 * kPi * (w.kx * u + w.ky * v) + w.phase);
    return h + 0.6f * Fbm(u * 8, v * 8, seed + 3, 3, 8);
  };
  Image img(size, size);
  float e = 1.0f / size, strength = 0.9f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      // Central difference over one texel each way; e * size is 1, so the divisor is 2 and the
      // slope is per texel.
      float dx = (height(u + e, v) - height(u - e, v)) / (2 * e * size);
      float dy = (height(u, v + e) - height(u, v - e)) / (2 * e * size);
      Vec3 n = Normalize({-dx * strength * 8, -dy * strength * 8, 1});
      img.BlendOver(x, y, {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1});
    }
  }
  return img;
}

Image SoftParticle(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r2 = dx * dx + dy * dy;
      // Flat at the centre and at radius 1, so no rim shows; halfway out r2 is 0.25 and alpha
      // 0.5625.
      float a = r2 >= 1 ? 0 : (1 - r2) * (1 - r2);
      img.BlendOver(x, y, {1, 1, 1, a});
    }
  }
  return img;
}

Image Sparkle(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = std::fabs((x + 0.5f) / size * 2 - 1), dy = std::fabs((y + 0.5f) / size * 2 - 1);
      float r = std::sqrt(dx * dx + dy * dy);
      // Two thin crossed rays plus a round core.
      float ray = std::max(0.0f, 1 - dx * 9 - dy) + std::max(0.0f, 1 - dy * 9 - dx);
      // The core ends at radius 0.45, while the rays taper to the edge; near the centre the sum
      // passes 1, hence the clamp.
      float core = std::max(0.0f, 1 - r * 2.2f);
      float a = Clamp01(ray * 0.9f + core * core);
      img.BlendOver(x, y, {1, 1, 1, a});
    }
  }
  return img;
}

}  // namespace artgen
