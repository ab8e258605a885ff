#pragma once
// RectTransform: the rectangle of a UI element, a component next to the object's Transform.
//
// The element's size is its parent's size times (anchorMax - anchorMin) plus sizeDelta; without a parent
// rect it is sizeDelta alone (a layout root as designed). Its pivot sits at
//   parentRect.min + parentRect.size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// in the parent's local space, which is what the rect transform writes into Transform::localPosition (x, y;
// z is left alone). Rotation and scale stay the Transform's own. Every setter re-lays the element and its
// children at once; the UI also re-lays every canvas before hit testing and drawing, so a reparented
// element catches up by then.
//
// Units: canvas units inside a canvas (the 1080 x 1920 reference at scale 1); GetWorldCorners and pixelRect
// give screen pixels, origin bottom-left.
#include <array>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace engine {

class RectTransform final : public Component {
  SF_COMPONENT(RectTransform)
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  // Edges relative to the anchors: offsetMin = lower-left corner minus the lower-left anchor point, etc.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Sets the size along one axis (0 = x, 1 = y) regardless of the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Back-solves anchoredPosition so the pivot lands at this local position (z goes to the Transform).
  void SetLocalPosition(const Vector3& p);

  // The rectangle in local space, pivot at the origin (canvas units).
  Rect rect() const;
  // The parent's RectTransform, or null for a layout root.
  RectTransform* parentRect() const;

  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The axis-aligned screen bounds of the corners.
  Rect pixelRect() const;
  // Screen point (pixels) to this element's local space (x, y); false if the element is degenerate.
  bool ScreenToLocal(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // Writes the pivot position into the Transform (from the parent's current rect), then lays out the
  // children. Cheap when nothing changed.
  void ApplyLayout();
  void ApplyLayoutRecursive();

  void Serialize(FieldVisitor& v) override;

 protected:
  void Awake() override { ApplyLayoutRecursive(); }

 private:
  Vector2 PivotInParent(const Rect& parent) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 anchoredPosition_{0.0f, 0.0f};
};

// The element's RectTransform, added when it has none (for code that builds UI by hand).
RectTransform* EnsureRectTransform(GameObject* object);

}  // namespace engine
