// Image meshes (simple, sliced, filled including radial fills) and raw images.
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/ui_resources.h"

namespace engine {

namespace {

// Keeps the point's fraction of the rect: the centre of the element's rect lands on the centre of
// the uv rect.
Vector2 MapPoint(const Rect& from, const Rect& to, Vector2 p) {
  return Rect::NormalizedToPoint(to, Rect::PointToNormalized(from, p));
}

// The point where a ray from `c` (inside or on the rect) along `d` leaves the rect.
Vector2 RayExit(const Rect& r, Vector2 c, Vector2 d) {
  // `t` becomes the smallest step to a side the ray is heading for. In a 100 x 50 rect, from the
  // centre (50, 25) along (1, 1), the sides are 50 and 25 steps away, so it exits at (75, 50).
  // Near-zero components are skipped because they would divide by almost nothing.
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
  // A direction with no usable component reaches no side, so the result is `c` itself.
  if (t > 1e29f) t = 0;
  return c + d * t;
}

// Angle (degrees, 0 … 360) from `from` to `to`, measured clockwise when `clockwise`.
float SweepAngle(Vector2 from, Vector2 to, bool clockwise) {
  // atan2 of cross and dot gives a signed counter-clockwise angle. From (0, 1) to (1, 0) it is
  // -90, which becomes 90 clockwise or, after the wrap below, 270 counter-clockwise.
  float ccw = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * 57.29578f;
  float a = clockwise ? -ccw : ccw;
  if (a < 0) a += 360;
  return a;
}

Vector2 Rotate(Vector2 v, float degrees, bool clockwise) {
  // With y up a positive angle turns counter-clockwise, hence the sign flip: (0, 1) turned 90
  // clockwise gives (1, 0).
  float rad = degrees * 0.01745329f * (clockwise ? -1.0f : 1.0f);
  float c = std::cos(rad), s = std::sin(rad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  // The path is what Serialize writes, so it has to change together with the sprite.
  spritePath_ = sprite_ ? UIResources::Ins().KeyFor(sprite_) : "";
}

void Image::SetFillAmount(float amount) {
  // Clamping alone would let NaN through. Every non-finite value becomes 0, so even +infinity
  // gives an empty fill.
  fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void Image::SetNativeSize() {
  auto* rt = rectTransform();
  const auto& s = activeSprite();
  if (!rt || !s) return;
  // Bringing both anchors to one point takes the parent's size out of the result, so sizeDelta
  // alone is the size.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({s->rect().width, s->rect().height});
}

std::shared_ptr<TextureBase> Image::mainTexture() const {
  const auto& s = activeSprite();
  return s ? std::shared_ptr<TextureBase>(s->texture()) : nullptr;
}

void Image::PopulateMesh(VertexHelper& vh, float) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  // Also keeps the divisions by the rect's size further down away from zero.
  if (r.width <= 0 || r.height <= 0) return;
  const auto& s = activeSprite();
  if (!s) {
    vh.AddQuad(r, {0, 0, 1, 1}, color_);
    return;
  }
  switch (type) {
    case ImageType::Simple:
      Simple(vh, r, color_);
      break;
    case ImageType::Sliced:
      // Without borders there is nothing to slice, and the Simple path also honours
      // preserveAspect, which Sliced does not.
      if (s->hasBorder())
        Sliced(vh, r, color_);
      else
        Simple(vh, r, color_);
      break;
    case ImageType::Filled:
      Filled(vh, r, color_);
      break;
  }
}

void Image::Simple(VertexHelper& vh, const Rect& rect, Color c) {
  const auto& s = activeSprite();
  Rect r = rect;
  if (preserveAspect && s->rect().width > 0 && s->rect().height > 0) {
    float aspect = s->rect().width / s->rect().height;
    // A rect wider than the sprite loses width, otherwise height, and the rest is centred. A 50 x
    // 50 sprite in a 200 x 100 rect is drawn 100 wide, moved right by 50.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  vh.AddQuad(r, s->uvRect(), c);
}

void Image::Sliced(VertexHelper& vh, const Rect& r, Color c) {
  const auto& s = activeSprite();
  float ppu = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
  Vector4 b = s->border();
  // Border order is left, bottom, right, top. A 20 pixel border with a multiplier of 2 takes 10
  // canvas units.
  float bl = b.x / ppu, bb = b.y / ppu, br = b.z / ppu, bt = b.w / ppu;
  // A rect smaller than its borders shrinks them in proportion, so the corners never overlap.
  if (bl + br > r.width && bl + br > 0) {
    // Borders of 30 + 30 in a rect 40 wide give k = 2/3, so each becomes 20 and the middle column
    // has no width.
    float k = r.width / (bl + br);
    bl *= k, br *= k;
  }
  if (bb + bt > r.height && bb + bt > 0) {
    float k = r.height / (bb + bt);
    bb *= k, bt *= k;
  }
  float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
  Rect uv = s->uvRect();
  float tw = float(s->texture()->width()), th = float(s->texture()->height());
  // The uv cuts use the unscaled border in texture pixels, so a shrunken corner still shows its
  // whole piece of the sprite.
  float us[4] = {uv.xMin(), uv.xMin() + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
  float vs[4] = {uv.yMin(), uv.yMin() + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter) continue;
      // Drops cells without area, such as the column of a zero border or a middle squeezed out
      // above.
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      vh.AddQuad(Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                 Rect::MinMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]), c);
    }
}

void Image::Filled(VertexHelper& vh, const Rect& r, Color c) {
  const auto& s = activeSprite();
  Rect uv = s->uvRect();
  float amount = fillAmount_;
  if (amount <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect p = r, u = uv;
    if (fillMethod == FillMethod::Horizontal) {
      // Position and uv are cut by the same fraction, so the sprite is wiped rather than squashed.
      // At amount 0.25 from the right, a 200 wide rect draws its last 50 units with the last
      // quarter of the uv.
      float w = r.width * amount, uw = uv.width * amount;
      if (fillOrigin == 1) {
        p.x = r.xMax() - w;
        u.x = uv.xMax() - uw;
      }
      p.width = w;
      u.width = uw;
    } else {
      float h = r.height * amount, uh = uv.height * amount;
      if (fillOrigin == 1) {
        p.y = r.yMax() - h;
        u.y = uv.yMax() - uh;
      }
      p.height = h;
      u.height = uh;
    }
    vh.AddQuad(p, u, c);
    return;
  }
  // Radial fills: the part of the rect inside a wedge from a centre, drawn as a triangle fan whose corners
  // map linearly from the rect to the sprite's uv rect.
  Vector2 centre, start;
  float sweep;
  // Keeps the table lookups below in range whatever a document or caller put in `fillOrigin`.
  int o = std::clamp(fillOrigin, 0, 3);
  if (fillMethod == FillMethod::Radial360) {
    centre = r.center();
    static const Vector2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    start = kStart[o];
    sweep = 360;
  } else if (fillMethod == FillMethod::Radial180) {
    static const Vector2 kCentre[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    centre = Rect::NormalizedToPoint(r, kCentre[o]);
    // Start along the edge so the wedge sweeps over the rect.
    static const Vector2 kStartCw[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    // Both directions start along the same edge but from opposite ends, so each sweeps the inner
    // side. From the bottom, clockwise starts pointing left and counter-clockwise pointing right.
    start = fillClockwise ? kStartCw[o] : -kStartCw[o];
    sweep = 180;
  } else {
    static const Vector2 kCentre[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    centre = Rect::NormalizedToPoint(r, kCentre[o]);
    // Each start lies on an edge next to the centre corner, chosen so a 90 degree turn crosses the
    // rect. At the bottom-left, clockwise goes from up to right.
    static const Vector2 kStartCw[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    static const Vector2 kStartCcw[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    start = fillClockwise ? kStartCw[o] : kStartCcw[o];
    sweep = 90;
  }
  float end = sweep * amount;
  std::vector<std::pair<float, Vector2>> edge;
  edge.push_back({0, RayExit(r, centre, start)});
  Vector2 corners[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (Vector2 k : corners) {
    Vector2 d = k - centre;
    // For Radial90 the centre is itself a corner, which has no direction and so no angle.
    if (d.magnitude() < 1e-4f) continue;
    float a = SweepAngle(start, d, fillClockwise);
    // Only corners strictly inside the wedge count, since those on its two edges duplicate the ray
    // exits. A bottom-left Radial90 on a square, clockwise, has its far corner at 45 degrees:
    // amount 0.25 ends at 22.5 and gives one triangle, amount 1 includes the corner and gives two.
    if (a > 1e-3f && a < end - 1e-3f) edge.push_back({a, k});
  }
  // At a full 360 this point falls on the starting one again, and keeping both closes the fan.
  edge.push_back({end, RayExit(r, centre, Rotate(start, end, fillClockwise))});
  // The corners were visited in a fixed order, not by angle; unsorted, the fan's triangles would
  // overlap.
  std::sort(edge.begin(), edge.end(), [](auto& a, auto& b) { return a.first < b.first; });
  int ci = vh.AddVert(centre, MapPoint(r, uv, centre), c);
  int prev = -1;
  for (auto& [angle, p] : edge) {
    int vi = vh.AddVert(p, MapPoint(r, uv, p), c);
    // Clockwise on screen is the engine's front face; either way the UI draws without culling.
    if (prev >= 0) vh.AddTriangle(ci, prev, vi);
    prev = vi;
  }
}

void Image::Serialize(FieldVisitor& v) {
  Graphic::Serialize(v);
  v.Field("sprite", spritePath_);
  v.Field("imageType", type);  // "type" names the component in documents
  v.Field("preserveAspect", preserveAspect);
  v.Field("fillCenter", fillCenter);
  v.Field("fillMethod", fillMethod);
  v.Field("fillAmount", fillAmount_);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillClockwise", fillClockwise);
  v.Field("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
  if (v.reading()) {
    // The visitor fills the members directly, so the sprite is loaded from the path just read and
    // the fill amount passes through its setter to be clamped.
    sprite_ = UIResources::Ins().LoadSprite(spritePath_);
    SetFillAmount(fillAmount_);
  }
}

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  texturePath_ = texture_ ? UIResources::Ins().KeyFor(texture_) : "";
}

void RawImage::PopulateMesh(VertexHelper& vh, float) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  // With no texture set this still draws, as a solid rectangle in the graphic's colour.
  vh.AddQuad(r, uvRect, color_);
}

void RawImage::Serialize(FieldVisitor& v) {
  Graphic::Serialize(v);
  v.Field("texture", texturePath_);
  v.Field("uvRect", uvRect);
  if (v.reading()) texture_ = UIResources::Ins().LoadTexture(texturePath_);
}

}  // namespace engine
