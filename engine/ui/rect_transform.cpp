// RectTransform layout: anchors and pivot against the parent rect, written into the Transform.
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

namespace {
// `t` is taken per axis, so a pivot can sit at different fractions in x and y.
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
  Transform* p = gameObject() ? gameObject()->transform().parent() : nullptr;
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// The size is worked out afresh up the whole parent chain, with nothing cached. In a 400 wide
// parent, anchors 0.25 to 0.75 and a sizeDelta of -20 give 400 * 0.5 - 20 = 180; with pivot 0.5, x
// starts at -90.
Rect RectTransform::rect() const {
  Vector2 size = sizeDelta_;
  if (RectTransform* parent = parentRect()) {
    Rect pr = parent->rect();
    size.x += pr.width * (anchorMax_.x - anchorMin_.x);
    size.y += pr.height * (anchorMax_.y - anchorMin_.y);
  }
  return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

Vector2 RectTransform::PivotInParent(const Rect& pr) const {
  // Stretched anchors leave a span, and the pivot picks the point within it. In a parent from -200
  // to 200, anchors 0 and 1 with pivot 0.5 give 0, plus anchoredPosition.
  Vector2 anchor = Lerp2(anchorMin_, anchorMax_, pivot_);
  return {pr.x + pr.width * anchor.x + anchoredPosition_.x,
          pr.y + pr.height * anchor.y + anchoredPosition_.y};
}

void RectTransform::ApplyLayout() {
  if (!gameObject()) return;
  RectTransform* parent = parentRect();
  if (!parent) return;  // a root keeps its Transform (a canvas places itself)
  Vector2 p = PivotInParent(parent->rect());
  Transform& t = gameObject()->transform();
  const Vector3& cur = t.localPosition();
  // Writing only on a change leaves the Transform of a settled element untouched, which matters as
  // whole trees are laid out repeatedly.
  if (cur.x != p.x || cur.y != p.y) t.SetLocalPosition({p.x, p.y, cur.z});
}

void RectTransform::ApplyLayoutRecursive() {
  ApplyLayout();
  if (!gameObject()) return;
  Transform& t = gameObject()->transform();
  // A child without a RectTransform ends the walk on its branch; anything below it is not reached
  // from here.
  for (int i = 0; i < t.childCount(); ++i)
    if (auto* child = t.GetChild(i)->gameObject()->GetComponent<RectTransform>())
      child->ApplyLayoutRecursive();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  ApplyLayoutRecursive();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  ApplyLayoutRecursive();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyLayoutRecursive();
}
void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  ApplyLayoutRecursive();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  ApplyLayoutRecursive();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  // Children depend on this element's local rect, which a move does not change, so they need no
  // new layout.
  ApplyLayout();
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x),
          anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}
void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves the lower-left corner and keeps the upper-right. With sizeDelta 100, pivot 0.5 and
  // position 0 the offsets are -50 and 50; setting -30 gives an offset of 20, size 80 and position
  // 10, so the upper offset is still 50.
  Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2{offset.x * (1 - pivot_.x), offset.y * (1 - pivot_.y)};
  ApplyLayoutRecursive();
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  // Here the lower-left corner stays, so the pivot moves by its own fraction of the growth.
  anchoredPosition_ += Vector2{offset.x * pivot_.x, offset.y * pivot_.y};
  ApplyLayoutRecursive();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  float parentSize = 0;
  if (RectTransform* parent = parentRect())
    parentSize = axis == 0 ? parent->rect().width : parent->rect().height;
  // The part of the parent covered by the anchors is subtracted: for size 250 in a 400 wide parent
  // with a span of 0.5, sizeDelta becomes 50.
  float span = axis == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
  (axis == 0 ? sizeDelta_.x : sizeDelta_.y) = size - parentSize * span;
  ApplyLayoutRecursive();
}

void RectTransform::SetLocalPosition(const Vector3& p) {
  Vector2 reference{0, 0};
  if (RectTransform* parent = parentRect()) {
    Vector2 saved = anchoredPosition_;
    // With anchoredPosition at zero, PivotInParent returns the bare anchor point, from which the
    // new offset is measured. A root has no such point and measures from (0, 0).
    anchoredPosition_ = {0, 0};
    reference = PivotInParent(parent->rect());
    anchoredPosition_ = saved;
  }
  anchoredPosition_ = Vector2{p.x, p.y} - reference;
  if (gameObject()) gameObject()->transform().SetLocalPosition(p);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  const Matrix4x4& m = gameObject()->transform().localToWorldMatrix();
  return {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
          m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
}

// A rotated element gets a box larger than itself: a 100 unit square turned 45 degrees at scale 1
// spans about 141 pixels.
Rect RectTransform::pixelRect() const {
  auto c = GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
  const Matrix4x4& m = gameObject()->transform().localToWorldMatrix();
  Matrix4x4 inv = m.inverse();
  // A zero inverse marks a matrix that cannot be inverted, as with a scale of 0; `local` is then
  // left unwritten.
  if (inv == Matrix4x4::zero()) return false;
  Vector3 p = inv.MultiplyPoint3x4({screen.x, screen.y, 0});
  local = {p.x, p.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  if (!ScreenToLocal(screen, local)) return false;
  // Testing in local space keeps rotated elements exact, where pixelRect would also accept the
  // empty corners of its box.
  Rect r = rect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

// Only the fields pass through here and no layout runs; Awake or a later layout brings the
// Transform into line.
void RectTransform::Serialize(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin_);
  v.Field("anchorMax", anchorMax_);
  v.Field("pivot", pivot_);
  v.Field("sizeDelta", sizeDelta_);
  v.Field("anchoredPosition", anchoredPosition_);
}

RectTransform* EnsureRectTransform(GameObject* object) {
  if (!object) return nullptr;
  if (auto* rt = object->GetComponent<RectTransform>()) return rt;
  return object->AddComponent<RectTransform>();
}

}  // namespace engine
