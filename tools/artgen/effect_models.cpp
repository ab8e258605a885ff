// The food quad and the flat effect shapes.
#include <cmath>

#include "tools/artgen/models.h"

namespace artgen {

namespace {

// A quad of side `size` centred at the origin facing -z (toward a camera at -z looking +z), uv (0, 0)
// at the lower left seen from that camera.
Mesh FacingQuad(float size, const std::string& submesh) {
  Mesh m;
  m.hasColors = false;
  m.BeginSubmesh(submesh);
  float h = size / 2;
  // Corners run lower left, upper left, upper right, lower right. For size 1 they lie at -0.5 and
  // 0.5, and the cross product of a-b and a-c points to -z, in agreement with the normal set
  // below.
  uint32_t a = m.AddVertex({-h, -h, 0}, {0, 0}), b = m.AddVertex({-h, h, 0}, {0, 1});
  uint32_t c = m.AddVertex({h, h, 0}, {1, 1}), d = m.AddVertex({h, -h, 0}, {1, 0});
  m.AddTriangle(a, b, c);
  m.AddTriangle(a, c, d);
  for (Vertex& v : m.vertices)
    v.normal = {0, 0, -1};
  return m;
}

// The extent is half the side of the square handed to FlatShape, so 0.5 spans -0.5 to 0.5 on both
// axes. Outlines should stay inside it.
Mesh Flat(const std::vector<Vec2>& outline, float extent, const std::string& submesh) {
  Mesh shape = FlatShape(outline, {-extent, -extent}, {extent, extent});
  shape.hasColors = false;
  Mesh m;
  m.hasColors = false;
  m.BeginSubmesh(submesh);
  m.Append(shape);
  return m;
}

}  // namespace

std::vector<ModelFile> BuildEffectModels() {
  std::vector<ModelFile> out;
  out.push_back({"food_quad.obj",
                 "food picture quad",
                 {"1 x 1, centred, facing -z; uv 0..1 is scaled and offset per instance to one atlas cell.",
                  "Instance scale 0.3 gives a 0.3 picture on the floor, 0.2 a 0.2 picture on a body node."},
                 FacingQuad(kFoodQuadSize, "food"),
                 false});
  out.push_back({"fx_quad.obj",
                 "effect quad",
                 {"1 x 1, centred, facing -z, uv 0..1: for particle textures (soft dot, sparkle)."},
                 FacingQuad(1.0f, "fx"),
                 false});

  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    float a = i * kPi / 5, r = i % 2 == 0 ? 0.5f : 0.21f;
    star.push_back({r * std::sin(a), r * std::cos(a)});  // first point straight up
  }
  out.push_back({"fx_star.obj",
                 "effect star",
                 {"A five-pointed star 1 across, centred, facing -z; uv from its bounding square."},
                 Flat(star, 0.5f, "fx"),
                 false});

  std::vector<Vec2> heart;
  for (int i = 0; i < 32; ++i) {
    float t = i * 2 * kPi / 32;
    float x = 16 * std::pow(std::sin(t), 3.0f);
    float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    heart.push_back({x / 34.0f, (y + 2.5f) / 34.0f});
  }
  out.push_back(
      {"fx_heart.obj",
       "effect heart",
       {"A heart about 1 across, centred, facing -z (the life effect); uv from its bounding square."},
       Flat(heart, 0.5f, "fx"),
       false});

  // Three claw slashes side by side, each a thin blade bowed to the right, for the bite.
  {
    Mesh claws;
    claws.hasColors = false;
    claws.BeginSubmesh("fx");
    for (float x : {-0.3f, 0.0f, 0.3f}) {
      std::vector<Vec2> blade;
      const int steps = 8;
      for (int i = 0; i <= steps; ++i) {  // up the right edge
        float t = static_cast<float>(i) / steps, y = (t - 0.5f) * (x == 0 ? 1.0f : 0.82f);
        float bow = 0.06f * std::sin(t * kPi), half = 0.055f * std::sin(t * kPi) + 0.004f;
        blade.push_back({x + bow + half, y});
      }
      for (int i = steps; i >= 0; --i) {  // and down the left
        float t = static_cast<float>(i) / steps, y = (t - 0.5f) * (x == 0 ? 1.0f : 0.82f);
        float bow = 0.06f * std::sin(t * kPi), half = 0.055f * std::sin(t * kPi) + 0.004f;
        blade.push_back({x + bow - half, y});
      }
      Mesh one = FlatShape(blade, {-0.5f, -0.5f}, {0.5f, 0.5f});
      one.hasColors = false;
      claws.Append(one);
    }
    out.push_back({"fx_claws.obj",
                   "effect claws",
                   {"Three claw slashes 1 tall, centred, facing -z (the bite); uv from the unit square."},
                   std::move(claws),
                   false});
  }

  // Ring in the xz plane facing up: uv.x runs around, uv.y from the inner (0) to the outer edge (1).
  {
    Mesh ring;
    ring.hasColors = false;
    ring.BeginSubmesh("fx");
    const int n = 48;
    const float inner = 0.4f, outer = 0.5f;
    for (int i = 0; i <= n; ++i) {
      float a = i * 2 * kPi / n, u = static_cast<float>(i) / n;
      Vertex v;
      v.normal = {0, 1, 0};
      v.pos = {inner * std::sin(a), 0, inner * std::cos(a)};
      v.uv = {u, 0};
      ring.AddVertex(v);
      v.pos = {outer * std::sin(a), 0, outer * std::cos(a)};
      v.uv = {u, 1};
      ring.AddVertex(v);
    }
    for (int i = 0; i < n; ++i) {
      uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
      ring.AddTriangleFacing(a, b, d, {0, 1, 0});
      ring.AddTriangleFacing(a, d, c, {0, 1, 0});
    }
    out.push_back({"fx_ring.obj",
                   "effect ring",
                   {"A flat ring in the xz plane facing up, radii 0.4 to 0.5, for pulses and shock waves."},
                   std::move(ring),
                   false});
  }
  return out;
}

}  // namespace artgen
