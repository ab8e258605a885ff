#include "engine/render/window_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

RectInt PlaceWindow(const RectInt& usable, const WindowFrame& frame, Vector2Int aspect, Vector2Int wanted) {
  const int roomW = std::max(1, usable.width - frame.left - frame.right);
  const int roomH = std::max(1, usable.height - frame.top - frame.bottom);
  Vector2Int shape = wanted.x > 0 && wanted.y > 0 ? wanted : aspect;
  if (shape.x <= 0 || shape.y <= 0) shape = {9, 16};
  int w = wanted.x, h = wanted.y;
  if (w <= 0 || h <= 0 || w > roomW || h > roomH) {
    // As large as the room allows at this shape, in whole pixels.
    if (int64_t(roomW) * shape.y <= int64_t(roomH) * shape.x) {
      w = roomW;
      h = int(int64_t(roomW) * shape.y / shape.x);
    } else {
      h = roomH;
      w = int(int64_t(roomH) * shape.x / shape.y);
    }
    w = std::max(1, w), h = std::max(1, h);
  }
  const int outerW = w + frame.left + frame.right, outerH = h + frame.top + frame.bottom;
  const int x = usable.x + std::max(0, (usable.width - outerW) / 2) + frame.left;
  const int y = usable.y + std::max(0, (usable.height - outerH) / 2) + frame.top;
  return {x, y, w, h};
}

RectInt ContentArea(int width, int height, float minAspect, float maxAspect) {
  RectInt all{0, 0, width, height};
  if (width <= 0 || height <= 0) return all;
  const float aspect = float(width) / float(height);
  if (maxAspect > 0 && aspect > maxAspect) {
    int w = std::clamp(int(std::lround(height * maxAspect)), 1, width);
    return {(width - w) / 2, 0, w, height};
  }
  if (minAspect > 0 && aspect < minAspect) {
    int h = std::clamp(int(std::lround(width / minAspect)), 1, height);
    return {0, (height - h) / 2, width, h};
  }
  return all;
}

}  // namespace engine
