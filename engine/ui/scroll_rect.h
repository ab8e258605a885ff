#pragma once
// ScrollRect: drags its content inside a viewport, vertically and/or horizontally, with clamped, elastic
// or unrestricted edges and inertia after release. It moves the content's anchoredPosition, so a content
// anchored at the top (pivot y 1) has anchoredPosition.y = how far it is scrolled down.
// The mouse wheel scrolls it too, scrollSensitivity canvas units a notch, never past its ends. Runs on
// unscaled time, so lists still scroll while the game is paused.
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/component_ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class ScrollMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
  SF_COMPONENT(ScrollRect)
 public:
  ComponentRef<RectTransform> content;
  ComponentRef<RectTransform> viewport;  // default: this element
  bool horizontal = true;
  bool vertical = true;
  ScrollMovementType movementType = ScrollMovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity left after one second
  float scrollSensitivity = 120;    // canvas units a wheel notch moves the content

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }
  // 0 … 1 across the scrollable range (x: left to right, y: bottom to top).
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  UIEvent<Vector2> onValueChanged;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  void Serialize(FieldVisitor& v) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* viewRect() const;
  struct Bounds2 {
    Vector2 min, max;
  };
  // The content's and the viewport's bounds in the viewport's local space.
  bool UpdateBounds(Bounds2& view, Bounds2& contentBounds) const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 p);

  Vector2 velocity_{0, 0};
  bool dragging_ = false;
  Vector2 pointerStart_{0, 0};
  Vector2 contentStart_{0, 0};
  Vector2 prevPosition_{0, 0};
  bool havePrev_ = false;
};

}  // namespace engine
