// ScrollRect: dragging, edge handling, elastic spring-back and inertia.
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/app/time.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
// How far an elastic edge gives for an overshoot: never more than the view, ever harder to pull.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result approaches viewSize but never reaches it, and keeps the sign of overStretch. With a
  // view of 100, an overshoot of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
  return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
         (overStretch < 0 ? -1.0f : 1.0f);
}

// Moves current towards target like a critically damped spring, with e approximating exp(-x). The
// velocity is both read and updated, so the caller must pass the same variable on every step.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // The step has reached or passed the target, so land exactly on it. Because out is set first,
  // the velocity below comes out as 0 and the spring does not swing back.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}
}  // namespace

// Can return null when no viewport is set and the object has no RectTransform, so callers test the
// result.
RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject()->GetComponent<RectTransform>();
}

bool ScrollRect::UpdateBounds(Bounds2& view, Bounds2& cb) const {
  RectTransform* vr = viewRect();
  RectTransform* c = content.get();
  if (!vr || !c) return false;
  Rect r = vr->rect();
  view = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
  Matrix4x4 toView = vr->transform()->worldToLocalMatrix() * c->transform()->localToWorldMatrix();
  Rect cr = c->rect();
  Vector3 a = toView.MultiplyPoint3x4({cr.xMin(), cr.yMin(), 0});
  Vector3 b = toView.MultiplyPoint3x4({cr.xMax(), cr.yMax(), 0});
  // A negative scale can swap the two corners, so the min and max are sorted again per axis.
  cb = {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
  // Content smaller than the view behaves as if it filled it, around its pivot.
  Vector2 pivot = c->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    float vs = axis ? view.max.y - view.min.y : view.max.x - view.min.x;
    float cs = axis ? cb.max.y - cb.min.y : cb.max.x - cb.min.x;
    if (cs < vs) {
      // With a view 100 high, content 60 high and pivot y 1, all 40 are added below: the top edge
      // stays put and the scrollable range becomes 0.
      float grow = vs - cs;
      float p = axis ? pivot.y : pivot.x;
      (axis ? cb.min.y : cb.min.x) -= grow * p;
      (axis ? cb.max.y : cb.max.x) += grow * (1 - p);
    }
  }
  return true;
}

// Returns the correction to add after moving the content by delta so that no gap shows at an edge.
// With a view from 0 to 100, content from -20 to 180 and delta 30, the left edge would land at 10,
// so the offset is -10. UpdateBounds has already grown small content to the view's size, so the
// two edges of an axis do not both show a gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{0, 0};
  if (movementType == ScrollMovementType::Unrestricted) return offset;
  Bounds2 view, cb;
  if (!UpdateBounds(view, cb)) return offset;
  Vector2 mn = cb.min + delta, mx = cb.max + delta;
  if (horizontal) {
    if (mn.x > view.min.x)
      offset.x = view.min.x - mn.x;
    else if (mx.x < view.max.x)
      offset.x = view.max.x - mx.x;
  }
  if (vertical) {
    if (mx.y < view.max.y)
      offset.y = view.max.y - mx.y;
    else if (mn.y > view.min.y)
      offset.y = view.min.y - mn.y;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  // An axis that is switched off keeps its current coordinate, whatever the caller worked out for
  // it.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    c->SetAnchoredPosition(p);
    // Invoked after the move, so listeners get the new normalized position, and not at all when
    // nothing moved.
    onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  // Stops an inertia glide even if no drag follows.
  velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* vr = viewRect();
  if (!isActiveAndEnabled() || !vr || !content) return;
  // From where the press began, so the content stays under the finger across the drag threshold.
  vr->ScreenToLocal(e.pressPosition, pointerStart_);
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* vr = viewRect();
  if (!dragging_ || !isActiveAndEnabled() || !vr || !content) return;
  Vector2 local;
  if (!vr->ScreenToLocal(e.position, local)) return;
  // Pointer travel in the viewport's space equals content travel in its parent's when they share a scale.
  Vector2 position = contentStart_ + (local - pointerStart_);
  // The bounds are measured at the content's present position, so the delta must be relative to
  // that and not to contentStart_.
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == ScrollMovementType::Elastic) {
    Rect view = vr->rect();
    // Adding the offset put the content exactly on the edge; this lets it out again by the damped
    // amount. An offset of -100 in a view 100 wide leaves it about 35.5 past the edge.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  // The velocity is kept on purpose of the glide: LateUpdate carries on with it once dragging_ is
  // false.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!isActiveAndEnabled() || !c || dragging_) return;
  Vector2 notches = e.scrollDelta;
  // A list that runs one way takes either wheel axis.
  if (vertical && !horizontal && std::fabs(notches.x) > std::fabs(notches.y)) notches = {0, notches.x};
  if (horizontal && !vertical && std::fabs(notches.y) > std::fabs(notches.x)) notches = {-notches.y, 0};
  // Up shows what lies above (the content moves down); right shows what lies to the right.
  Vector2 position = c->anchoredPosition() + Vector2(-notches.x, -notches.y) * scrollSensitivity;
  if (movementType != ScrollMovementType::Unrestricted)
    position += CalculateOffset(position - c->anchoredPosition());
  velocity_ = {0, 0};
  SetContentPosition(position);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
}

// While not dragging, this moves the content by spring or inertia; while dragging, OnDrag moves it
// and this only estimates the velocity for the release.
void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset({0, 0});
  if (!dragging_ && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0}) && dt > 0) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& v = axis ? velocity_.y : velocity_.x;
      float& p = axis ? position.y : position.x;
      float off = axis ? offset.y : offset.x;
      if (movementType == ScrollMovementType::Elastic && off != 0) {
        // p + off is where the content just meets the edge, so the spring takes over from inertia
        // as long as the content is beyond it.
        p = SmoothDamp(p, p + off, v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of the frame rate: at 0.135, a speed
        // of 1000 is 135 after one second, however many frames that took.
        v *= std::pow(decelerationRate, dt);
        // The decay alone would never reach zero, so speeds below 1 unit per second are cut to end
        // the motion.
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == ScrollMovementType::Clamped) {
      // Correct the proposed position before it is applied, so a clamped content is not shown past
      // its edge.
      Vector2 fix = CalculateOffset(position - c->anchoredPosition());
      position += fix;
    }
    SetContentPosition(position);
  }
  // havePrev_ keeps the first frame from measuring a jump from the initial zero position.
  if (dragging_ && inertia && dt > 0 && havePrev_) {
    Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
    // Blending smooths out uneven pointer steps: at dt 0.02 the velocity moves 20% towards the
    // fresh value, and from 0.1 it is replaced. Holding the pointer still therefore lets the
    // velocity fade before release.
    velocity_ = Vector2::Lerp(velocity_, fresh, std::min(1.0f, dt * 10));
  }
  prevPosition_ = c->anchoredPosition();
  havePrev_ = true;
}

Vector2 ScrollRect::normalizedPosition() {
  Bounds2 view, cb;
  if (!UpdateBounds(view, cb)) return {0, 0};
  Vector2 out{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    float vs = axis ? view.max.y - view.min.y : view.max.x - view.min.x;
    float cs = axis ? cb.max.y - cb.min.y : cb.max.x - cb.min.x;
    float range = cs - vs;
    // With a view 100 high and content 300 high whose bottom lies 50 below the view's, this is 50
    // / 200 = 0.25. Content pulled past an edge gives values outside 0 to 1.
    float pos = axis ? (view.min.y - cb.min.y) : (view.min.x - cb.min.x);
    (axis ? out.y : out.x) = range > 0 ? pos / range : 0;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
  RectTransform* c = content.get();
  Bounds2 view, cb;
  if (!c || !UpdateBounds(view, cb)) return;
  Vector2 position = c->anchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    float vs = axis ? view.max.y - view.min.y : view.max.x - view.min.x;
    float cs = axis ? cb.max.y - cb.min.y : cb.max.x - cb.min.x;
    float range = std::max(0.0f, cs - vs);
    // The inverse of normalizedPosition: n 0.25 with range 200 puts the content's min edge 50
    // before the view's. n is not clamped here, and velocity_ is left alone, so a running glide
    // continues from the new place.
    float want = view.min[axis] - (axis ? n.y : n.x) * range;  // content min edge for this position
    float have = axis ? cb.min.y : cb.min.x;
    (axis ? position.y : position.x) += want - have;
  }
  SetContentPosition(position);
}

void ScrollRect::Serialize(FieldVisitor& v) {
  content.Visit(v, "content");
  viewport.Visit(v, "viewport");
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Field("movementType", movementType);
  v.Field("elasticity", elasticity);
  v.Field("inertia", inertia);
  v.Field("decelerationRate", decelerationRate);
  v.Field("scrollSensitivity", scrollSensitivity);
}

}  // namespace engine
