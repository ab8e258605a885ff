// Scenery models: the water slice, trees with separate crowns, the leaf card, the grass blade and the
// hazard props. All low-poly and faceted, coloured per face.
#include <cmath>
#include <cstdio>

#include "tools/artgen/models.h"
#include "tools/artgen/random.h"

namespace artgen {

namespace {

// Pushes vertices in or out along their direction from `centre` by up to `amount`, the same for
// vertices that share a position.
void Jitter(Mesh& mesh, Vec3 centre, float amount, uint32_t seed) {
  // Rounding to thousandths gives vertices at one position the same hash key, so the faces around
  // a shared corner move together and no crack opens. A hash of 0.75 becomes r = 0.5, half of
  // `amount` outward.
  Displace(mesh, [&](Vec3 p) {
    int qx = static_cast<int>(std::lround(p.x * 1000)), qy = static_cast<int>(std::lround(p.y * 1000));
    int qz = static_cast<int>(std::lround(p.z * 1000));
    float r = HashUnit(qx * 7 + qz, qy, seed) * 2 - 1;
    return Normalize(p - centre) * (r * amount);
  });
}

// Per-face colour: a gradient from `low` to `high` over the height range, with a random brightness.
void PaintByHeight(Mesh& mesh, Vec3 low, Vec3 high, float y0, float y1, float variation, uint32_t seed) {
  // The brightness factor runs from 1 - variation to just under 1 + variation, so 0.1 gives 0.9 to
  // 1.1. It is keyed by triangle index: adding or reordering faces before painting moves the
  // pattern. y0 and y1 must differ, as their difference is the divisor.
  PaintFaces(mesh, [&](size_t tri, Vec3 c) {
    Vec3 col = Lerp(low, high, Clamp01((c.y - y0) / (y1 - y0)));
    return col * (1.0f - variation + 2 * variation * HashUnit(static_cast<int>(tri), 3, seed));
  });
}

// The profile is (radius, height) pairs that start and end on the axis, which closes the underside
// and the tip. A negative `base` slides the whole cone down: height 0.2 with base -0.04 puts the
// tip at 0.16.
Mesh Cone(float radius, float height, int sides, float base = 0) {
  return Lathe({{0, base}, {radius, base}, {0, base + height}}, sides);
}

// The foot flares to 1.4 times r0, then the side tapers almost evenly to r1. Trunk(1.2, 0.12,
// 0.07) has radius 0.168 on the ground, 0.12 at height 0.18, 0.09 at 0.78 and 0.07 at the top.
Mesh Trunk(float height, float r0, float r1, int sides) {
  return Lathe({{0, 0},
                {r0 * 1.4f, 0},
                {r0, 0.15f * height},
                {Lerp(r0, r1, 0.6f), 0.65f * height},
                {r1, height},
                {0, height}},
               sides, 0.15f);
}

// The jitter comes before the scaling, so the bumps stretch with the radii: 0.12 along an axis of
// radius 0.82 moves a vertex by at most about 0.1.
Mesh Blob(int subdiv, Vec3 radii, float jitter, uint32_t seed) {
  Mesh m = Icosphere(subdiv);
  Jitter(m, {}, jitter, seed);
  m.Transform(Affine::Scale(radii));
  return m;
}

// The submesh is opened on a fresh mesh before the shaded parts are appended, so a model built
// from many pieces goes out under one named group. Colours must already be painted, since nothing
// here sets them.
ModelFile Finish(std::string file, std::string title, std::vector<std::string> notes, Mesh parts, bool closed,
                 const std::string& submesh = "default") {
  Shade(parts, 0);
  Mesh m;
  m.BeginSubmesh(submesh);
  m.Append(parts);
  return {std::move(file), std::move(title), std::move(notes), std::move(m), closed};
}

const Vec3 kBark{0.5f, 0.33f, 0.2f}, kBarkDark{0.36f, 0.23f, 0.14f};

// The crown is not moved here. It stays around its own origin, and `crownAt` goes only into the
// trunk's notes, so whoever assembles the tree must apply that offset.
void AddTree(std::vector<ModelFile>& out, const std::string& name, Mesh trunk, Mesh crown, Vec3 crownAt,
             const std::string& look) {
  // The finished sentence is about 50 characters for offsets of this size, and snprintf would cut
  // a longer one rather than overrun the buffer.
  char where[96];
  std::snprintf(where, sizeof(where), "Place the crown at (%.2f, %.2f, %.2f) on the trunk.", crownAt.x,
                crownAt.y, crownAt.z);
  out.push_back(Finish("tree_" + name + "_trunk.obj", "tree trunk (" + name + ")",
                       {"Origin at the foot of the trunk on the ground.", where, look}, std::move(trunk),
                       true, "trunk"));
  out.push_back(Finish("tree_" + name + "_crown.obj", "tree crown hat (" + name + ")",
                       {"Origin at the crown's base centre; every triangle becomes one leaf card.", look},
                       std::move(crown), true, "crown"));
}

}  // namespace

std::vector<ModelFile> BuildSceneryModels(uint32_t seed) {
  std::vector<ModelFile> out;

  // Water slice: 10 x 10, 20 x 20 quads, y = 0, uv 0..1 over the slice.
  {
    Mesh water;
    water.hasColors = false;
    water.BeginSubmesh("water");
    const int n = 20;
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= n; ++i) {
        Vertex v;
        v.pos = {-5.0f + 10.0f * i / n, 0, -5.0f + 10.0f * j / n};
        v.uv = {static_cast<float>(i) / n, static_cast<float>(j) / n};
        water.AddVertex(v);
      }
    }
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
        water.AddTriangle(a, c, d);
        water.AddTriangle(a, d, b);
      }
    }
    out.push_back({"water_slice.obj",
                   "water slice",
                   {"A flat 10 x 10 slice at y = 0 centred on its origin, 20 x 20 quads for wave shaders.",
                    "Nine slices tile the sea around the player; uv runs 0..1 over the slice."},
                   std::move(water),
                   false});
  }

  // Trees: four kinds, trunk and crown each.
  {
    // Round broadleaf.
    Mesh trunk = Trunk(1.2f, 0.12f, 0.07f, 6);
    Mesh branch = Cone(0.045f, 0.45f, 5);
    trunk.Append(branch, Affine::Translate({0.03f, 0.6f, 0}) * Affine::AlignY({0.8f, 1, 0.2f}));
    PaintByHeight(trunk, kBarkDark, kBark, 0, 1.2f, 0.08f, seed + 1);
    Mesh crown = Blob(1, {0.82f, 0.7f, 0.82f}, 0.12f, seed + 2);
    crown.Transform(Affine::Translate({0, 0.7f, 0}));
    PaintByHeight(crown, {0.2f, 0.48f, 0.17f}, {0.42f, 0.72f, 0.26f}, 0, 1.4f, 0.1f, seed + 3);
    AddTree(out, "round", std::move(trunk), std::move(crown), {0, 1.0f, 0},
            "A round broadleaf tree, about 2.3 tall.");

    // Pine: three stacked cones.
    trunk = Trunk(0.9f, 0.1f, 0.06f, 6);
    PaintByHeight(trunk, kBarkDark, kBark, 0, 0.9f, 0.08f, seed + 4);
    crown = Mesh();
    const float radii[3] = {0.74f, 0.57f, 0.38f}, bases[3] = {0, 0.45f, 0.88f},
                heights[3] = {0.75f, 0.66f, 0.6f};
    for (int i = 0; i < 3; ++i) {
      Mesh tier = Lathe({{0, bases[i]},
                         {radii[i], bases[i]},
                         {radii[i] * 0.55f, bases[i] + heights[i] * 0.45f},
                         {0, bases[i] + heights[i]}},
                        7, 0.2f);
      crown.Append(tier, Affine::RotateY(0.4f * i));
    }
    PaintByHeight(crown, {0.1f, 0.36f, 0.2f}, {0.24f, 0.56f, 0.3f}, 0, 1.5f, 0.1f, seed + 5);
    AddTree(out, "pine", std::move(trunk), std::move(crown), {0, 0.6f, 0},
            "A pine of three stacked cones, about 2.1 tall.");

    // Tall poplar with a pale birch-like bark.
    trunk = Trunk(1.6f, 0.08f, 0.05f, 6);
    PaintFaces(trunk, [&](size_t tri, Vec3) {
      return HashUnit(static_cast<int>(tri), 9, seed) < 0.25f ? Vec3{0.25f, 0.22f, 0.2f}
                                                              : Vec3{0.9f, 0.88f, 0.82f};
    });
    crown = Blob(1, {0.5f, 1.05f, 0.5f}, 0.1f, seed + 6);
    crown.Transform(Affine::Translate({0, 1.05f, 0}));
    PaintByHeight(crown, {0.36f, 0.55f, 0.16f}, {0.62f, 0.8f, 0.28f}, 0, 2.1f, 0.1f, seed + 7);
    AddTree(out, "tall", std::move(trunk), std::move(crown), {0, 1.2f, 0},
            "A tall narrow poplar, about 3.3 tall.");

    // Forked tree with a cluster of three small crowns.
    trunk = Trunk(0.7f, 0.11f, 0.08f, 6);
    Vec3 forks[2] = {{-0.9f, 1, 0.3f}, {0.8f, 1, -0.4f}};
    for (Vec3 f : forks)
      trunk.Append(Cone(0.07f, 0.65f, 5), Affine::Translate({0, 0.6f, 0}) * Affine::AlignY(f));
    PaintByHeight(trunk, kBarkDark, kBark, 0, 1.2f, 0.08f, seed + 8);
    crown = Mesh();
    const Vec3 blobs[3] = {{-0.42f, 0.2f, 0.14f}, {0.4f, 0.12f, -0.2f}, {0.02f, 0.55f, 0.02f}};
    for (int i = 0; i < 3; ++i) {
      float r = i == 2 ? 0.55f : 0.45f;
      Mesh b = Blob(1, {r, r * 0.85f, r}, 0.1f, seed + 20 + i);
      crown.Append(b, Affine::Translate(blobs[i] + Vec3{0, r * 0.85f, 0}));
    }
    PaintByHeight(crown, {0.26f, 0.5f, 0.14f}, {0.5f, 0.74f, 0.22f}, 0, 1.5f, 0.1f, seed + 9);
    AddTree(out, "cluster", std::move(trunk), std::move(crown), {0, 0.95f, 0},
            "A forked tree with three round crowns, about 2.4 tall.");
  }

  // Leaf card for the crown leaves: lies in the xz plane with its front up (+y, the crown triangle's
  // normal) and grows along +z (toward the look point above the crown). One face: the leaf shader draws
  // both sides. A leaf is a block or two of the pixel grid across and a crown holds hundreds, so the card
  // is a kite of four triangles round a brighter middle.
  {
    Mesh leaf;
    leaf.BeginSubmesh("leaf");
    const std::vector<Vec2> outline = {{0, 0}, {-0.07f, 0.11f}, {0, 0.22f}, {0.07f, 0.11f}};
    const Vec3 normal{0, 1, 0};
    uint32_t centre = leaf.AddVertex({0, 0, 0.1f}, {0.5f, 0.1f / 0.22f}, {0.9f, 1, 0.85f});
    std::vector<uint32_t> ring;
    for (Vec2 p : outline)
      ring.push_back(leaf.AddVertex({p.x, 0, p.y}, {0.5f + p.x / 0.14f, p.y / 0.22f}, {0.78f, 0.9f, 0.7f}));
    for (size_t i = 0; i < ring.size(); ++i)
      leaf.AddTriangleFacing(centre, ring[i], ring[(i + 1) % ring.size()], normal);
    for (uint32_t v = centre; v < leaf.vertices.size(); ++v)
      leaf.vertices[v].normal = normal;
    out.push_back(
        {"tree_leaf.obj",
         "leaf card",
         {"Stem at the origin, tip at z = 0.22, front facing +y (drawn from both sides).",
          "Sized for the leaf scale D x (2 + r x 1.5) + 0.5: leaves come out about 0.5 to 1.5 long."},
         std::move(leaf),
         false});
  }

  // Grass blade: five triangles, root at the origin, tip 0.34 up and bent toward +z, facing -z.
  {
    Mesh blade;
    blade.BeginSubmesh("grass");
    const float h = 0.34f;
    struct Row {
      float halfWidth, y, z;
    };
    const Row rows[] = {{0.03f, 0, 0}, {0.026f, 0.12f, 0.008f}, {0.018f, 0.23f, 0.028f}};
    std::vector<uint32_t> left, right;
    for (const Row& r : rows) {
      float shade = 0.55f + 0.45f * r.y / h;
      left.push_back(blade.AddVertex({-r.halfWidth, r.y, r.z}, {0, r.y / h}, {shade, shade, shade}));
      right.push_back(blade.AddVertex({r.halfWidth, r.y, r.z}, {1, r.y / h}, {shade, shade, shade}));
    }
    uint32_t tip = blade.AddVertex({0, h, 0.06f}, {0.5f, 1}, {1, 1, 1});
    const Vec3 front{0, 0, -1};
    for (size_t i = 0; i + 1 < left.size(); ++i) {
      blade.AddTriangleFacing(left[i], left[i + 1], right[i + 1], front);
      blade.AddTriangleFacing(left[i], right[i + 1], right[i], front);
    }
    blade.AddTriangleFacing(left.back(), tip, right.back(), front);
    for (Vertex& v : blade.vertices)
      v.normal = Normalize({0, 0.35f, -1});
    out.push_back(
        {"grass_blade.obj",
         "grass blade",
         {"Root at the origin, uv.y 0 at the root and 1 at the tip; facing -z. Draw without culling."},
         std::move(blade),
         false});
  }

  // Hazards, each about one unit, origin on the ground.
  {
    Rng rng(seed + 200);
    // Spiky rock: a lumpy boulder with crystal spikes.
    Mesh rock = Blob(1, {0.46f, 0.32f, 0.42f}, 0.14f, seed + 30);
    rock.Transform(Affine::Translate({0, 0.24f, 0}));
    PaintByHeight(rock, {0.38f, 0.36f, 0.36f}, {0.6f, 0.58f, 0.56f}, 0, 0.56f, 0.1f, seed + 31);
    Mesh spikes;
    for (int i = 0; i < 7; ++i) {
      float a = i * 2 * kPi / 7 + rng.Range(-0.3f, 0.3f), up = rng.Range(0.35f, 1.0f);
      Vec3 dir = Normalize({std::sin(a), up, std::cos(a)});
      float len = rng.Range(0.32f, 0.5f);
      Mesh spike = Lathe({{0, -0.05f}, {0.075f, 0}, {0.06f, len * 0.65f}, {0, len}}, 5, 0.3f);
      spikes.Append(
          spike, Affine::Translate(Vec3{0, 0.24f, 0} + Mul(dir, {0.3f, 0.2f, 0.28f})) * Affine::AlignY(dir));
    }
    PaintByHeight(spikes, {0.42f, 0.36f, 0.5f}, {0.86f, 0.8f, 0.95f}, 0.2f, 0.8f, 0.06f, seed + 32);
    rock.Append(spikes);
    out.push_back(Finish("hazard_spiky_rock.obj", "hazard: spiky rock",
                         {"Origin on the ground at the rock's centre; about 1.1 across and 0.8 tall."},
                         std::move(rock), true, "hazard"));

    // Thorn bush: dark leafy lumps bristling with thorns.
    Mesh bush;
    const Vec3 lumps[4] = {
        {-0.2f, 0.28f, 0.05f}, {0.22f, 0.26f, -0.04f}, {0.02f, 0.3f, 0.22f}, {0, 0.5f, -0.05f}};
    for (int i = 0; i < 4; ++i) {
      Mesh lump = Blob(1, {0.3f, 0.27f, 0.3f}, 0.08f, seed + 40 + i);
      bush.Append(lump, Affine::Translate(lumps[i]));
    }
    PaintByHeight(bush, {0.13f, 0.3f, 0.14f}, {0.26f, 0.48f, 0.22f}, 0, 0.8f, 0.12f, seed + 45);
    Mesh thorns;
    for (int i = 0; i < 20; ++i) {
      float a = rng.Range(0, 2 * kPi), up = rng.Range(-0.1f, 1.0f);
      Vec3 dir = Normalize({std::sin(a), up, std::cos(a)});
      Mesh thorn = Cone(0.035f, 0.2f, 4, -0.04f);
      thorns.Append(thorn, Affine::Translate(Vec3{0, 0.34f, 0.04f} + dir * 0.38f) * Affine::AlignY(dir));
    }
    PaintFaces(thorns, [](size_t, Vec3) { return Vec3{0.72f, 0.3f, 0.24f}; });
    bush.Append(thorns);
    out.push_back(Finish("hazard_thorn_bush.obj", "hazard: thorn bush",
                         {"Origin on the ground at the bush's centre; about 1 across and 0.8 tall."},
                         std::move(bush), true, "hazard"));

    // Cactus: a ribbed trunk with two arms, spines and a flower.
    Mesh cactus;
    auto column = [](float r, float h) {
      return Lathe(
          {{0, 0}, {r * 0.9f, 0}, {r, 0.1f * h}, {r, h - r * 0.8f}, {r * 0.7f, h - r * 0.3f}, {0, h}}, 8);
    };
    cactus.Append(column(0.17f, 0.9f));
    for (float side : {-1.0f, 1.0f}) {
      float y = side < 0 ? 0.32f : 0.42f, reach = 0.3f;
      Mesh link = Lathe({{0, 0}, {0.075f, 0}, {0.075f, reach}, {0, reach}}, 8);
      cactus.Append(link, Affine::Translate({0, y, 0}) * Affine::RotateZ(-side * kPi / 2));
      cactus.Append(column(0.085f, 0.34f), Affine::Translate({side * reach, y - 0.06f, 0}));
    }
    PaintFaces(cactus, [&](size_t tri, Vec3 c) {
      float rib = std::fmod(std::atan2(c.x, c.z) / (2 * kPi) * 8 + 8.5f, 2.0f) < 1 ? 1.0f : 0.86f;
      return Vec3{0.32f, 0.62f, 0.3f} * rib * (0.94f + 0.12f * HashUnit(static_cast<int>(tri), 5, seed));
    });
    Mesh spines;
    for (int i = 0; i < 26; ++i) {
      float a = rng.Range(0, 2 * kPi), y = rng.Range(0.12f, 0.78f);
      Vec3 dir = Normalize({std::sin(a), rng.Range(-0.2f, 0.5f), std::cos(a)});
      spines.Append(Cone(0.014f, 0.09f, 3, -0.02f),
                    Affine::Translate({std::sin(a) * 0.17f, y, std::cos(a) * 0.17f}) * Affine::AlignY(dir));
    }
    PaintFaces(spines, [](size_t, Vec3) { return Vec3{0.98f, 0.94f, 0.72f}; });
    cactus.Append(spines);
    Mesh flower = Blob(0, {0.07f, 0.045f, 0.07f}, 0.01f, seed + 50);
    PaintFaces(flower, [](size_t, Vec3) { return Vec3{0.98f, 0.45f, 0.7f}; });
    cactus.Append(flower, Affine::Translate({0, 0.9f, 0}));
    out.push_back(Finish("hazard_cactus.obj", "hazard: cactus",
                         {"Origin on the ground at the trunk; about 0.8 across and 0.95 tall."},
                         std::move(cactus), true, "hazard"));
  }
  return out;
}

}  // namespace artgen
