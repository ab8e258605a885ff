// Selectables: visual states, buttons, toggles and sliders.
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_resources.h"

namespace engine {

// ---- Selectable --------------------------------------------------------------------------------------

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  // Forget the press, so the widget does not look pressed when it is made interactable again.
  if (!on) pressed_ = false;
  UpdateVisualState();
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  // The walk starts at the widget's own object and goes up to the root; one enabled group that
  // forbids interaction is enough, and disabled groups are ignored.
  for (const Transform* t = transform(); t; t = t->parent())
    for (auto* group : t->gameObject()->GetComponents<CanvasGroup>())
      if (group->enabled() && !group->interactable) return false;
  return true;
}

void Selectable::Awake() {
  // A graphic that was assigned earlier is kept.
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UpdateVisualState();
}

void Selectable::OnDisable() {
  // Otherwise a widget disabled in mid-press would still count as pressed when enabled again.
  pressed_ = false;
  UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // No interactable test here: a release must clear the press even if the widget was blocked after
  // the pointer went down.
  pressed_ = false;
  UpdateVisualState();
}

void Selectable::UpdateVisualState() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  bool disabled = !IsInteractable();
  switch (transition) {
    case SelectableTransition::None:
      break;
    case SelectableTransition::ColorTint: {
      // Disabled wins over pressed, since a CanvasGroup can block the widget while pressed_ is
      // still true.
      Color c = disabled ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
      float k = colors.colorMultiplier;
      // The multiplier brightens only the colour channels, capped at 1, and leaves alpha alone:
      // 0.78 with a multiplier of 2 gives 1.
      g->SetTintColor({std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a});
      break;
    }
    case SelectableTransition::SpriteSwap:
      if (auto* image = dynamic_cast<Image*>(g)) {
        // The normal state has no path of its own, so it passes a null override below. The
        // std::string() arm makes the whole expression a temporary, which the const reference
        // keeps alive to the end of the block.
        const std::string& path = disabled ? disabledSprite : pressed_ ? pressedSprite : std::string();
        image->SetOverrideSprite(path.empty() ? nullptr : UIResources::Ins().LoadSprite(path));
      }
      break;
  }
}

void Selectable::Serialize(FieldVisitor& v) {
  v.Field("interactable", interactable_);
  targetGraphic.Visit(v, "targetGraphic");
  v.Field("transition", transition);
  v.Field("normalColor", colors.normalColor);
  v.Field("pressedColor", colors.pressedColor);
  v.Field("disabledColor", colors.disabledColor);
  v.Field("colorMultiplier", colors.colorMultiplier);
  v.Field("pressedSprite", pressedSprite);
  v.Field("disabledSprite", disabledSprite);
}

// ---- Button ------------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) {
  // Checked again at the click, because the state may have changed since the press.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---- Toggle ------------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
  // Stopping on an equal value also ends the loop when a listener sets the same state again.
  if (on == isOn_) return;
  isOn_ = on;
  ShowState();
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowState();
}

void Toggle::ShowState() {
  // Only the alpha changes, so the graphic's object stays active while the toggle is off.
  if (Graphic* g = graphic.get()) g->SetFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Serialize(FieldVisitor& v) {
  Selectable::Serialize(v);
  v.Field("isOn", isOn_);
  graphic.Visit(v, "graphic");
  // Shows the loaded state directly, without going through SetIsOn, so reading does not notify
  // listeners.
  if (v.reading()) ShowState();
}

// ---- Slider ------------------------------------------------------------------------------------------

float Slider::ClampValue(float v) const {
  // std::clamp needs its bounds in order, and min_ may be above max_, for instance while the two
  // are being set one after the other.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  // NaN would pass through std::clamp unchanged, so non-finite input is replaced first.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float nv = ClampValue(v);
  if (nv == value_) {
    // The value can stay the same while the range changes: 5 in 0 to 10 sits at 0.5, but in 0 to
    // 20 at 0.25, so the visuals are refreshed anyway.
    UpdateVisuals();
    return;
  }
  value_ = nv;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  min_ = std::isfinite(v) ? v : 0.0f;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = std::isfinite(v) ? v : 0.0f;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}
void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero.
  if (max_ == min_) return 0;
  // This also works when min_ is above max_: value 7 between 10 and 0 gives -3 / -10 = 0.3.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  Set(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  int axis = horizontal() ? 0 : 1;
  if (RectTransform* fill = fillRect.get()) {
    Vector2 amin{0, 0}, amax{1, 1};
    auto* image = fill->gameObject()->GetComponent<Image>();
    if (image && image->type == ImageType::Filled) {
      image->SetFillAmount(t);
    } else if (reversed()) {
      (axis == 0 ? amin.x : amin.y) = 1 - t;
    } else {
      (axis == 0 ? amax.x : amax.y) = t;
    }
    if (fill->anchorMin() != amin || fill->anchorMax() != amax) fill->SetAnchors(amin, amax);
  }
  if (RectTransform* handle = handleRect.get()) {
    // Only the slide axis moves: across it the handle keeps the anchors it was laid out with, so a round
    // knob stays round on a track of any thickness.
    Vector2 amin = handle->anchorMin(), amax = handle->anchorMax();
    float at = reversed() ? 1 - t : t;
    (axis == 0 ? amin.x : amin.y) = at;
    (axis == 0 ? amax.x : amax.y) = at;
    if (handle->anchorMin() != amin || handle->anchorMax() != amax) handle->SetAnchors(amin, amax);
  }
}

// Measures the pointer against the rect that the visuals are anchored in: the handle's parent,
// then the fill's parent, then the slider itself.
void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = h->parentRect();
  if (!area)
    if (RectTransform* f = fillRect.get()) area = f->parentRect();
  if (!area) area = gameObject()->GetComponent<RectTransform>();
  if (!area) return;
  Vector2 local;
  if (!area->ScreenToLocal(e.position, local)) return;
  Rect r = area->rect();
  float size = horizontal() ? r.width : r.height;
  if (size <= 0) return;
  // A pointer 50 from the left of an area 200 wide gives 0.25, or 0.75 when reversed. Points
  // outside the area give values beyond 0 to 1, which SetNormalizedValue clamps to the ends.
  float t = horizontal() ? (local.x - r.xMin()) / size : (local.y - r.yMin()) / size;
  if (reversed()) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The value jumps to the pressed point at once, before any drag.
  if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
  e.useDragThreshold = false;  // a slider follows the finger from the first pixel
}

void Slider::Serialize(FieldVisitor& v) {
  Selectable::Serialize(v);
  fillRect.Visit(v, "fillRect");
  handleRect.Visit(v, "handleRect");
  v.Field("direction", direction);
  v.Field("minValue", min_);
  v.Field("maxValue", max_);
  v.Field("wholeNumbers", whole_);
  v.Field("value", value_);
  // The clamp must come after the range and rounding have been read, or the value would be cut to
  // the old limits. Listeners are not told, and Start draws the result.
  if (v.reading()) value_ = ClampValue(value_);
}

}  // namespace engine
