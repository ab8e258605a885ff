// Graphic base: vertex helper quads, rect and canvas lookup, hit rectangle.
#include "engine/ui/graphic.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

// Corners go in as bottom-left, top-left, top-right, bottom-right, so both triangles run clockwise
// with y up. With four vertices already stored, the indices are 4, 5, 6 and 6, 7, 4.
int VertexHelper::AddQuad(Rect p, Rect uv, Color color) {
  int first = AddVert({p.xMin(), p.yMin()}, {uv.xMin(), uv.yMin()}, color);
  AddVert({p.xMin(), p.yMax()}, {uv.xMin(), uv.yMax()}, color);
  AddVert({p.xMax(), p.yMax()}, {uv.xMax(), uv.yMax()}, color);
  AddVert({p.xMax(), p.yMin()}, {uv.xMax(), uv.yMin()}, color);
  AddTriangle(first, first + 1, first + 2);
  AddTriangle(first + 2, first + 3, first);
  return first;
}

RectTransform* Graphic::rectTransform() const {
  return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* Graphic::canvas() const {
  return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

// All four edges count as inside, so two elements sharing an edge both hit on it. Without a
// RectTransform nothing hits.
bool Graphic::HitTest(Vector2 local) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Rect r = rt->rect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void Graphic::Serialize(FieldVisitor& v) {
  v.Field("color", color_);
  v.Field("raycastTarget", raycastTarget_);
}

}  // namespace engine
