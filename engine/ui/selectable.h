#pragma once
// Selectables: interactive widgets with a visual state (normal, pressed, disabled) shown by a colour tint
// or a sprite swap on their target graphic. Button (click listeners), Toggle (on/off) and Slider (a value
// between min and max, dragged or set by code).
//
// Pointer handlers are virtual so a subclass can extend them (the game's long-press button does); call the
// base first to keep the widget's own behaviour.
#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/component_ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class SelectableTransition { None = 0, ColorTint = 1, SpriteSwap = 2 };

struct ColorBlock {
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Its own flag and every CanvasGroup above it allow interaction.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  ComponentRef<Graphic> targetGraphic;  // default: the graphic on the same object
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  std::string pressedSprite;  // SpriteSwap: paths of the sprites shown while pressed / not interactable
  std::string disabledSprite;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  void Serialize(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void UpdateVisualState();

  bool interactable_ = true;
  bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  SF_COMPONENT(Button)
 public:
  UIEvent<> onClick;
  // Runs the click listeners when the button is active and interactable.
  void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
  SF_COMPONENT(Toggle)
 public:
  ComponentRef<Graphic> graphic;  // shown while on (the check mark or the "on" picture)
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Notifies the listeners when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData& e) override;
  void Serialize(FieldVisitor& v) override;

 protected:
  void Start() override { ShowState(); }

 private:
  void ShowState();
  bool isOn_ = false;
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  SF_COMPONENT(Slider)
 public:
  ComponentRef<RectTransform> fillRect;    // stretched from the start to the value
  ComponentRef<RectTransform> handleRect;  // placed at the value; its size across the slide axis is its own
  SliderDirection direction = SliderDirection::LeftToRight;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Changing the range or rounding clamps the value (a notice follows when that changes it).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  float value() const { return value_; }
  // Clamped to [min, max] (rounded when wholeNumbers); listeners hear every change, whoever makes it.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  UIEvent<float> onValueChanged;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void Serialize(FieldVisitor& v) override;

 protected:
  void Start() override { UpdateVisuals(); }

 private:
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  bool horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  }
  bool reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }

  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

}  // namespace engine
