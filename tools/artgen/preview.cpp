// Software-rasterised preview of the island and the models.
#include "tools/artgen/preview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "tools/artgen/random.h"

namespace artgen {

namespace {

// Draws a 2048 x 2048 picture on the CPU in four quarters: the island, the snake close up, a sheet
// of models and portraits of the head. A scene paints its background, makes a Rasterizer for its
// rectangle, sets the view and draws meshes with a transform. Draw projects and lights the
// vertices, and Triangle fills pixels against the depth buffer and blends them into the shared
// image. Depth belongs to one Rasterizer, so scenes cannot hide each other, and translucent meshes
// must be drawn after the solid ones behind them.
struct View {
  Vec3 centre, right, up, forward;
  float pixelsPerUnit = 1;
  float cx = 0, cy = 0;

  // The direction must not be vertical: its cross product with +y would be zero and leave no
  // usable right axis. For forward +z this gives right = +x and up = +y.
  static View LookAlong(Vec3 forward, Vec3 centre, float ppu, float cx, float cy) {
    View v;
    v.forward = Normalize(forward);
    v.right = Normalize(Cross({0, 1, 0}, v.forward));  // left-handed: up x forward = right
    v.up = Cross(v.forward, v.right);
    v.centre = centre;
    v.pixelsPerUnit = ppu;
    v.cx = cx;
    v.cy = cy;
    return v;
  }
  // A parallel projection, so distance does not change size. Screen y is subtracted because image
  // rows count downward, and the returned z grows away from the viewer.
  Vec3 Project(Vec3 p) const {
    Vec3 r = p - centre;
    return {cx + Dot(r, right) * pixelsPerUnit, cy - Dot(r, up) * pixelsPerUnit, Dot(r, forward)};
  }
};

// With a texture, colours come from it at uv x (scale) + offset, transparent texels are skipped and
// the picture is unlit.
struct Texturing {
  const Image* image = nullptr;
  float su = 1, sv = 1, ou = 0, ov = 0;
};

// Works in coordinates local to its rectangle; x0 and y0 are added only when a pixel is written.
// The view has to be set before the first Draw, and the target image must outlive this object.
class Rasterizer {
 public:
  Rasterizer(Image& target, int x0, int y0, int w, int h)
      : target_(target), x0_(x0), y0_(y0), w_(w), h_(h), depth_(static_cast<size_t>(w) * h, 1e30f) {}

  View view;

  void Draw(const Mesh& mesh, const Affine& xf, float alpha = 1.0f, Vec3 tint = {1, 1, 1},
            Texturing tex = {}) {
    // Points toward the light, which is fixed in the world: high up and on the -x, -z side.
    const Vec3 light = Normalize({-0.45f, 0.85f, -0.35f});
    std::vector<Vec3> screen(mesh.vertices.size()), lit(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const Vertex& v = mesh.vertices[i];
      screen[i] = view.Project(xf.Point(v.pos));
      float d = std::max(0.0f, Dot(xf.Normal(v.normal), light));
      Vec3 base = mesh.hasColors ? v.color : Vec3{0.8f, 0.8f, 0.82f};
      // A face turned away keeps 0.42 of its colour, and one square to the light gets 1.10, which
      // is clamped when the pixel is written.
      lit[i] = Mul(base, tint) * (0.42f + 0.68f * d);
      // A textured mesh sends its uv through the slots meant for colours, so one interpolation
      // serves both; light and tint are thereby dropped.
      if (tex.image) lit[i] = {v.uv.x * tex.su + tex.ou, v.uv.y * tex.sv + tex.ov, 0};
    }
    tex_ = tex;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
      uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
      Triangle(screen[ia], screen[ib], screen[ic], lit[ia], lit[ib], lit[ic], alpha);
    }
    // Drops the image pointer so that it does not outlive the call.
    tex_ = {};
  }

 private:
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 ca, Vec3 cb, Vec3 cc, float alpha) {
    // With y pointing down the screen, a face that is clockwise as seen has a positive area here.
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // Removes back faces and edge-on triangles, and protects the divisions by area below. Corners
    // (0,0), (10,0), (10,10) give 100 and are drawn; with two swapped they give -100.
    if (area <= 0) return;
    // The bounding box is cut to the rectangle, which keeps depth indices in range and stops a
    // model spilling into the next cell.
    int minX = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int maxX = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    int minY = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int maxY = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = minY; y <= maxY; ++y) {
      for (int x = minX; x <= maxX; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        // Each weight is twice the area between the pixel centre and the edge opposite one corner.
        // Together they add up to area, so after division they sum to 1. A centre exactly on an
        // edge counts as inside, so neighbouring triangles leave no gap.
        float w0 = (c.x - b.x) * (py - b.y) - (c.y - b.y) * (px - b.x);
        float w1 = (a.x - c.x) * (py - c.y) - (a.y - c.y) * (px - c.x);
        float w2 = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        w0 /= area;
        w1 /= area;
        w2 /= area;
        // Plain linear weights are exact here because the projection has no perspective.
        float z = a.z * w0 + b.z * w1 + c.z * w2;
        float& depth = depth_[static_cast<size_t>(y) * w_ + x];
        if (z >= depth) continue;
        Vec3 col = ca * w0 + cb * w1 + cc * w2;
        if (tex_.image) {
          // col holds the interpolated uv; v counts up from the image's bottom row.
          const Image& img = *tex_.image;
          int tx = std::clamp(static_cast<int>(col.x * img.Width()), 0, img.Width() - 1);
          // Row 0 is the top of the image, so v = 1 reads row 0; v = 0 would give Height and is
          // clamped to the last row.
          int ty = std::clamp(static_cast<int>((1 - col.y) * img.Height()), 0, img.Height() - 1);
          Rgba texel = img.Get(tx, ty);
          // Skipped before the depth write, so a transparent texel does not hide what is drawn
          // behind it later.
          if (texel.a < 0.5f) continue;
          col = {texel.r, texel.g, texel.b};
        }
        // Translucent pixels are tested against depth but do not store it, so they tint what lies
        // behind without blocking later draws.
        if (alpha >= 1) depth = z;
        target_.BlendOver(x0_ + x, y0_ + y, {Clamp01(col.x), Clamp01(col.y), Clamp01(col.z), 1}, alpha);
      }
    }
  }

  Image& target_;
  Texturing tex_;
  int x0_, y0_, w_, h_;
  std::vector<float> depth_;
};

void Background(Image& img, int x0, int y0, int w, int h, Rgba top, Rgba bottom) {
  for (int y = 0; y < h; ++y) {
    float t = static_cast<float>(y) / h;
    Rgba c{Lerp(top.r, bottom.r, t), Lerp(top.g, bottom.g, t), Lerp(top.b, bottom.b, t), 1};
    for (int x = 0; x < w; ++x)
      img.BlendOver(x0 + x, y0 + y, c);
  }
}

// The pointer refers into models and is valid only while that vector is unchanged; null means no
// model has that file name.
const ModelFile* Find(const std::vector<ModelFile>& models, const std::string& file) {
  for (const ModelFile& m : models) {
    if (m.file == file) return &m;
  }
  return nullptr;
}

void DrawWater(Rasterizer& r, const std::vector<ModelFile>& models);

// A snake on the terrain near the centre: the head (jaw opened by jawDeg for the bite pose) and a trail
// of shells with their food pictures facing the camera, tail pieces last.
void DrawSnake(Rasterizer& r, const HeightField& field, const std::vector<ModelFile>& models,
               const Image& atlas, int nodes, float jawDeg) {
  const ModelFile* head = Find(models, "snake_head.obj");
  const ModelFile* jaw = Find(models, "snake_head_jaw.obj");
  const ModelFile* fangs = Find(models, "snake_head_weapon.obj");
  const ModelFile* node = Find(models, "snake_node.obj");
  const ModelFile* quad = Find(models, "food_quad.obj");
  // The head and the shell are required; jaw, fangs and food pictures are left out if missing.
  if (!head || !node) return;
  // s is the distance behind the head along z: the head sits at (-1, 1.8) in x and z, and larger s
  // runs toward -z while x swings on a sine. The height is filled in from the terrain.
  auto trail = [&](float s) { return Vec3{1.5f * std::sin(s * 0.45f) - 1.0f, 0, 1.8f - s}; };
  // The camera axes become the matrix columns, so local x follows the screen's right and local z
  // the viewing direction. A quad facing -z therefore looks at the viewer.
  Affine billboard;
  const View& v = r.view;
  Vec3 axes[3] = {v.right, v.up, v.forward};
  for (int c = 0; c < 3; ++c) {
    billboard.m[0][c] = axes[c].x;
    billboard.m[1][c] = axes[c].y;
    billboard.m[2][c] = axes[c].z;
  }
  for (int i = nodes - 1; i >= 0; --i) {
    float s = kTrailStep * i;
    // A point 0.1 nearer the head gives the heading; for the head itself s is negative, which the
    // formula accepts.
    Vec3 p = trail(s), ahead = trail(s - 0.1f);
    // The design has its ground 0.35 below the centre, so at half scale the pieces are raised by
    // 0.175.
    p.y = field.Sample(p.x, p.z) + 0.35f * kHeadScale;
    // x comes before z because RotateY measures the angle from +z toward +x.
    float yaw = std::atan2(ahead.x - p.x, ahead.z - p.z);
    Affine at = Affine::Translate(p) * Affine::RotateY(yaw);
    if (i == 0) {
      r.Draw(head->mesh, at);
      // Read from right to left: the jaw turns about its own origin, moves to the hinge, then
      // follows the head. A positive angle swings its +z end downward.
      if (jaw)
        r.Draw(jaw->mesh, at * Affine::Translate(Vec3{0, -0.12f, -0.2f} * kHeadScale) *
                              Affine::RotateX(jawDeg * kPi / 180));
      if (fangs) r.Draw(fangs->mesh, at);
      continue;
    }
    // With 9 nodes, i = 6 gives type 0 and i = 1 gives 35. The last two nodes would come out
    // negative, but they are the shrunken tail and carry no picture.
    int type = (nodes - 3 - i) * 7;  // newest (nearest the head) is the highest type
    float scale = i == nodes - 1 ? 0.4f : (i == nodes - 2 ? 0.75f : 1.0f);
    r.Draw(node->mesh, at * Affine::Scale({scale, scale, scale}));
    if (quad && i < nodes - 2 && atlas.Width() > 0) {
      // Selects one cell of a 10 x 10 atlas numbered from the top left. Type 35 is column 5, row
      // 3, so the offset is (0.5, 0.6), as v counts from the bottom.
      Texturing tex{&atlas, 0.1f, 0.1f, 0.1f * (type % 10), 0.1f * (9 - type / 10)};
      r.Draw(quad->mesh, Affine::Translate(p) * billboard * Affine::Scale({0.2f, 0.2f, 0.2f}), 1, {1, 1, 1},
             tex);
    }
  }
}

// The island as the game camera sees it, from -z and above, with water, props and a snake.
void DrawIsland(Image& img, const HeightField& field, const Mesh& terrain,
                const std::vector<ModelFile>& models, const Image& atlas) {
  const int size = 1024;
  Background(img, 0, 0, size, size, {0.62f, 0.82f, 0.98f, 1}, {0.86f, 0.94f, 1.0f, 1});
  Rasterizer r(img, 0, 0, size, size);
  // The quarter shows 30 units across, about 34 pixels per unit.
  r.view = View::LookAlong({0.3f, -0.8f, 1.0f}, {0, 0, 0}, size / 30.0f, size / 2.0f, size / 2.0f);
  r.Draw(terrain, {});

  // A fixed seed repeats the same layout. The props share one sequence, so an extra draw moves
  // everything placed after it.
  Rng rng(4242);
  const char* trees[] = {"round", "pine", "tall", "cluster"};
  // Where the crown sits on its trunk, in the same order as trees; the two arrays must change
  // together.
  const Vec3 crownAt[] = {{0, 1.0f, 0}, {0, 0.6f, 0}, {0, 1.2f, 0}, {0, 0.95f, 0}};
  // Tries random spots until one is higher than minH and more than 3 units from the centre, which
  // leaves the middle free for the snake. After 200 misses it settles for the centre, so it always
  // returns.
  auto dryPoint = [&](float minH, float maxR) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      float x = rng.Range(-maxR, maxR), z = rng.Range(-maxR, maxR);
      float h = field.Sample(x, z);
      if (h > minH && x * x + z * z > 9) return Vec3{x, h, z};
    }
    return Vec3{0, field.Sample(0, 0), 0};
  };
  for (int i = 0; i < 26; ++i) {
    int kind = i % 4;
    Vec3 p = dryPoint(0.3f, 12);
    Affine at = Affine::Translate(p) * Affine::RotateY(rng.Range(0, 6.3f));
    if (const ModelFile* t = Find(models, std::string("tree_") + trees[kind] + "_trunk.obj"))
      r.Draw(t->mesh, at);
    if (const ModelFile* c = Find(models, std::string("tree_") + trees[kind] + "_crown.obj")) {
      // The crown offset is applied inside the trunk's transform, so both parts share position and
      // turn.
      r.Draw(c->mesh, at * Affine::Translate(crownAt[kind]));
    }
  }
  const char* hazards[] = {"hazard_spiky_rock.obj", "hazard_thorn_bush.obj", "hazard_cactus.obj"};
  for (int i = 0; i < 9; ++i) {
    if (const ModelFile* h = Find(models, hazards[i % 3])) {
      r.Draw(h->mesh, Affine::Translate(dryPoint(0.25f, 11)) * Affine::RotateY(rng.Range(0, 6.3f)));
    }
  }
  if (const ModelFile* g = Find(models, "grass_blade.obj")) {
    for (int i = 0; i < 900; ++i) {
      Vec3 p = dryPoint(0.22f, 12);
      Vec3 tint{rng.Range(0.35f, 0.6f), rng.Range(0.7f, 0.95f), rng.Range(0.25f, 0.4f)};
      r.Draw(g->mesh, Affine::Translate(p) * Affine::Scale(Vec3{1, 1, 1} * rng.Range(0.8f, 1.4f)), 1, tint);
    }
  }
  DrawSnake(r, field, models, atlas, 9, 0);
  // Nine water slices, translucent.
  DrawWater(r, models);
}

// Lays 5 x 5 slices with origins 10 units apart, from -20 to 20, at height 0. It must come after
// the solid meshes: at alpha 0.55 it tints what is already below the surface, while the depth test
// keeps higher ground clear.
void DrawWater(Rasterizer& r, const std::vector<ModelFile>& models) {
  if (const ModelFile* w = Find(models, "water_slice.obj")) {
    for (int j = -2; j <= 2; ++j) {
      for (int i = -2; i <= 2; ++i) {
        r.Draw(w->mesh, Affine::Translate({10.0f * i, 0, 10.0f * j}), 0.55f, {0.35f, 0.62f, 0.95f});
      }
    }
  }
}

// Every model fitted into a cell of a grid, seen from the front-left and above.
void DrawModelSheet(Image& img, int x0, int y0, const std::vector<ModelFile>& models) {
  const int sheet = 1024, cols = 5;
  std::vector<const ModelFile*> shown;
  for (const ModelFile& m : models) {
    if (m.file != "water_slice.obj") shown.push_back(&m);
  }
  // Rounds up, so 23 models take 5 rows and cells of 204 pixels. At least one model must remain in
  // shown, because the next line divides by rows.
  int rows = static_cast<int>((shown.size() + cols - 1) / cols);
  int cell = std::min(sheet / rows, sheet / cols);
  Background(img, x0, y0, sheet, sheet, {0.3f, 0.32f, 0.38f, 1}, {0.18f, 0.19f, 0.24f, 1});
  for (size_t i = 0; i < shown.size(); ++i) {
    const Mesh& mesh = shown[i]->mesh;
    int cx = x0 + static_cast<int>(i % cols) * cell, cy = y0 + static_cast<int>(i / cols) * cell;
    // The inset of 2 pixels on each side lets the sheet's background show as a frame between
    // cells.
    Background(img, cx + 2, cy + 2, cell - 4, cell - 4, {0.55f, 0.6f, 0.68f, 1}, {0.4f, 0.44f, 0.52f, 1});
    Bounds b = mesh.ComputeBounds();
    // The lower limit keeps the scale below finite for a mesh without size.
    float extent = std::max({b.Size().x, b.Size().y, b.Size().z, 0.01f});
    Rasterizer r(img, cx, cy, cell, cell);
    // Flat pictures face -z and are seen from there; solid models from their front-left.
    bool facesBack = mesh.hasColors == false || shown[i]->file == "grass_blade.obj";
    Vec3 forward = facesBack ? Vec3{0.35f, -0.35f, 1} : Vec3{0.6f, -0.5f, -0.75f};
    if (shown[i]->file == "fx_ring.obj") forward = {0.3f, -0.8f, 1};
    // Aims at the middle of the bounds and gives the longest side 62 percent of the cell. With a
    // cell of 204 and a side of 2 units that is 126 pixels seen square on, which leaves room for
    // tilted corners.
    r.view = View::LookAlong(forward, b.Center(), cell * 0.62f / extent, cell / 2.0f, cell / 2.0f);
    r.Draw(mesh, {});
  }
}

// The snake close up, in the bite pose, on its patch of ground.
void DrawCloseUp(Image& img, int x0, const HeightField& field, const Mesh& terrain,
                 const std::vector<ModelFile>& models, const Image& atlas) {
  const int size = 1024;
  Background(img, x0, 0, size, size, {0.62f, 0.82f, 0.98f, 1}, {0.86f, 0.94f, 1.0f, 1});
  Rasterizer r(img, x0, 0, size, size);
  // Shows 5 units across, six times as large as in the island view.
  r.view = View::LookAlong({0.25f, -0.6f, 1.0f}, {-0.6f, 0.5f, -0.4f}, size / 5.0f, size / 2.0f, size / 2.0f);
  r.Draw(terrain, {});
  DrawSnake(r, field, models, atlas, 9, 35);
}

// Four portraits of the head: front three-quarter closed and biting, side, and from above-behind.
void DrawHeadPortraits(Image& img, int x0, int y0, int size, const std::vector<ModelFile>& models) {
  const ModelFile* head = Find(models, "snake_head.obj");
  const ModelFile* jaw = Find(models, "snake_head_jaw.obj");
  const ModelFile* fangs = Find(models, "snake_head_weapon.obj");
  if (!head || !jaw || !fangs) return;
  // Entry i goes with jawDeg[i], so both lists have to keep the same order.
  const Vec3 views[4] = {
      {0.55f, -0.35f, -0.8f}, {0.45f, -0.2f, -0.85f}, {1, -0.15f, 0.05f}, {0.2f, -0.75f, 0.6f}};
  const float jawDeg[4] = {0, 35, 20, 0};
  int half = size / 2;
  for (int i = 0; i < 4; ++i) {
    int cx = x0 + (i % 2) * half, cy = y0 + (i / 2) * half;
    Background(img, cx + 2, cy + 2, half - 4, half - 4, {0.55f, 0.6f, 0.68f, 1}, {0.4f, 0.44f, 0.52f, 1});
    Rasterizer r(img, cx, cy, half, half);
    // The frame spans 1.5 design units, or 0.75 after scaling, so a half of 512 pixels gives about
    // 683 pixels per unit and follows kHeadScale if that changes.
    r.view = View::LookAlong(views[i], Vec3{0, 0, 0.05f} * kHeadScale, half / (1.5f * kHeadScale),
                             half / 2.0f, half / 2.0f);
    r.Draw(head->mesh, {});
    // The hinge offset must match the one in DrawSnake, or the jaw sits differently in the two
    // pictures.
    r.Draw(jaw->mesh,
           Affine::Translate(Vec3{0, -0.12f, -0.2f} * kHeadScale) * Affine::RotateX(jawDeg[i] * kPi / 180));
    r.Draw(fangs->mesh, {});
  }
}

}  // namespace

// Island top left, close-up top right, models bottom left, portraits bottom right. An empty atlas
// is accepted: the snake is then drawn without food pictures.
Image RenderPreview(const HeightField& field, const Mesh& terrain, const std::vector<ModelFile>& models,
                    const Image& atlas) {
  const int size = 1024;
  Image img(size * 2, size * 2);
  DrawIsland(img, field, terrain, models, atlas);
  DrawCloseUp(img, size, field, terrain, models, atlas);
  DrawModelSheet(img, 0, size, models);
  DrawHeadPortraits(img, size, size, size, models);
  return img;
}

}  // namespace artgen
