#pragma once
// Rect: an axis-aligned rectangle from its minimum corner (x, y) and its size. With y up the minimum corner
// is bottom-left, as pixel viewports are.
#include "engine/math/vector.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position_, Vector2 size_)
      : x(position_.x), y(position_.y), width(size_.x), height(size_.y) {}
  static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  // The edges as stored: a rect with negative width or height has xMax < xMin and contains nothing.
  constexpr float xMin() const { return x; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMin() const { return y; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }

  // Half-open: the minimum edges are inside, the maximum edges are not, so tiled rects never share a point.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  // True when the interiors intersect; rects that only touch along an edge do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // Viewport-style mapping: 0..1 across the rect to a point in it, and back.
  static constexpr Vector2 NormalizedToPoint(const Rect& r, Vector2 n) {
    return {r.x + r.width * n.x, r.y + r.height * n.y};
  }
  static constexpr Vector2 PointToNormalized(const Rect& r, Vector2 p) {
    return {r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f};
  }

  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

}  // namespace engine
