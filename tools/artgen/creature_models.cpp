// The snake's models: a friendly cartoon head, its jaw and fangs, and the body-node shell.
#include <cmath>

#include "tools/artgen/models.h"
#include "tools/artgen/random.h"

namespace artgen {

namespace {

const Vec3 kSkinGreen{0.36f, 0.74f, 0.3f};
const Vec3 kSkinDark{0.24f, 0.56f, 0.22f};
const Vec3 kBelly{0.96f, 0.92f, 0.62f};
const Vec3 kBlush{0.98f, 0.58f, 0.6f};
const Vec3 kMouth{0.74f, 0.2f, 0.28f};
const Vec3 kTongue{0.93f, 0.33f, 0.42f};
const Vec3 kEyeWhite{0.98f, 0.98f, 0.97f};
const Vec3 kPupil{0.08f, 0.07f, 0.12f};
const Vec3 kFang{0.98f, 0.97f, 0.9f};
const Vec3 kRim{0.99f, 0.84f, 0.32f};

// The skull: a squashed ellipsoid, narrower and flatter toward the snout (+z), with a flat chin.
Vec3 SkullPoint(float lon, float lat) {
  Vec3 p{0.5f * std::cos(lat) * std::sin(lon), 0.3f * std::sin(lat), 0.55f * std::cos(lat) * std::cos(lon)};
  float snout = SmoothStep(-0.2f, 0.55f, p.z);
  p.x *= 1.0f - 0.2f * snout;
  if (p.y > 0) p.y *= 1.0f - 0.22f * snout;
  if (p.y < 0) p.y *= 0.8f;
  p.y += 0.03f;
  return p;
}

// A point on the skull's surface pushed out (positive) or in along the local outward direction.
Vec3 OnSkull(float lon, float lat, float out) {
  Vec3 p = SkullPoint(lon, lat);
  Vec3 du = SkullPoint(lon + 0.01f, lat) - SkullPoint(lon - 0.01f, lat);
  Vec3 dv = SkullPoint(lon, lat + 0.01f) - SkullPoint(lon, lat - 0.01f);
  Vec3 n = Normalize(Cross(dv, du));
  if (Dot(n, p - Vec3{0, 0.03f, 0}) < 0) n = -n;
  return p + n * out;
}

Mesh Skull() {
  Mesh m = GridSurface(
      28, 18, true, [](float u, float v) { return SkullPoint(u * 2 * kPi, (v - 0.5f) * kPi); },
      [](Vec3 p, float, float) {
        return p - Vec3{0, 0.03f, 0};
      });
  m.Paint([](Vertex& v) {
    Vec3 p = v.pos;
    float belly = SmoothStep(0.0f, -0.14f, p.y);
    float spots = SmoothStep(0.6f, 0.68f, Fbm(p.x * 7 + 10, p.z * 7, 77, 2)) * SmoothStep(0.12f, 0.24f, p.y);
    Vec3 c = Lerp(Lerp(kSkinGreen, kSkinDark, spots), kBelly, belly);
    // Round pink cheeks low on both sides of the snout.
    for (float side : {-1.0f, 1.0f}) {
      Vec3 d = p - Vec3{side * 0.33f, -0.02f, 0.3f};
      c = Lerp(c, kBlush, 1.0f - SmoothStep(0.05f, 0.1f, Length(d)));
    }
    v.color = c;
  });
  return m;
}

}  // namespace

std::vector<ModelFile> BuildCreatureModels() {
  std::vector<ModelFile> out;

  // Head: skin first (the head's flashed material), then eye whites and highlights, then pupils and
  // nostrils.
  {
    Mesh head;
    head.BeginSubmesh("skin");
    Mesh skull = Skull();
    Shade(skull, 180);
    head.Append(skull);

    Mesh eyes, pupils;
    for (float side : {-1.0f, 1.0f}) {
      Vec3 eye = OnSkull(side * 0.62f, 0.62f, -0.03f);
      Mesh white = Ellipsoid({0.13f, 0.14f, 0.13f}, 16, 10);
      white.SetColor(kEyeWhite);
      eyes.Append(white, Affine::Translate(eye));
      Vec3 look = Normalize({side * 0.32f, 0.12f, 1.0f});
      Mesh pupil = Ellipsoid({0.068f, 0.075f, 0.04f}, 14, 8);
      pupil.SetColor(kPupil);
      Affine align = Affine::AlignY(look) * Affine::RotateX(-kPi / 2);  // ellipsoid z onto the look direction
      pupils.Append(pupil, Affine::Translate(eye + look * 0.105f) * align);
      Mesh glint = Ellipsoid({0.022f, 0.022f, 0.022f}, 8, 6);
      glint.SetColor(kEyeWhite);
      Vec3 glintDir = Normalize(look + Vec3{-side * 0.25f, 0.45f, 0});
      eyes.Append(glint, Affine::Translate(eye + glintDir * 0.135f));
      Mesh nostril = Ellipsoid({0.022f, 0.014f, 0.02f}, 8, 6);
      nostril.SetColor(kPupil);
      pupils.Append(nostril, Affine::Translate(OnSkull(side * 0.2f, 0.22f, -0.004f)));
    }
    Shade(eyes, 180);
    Shade(pupils, 180);
    head.BeginSubmesh("eye");
    head.Append(eyes);
    head.BeginSubmesh("pupil");
    head.Append(pupils);
    head.Transform(Affine::Scale({kHeadScale, kHeadScale, kHeadScale}));
    out.push_back(
        {"snake_head.obj",
         "snake head",
         {"Origin at the head's centre; the ground is at y = -0.175. Faces +z; about 0.5 x 0.35 x 0.55.",
          "Sub-meshes: skin (the head's own material, flashed on hurt), eye, pupil.",
          "Skin parts for attacks: snake_head_jaw.obj (hinge at (0, -0.06, -0.1)) and",
          "snake_head_weapon.obj (fangs, in head space). A weapon capsule that fits the bite:",
          "axis z, centre (0, -0.075, 0.3), radius 0.125, height 0.4."},
         std::move(head),
         true});
  }

  // Jaw, modelled around its hinge so an attack pose rotates it about local x (a positive rotation
  // turns +y toward +z and +z toward -y, so a positive angle drops the front and opens the mouth).
  {
    const Vec3 hinge{0, -0.12f, -0.2f};
    Mesh jaw;
    jaw.BeginSubmesh("skin");
    Mesh chin = Ellipsoid({0.34f, 0.125f, 0.39f}, 24, 12);
    chin.Paint([](Vertex& v) { v.color = Lerp(kBelly, kMouth, SmoothStep(0.05f, 0.09f, v.pos.y)); });
    Shade(chin, 180);
    jaw.Append(chin, Affine::Translate(Vec3{0, -0.2f, 0.1f} - hinge));
    jaw.BeginSubmesh("mouth");
    Mesh tongue = Ellipsoid({0.07f, 0.022f, 0.2f}, 12, 6);
    tongue.SetColor(kTongue);
    Shade(tongue, 180);
    jaw.Append(tongue, Affine::Translate(Vec3{0, -0.085f, 0.2f} - hinge));
    jaw.Transform(Affine::Scale({kHeadScale, kHeadScale, kHeadScale}));
    out.push_back(
        {"snake_head_jaw.obj",
         "snake head: lower jaw (skin part)",
         {"Origin at the jaw hinge; place it at (0, -0.06, -0.1) in head space. Closed, it forms the chin.",
          "Open it by rotating about local x by a positive angle (about 35 degrees for a bite).",
          "Sub-meshes: skin (underside and mouth lining), mouth (tongue)."},
         std::move(jaw),
         true});
  }

  // Fangs, hidden inside the closed jaw and bared when it opens.
  {
    Mesh fangs;
    fangs.BeginSubmesh("weapon");
    for (float side : {-1.0f, 1.0f}) {
      Mesh fang = Lathe({{0, -0.12f}, {0.03f, -0.05f}, {0.034f, 0}, {0, 0}}, 8);
      fang.SetColor(kFang);
      Shade(fang, 50);
      fangs.Append(fang, Affine::Translate({side * 0.14f, -0.16f, 0.38f}));
    }
    fangs.Transform(Affine::Scale({kHeadScale, kHeadScale, kHeadScale}));
    out.push_back(
        {"snake_head_weapon.obj",
         "snake head: fangs (the weapon skin part)",
         {"In head space (origin at the head's centre). Two fangs under the snout, inside the closed jaw."},
         std::move(fangs),
         true});
  }

  // Body-node shell: a round cup-bead with a raised rim; the food picture, centred on the node's
  // origin, stands in the cup. A bead is a few blocks of the pixel grid across and there are hundreds
  // of them, so it keeps to 96 triangles: twelve sides stay round at every size it is drawn.
  {
    Mesh shell;
    shell.BeginSubmesh("shell");
    std::vector<Vec2> profile = {{0, -0.35f},     {0.3f, -0.32f},  {0.4f, -0.17f},
                                 {0.33f, -0.04f}, {0.23f, -0.13f}, {0, -0.21f}};
    Mesh cup = Lathe(profile, 12);
    cup.Paint([](Vertex& v) {
      float r = std::sqrt(v.pos.x * v.pos.x + v.pos.z * v.pos.z);
      bool inside = r < 0.3f && v.pos.y > -0.215f;  // the bowl's lining
      Vec3 outer = Lerp(kSkinGreen, kBelly, SmoothStep(-0.2f, -0.33f, v.pos.y));
      v.color = inside ? Vec3{0.9f, 0.97f, 0.78f} : outer;
    });
    Shade(cup, 50);
    shell.Append(cup);
    shell.BeginSubmesh("rim");
    Mesh rim = Torus(0.315f, 0.045f, 12, 4);
    rim.SetColor(kRim);
    Shade(rim, 180);
    shell.Append(rim, Affine::Translate({0, -0.045f, 0}));
    // Scaled to the trail step, then lowered so that its foot rests on the head's ground.
    const float foot = -0.35f * kHeadScale, designFoot = -0.35f * kNodeScale;
    shell.Transform(Affine::Translate({0, foot - designFoot, 0}) *
                    Affine::Scale({kNodeScale, kNodeScale, kNodeScale}));
    out.push_back(
        {"snake_node.obj",
         "snake body-node shell",
         {"Origin at the node's centre (the trail point, same height as the head's centre).",
          "A cup-bead 0.24 across, a fifth more than the 0.2 trail step, y from -0.175 (the head's",
          "ground) to -0.08 (rim top); the 0.2 food picture centred on the origin stands in the cup.",
          "Sub-meshes: shell (drawn by the instanced body renderer), rim."},
         std::move(shell),
         true});
  }
  return out;
}

}  // namespace artgen
