// Canvas placement and scaling, group and mask fields.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::Awake() {
  EnsureRectTransform(gameObject());
}

void Canvas::OnEnable() {
  static int serial = 0;
  // The counter is shared by all canvases and counts up from 1, so enabling a canvas again gives
  // it a new, higher serial; 0 means it was never enabled.
  enableSerial_ = ++serial;
  UISystem::Ins().RegisterCanvas(this);
}

void Canvas::OnDisable() {
  if (UISystem::Exists()) UISystem::Ins().UnregisterCanvas(this);
}

void Canvas::FitScreen(int width, int height) {
  auto* scaler = gameObject()->GetComponent<CanvasScaler>();
  float scale = scaler && scaler->enabled() ? scaler->ComputeScale(float(width), float(height)) : 1.0f;
  // The negated test also catches NaN, and isfinite catches infinity, so the divisions by scale
  // below are well defined.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  // Stored before the early return, so a nested canvas reports its scale too, though its transform
  // is left alone.
  scaleFactor_ = scale;
  Transform& t = gameObject()->transform();
  // A canvas inside another canvas follows its parent's layout; a root canvas may still sit under a plain
  // holder object, which is expected to stay at the origin unscaled.
  if (t.parent() && t.parent()->gameObject()->GetComponentInParent<Canvas>()) return;
  Vector3 pos{float(width) * 0.5f, float(height) * 0.5f, 0};
  // Each setter runs only when the value differs, so fitting to an unchanged screen does not dirty
  // the layout.
  if (t.position() != pos) t.SetPosition(pos);
  if (t.localScale() != Vector3{scale, scale, 1}) t.SetLocalScale({scale, scale, 1});
  if (t.rotation() != Quaternion::identity()) t.SetRotation(Quaternion::identity());
  RectTransform* rt = EnsureRectTransform(gameObject());
  // A 2160 x 3840 screen at scale 2 gives a 1080 x 1920 rectangle centred at pixel (1080, 1920).
  Vector2 size{float(width) / scale, float(height) / scale};
  if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
}

void Canvas::Serialize(FieldVisitor& v) {
  v.Field("renderMode", renderMode);
  v.Field("sortingOrder", sortingOrder);
}

float CanvasScaler::ComputeScale(float w, float h) const {
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
  // Keeps zero out of the divisions and the logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: {
      float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // With sx = 2, sy = 0.5 and t = 0.5 the logs 1 and -1 cancel and the scale is 1, where a
      // plain average would give 1.25.
      return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
    }
  }
  // Reached only when screenMatchMode holds a number outside the enum.
  return 1;
}

void CanvasScaler::Serialize(FieldVisitor& v) {
  v.Field("uiScaleMode", uiScaleMode);
  v.Field("referenceResolution", referenceResolution);
  v.Field("screenMatchMode", screenMatchMode);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("scaleFactor", scaleFactor);
}

void CanvasGroup::Serialize(FieldVisitor& v) {
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
}

}  // namespace engine
