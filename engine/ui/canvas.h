#pragma once
// The canvas family: Canvas (a screen-space overlay root), CanvasScaler (its scale from the screen size),
// GraphicRaycaster (makes the canvas's graphics hit-testable), CanvasGroup (alpha, interactable and
// raycast blocking for a subtree) and RectMask2D (clips a subtree to its rectangle, for drawing and hits).
//
// A canvas places itself on the screen: its Transform sits at the screen centre with the scale factor as
// its scale, and its RectTransform is the screen in canvas units (screen pixels / scale). World space under
// a canvas is therefore screen pixels, origin bottom-left. Canvases draw in sortingOrder, then in the order
// they were enabled; inside a canvas, in hierarchy order (later siblings over earlier ones).
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpaceOverlay = 0 };

class Canvas final : public Component {
  SF_COMPONENT(Canvas)
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  // The scale last applied (canvas units to pixels).
  float scaleFactor() const { return scaleFactor_; }
  // Sizes the canvas for a screen of this many pixels (the UI system calls it before every layout).
  void FitScreen(int width, int height);
  int enableSerial() const { return enableSerial_; }

  void Serialize(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
  int enableSerial_ = 0;
};

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler final : public Component {
  SF_COMPONENT(CanvasScaler)
 public:
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0;  // MatchWidthOrHeight: 0 width … 1 height
  float scaleFactor = 1;         // ConstantPixelSize

  // The scale for a screen of this size: Expand takes min(w / refW, h / refH), so the whole reference area
  // stays on screen; Shrink takes the max; MatchWidthOrHeight blends the two in log space.
  float ComputeScale(float screenWidth, float screenHeight) const;

  void Serialize(FieldVisitor& v) override;
};

class GraphicRaycaster final : public Component {
  SF_COMPONENT(GraphicRaycaster)
 public:
  void Serialize(FieldVisitor&) override {}
};

class CanvasGroup final : public Component {
  SF_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  void Serialize(FieldVisitor& v) override;
};

class RectMask2D final : public Component {
  SF_COMPONENT(RectMask2D)
 public:
  void Serialize(FieldVisitor&) override {}
};

}  // namespace engine
