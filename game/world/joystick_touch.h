#pragma once
// JoystickTouch: the floating on-screen stick of the play controls. Its base jumps to where the finger
// lands and is dragged along once the finger is pulled more than R from it; the knob follows the finger
// within R, and the arrow points the way. The stick gives a direction only: any drag off the base steers
// at full strength. Every frame while it points somewhere, and at once on release, it raises InputMove for
// the own player; idle it raises nothing, so the keyboard steers while the stick is untouched.
//
// Layout units are those of the 1080 x 1920 reference layout; k = GetScaleSize() turns screen pixels into
// them. The joystick's object has its origin at the screen's lower-left corner in layout units, so that
// k x pointer position is the local position under the finger. Its children are "p0" (the base), "p1"
// (the arrow, shown only while a drag points somewhere) and "p2" (the knob).
//
// The UI event system delivers the pointer notices (IPointerDownHandler, IDragHandler, IPointerUpHandler);
// PointerDownAt / DragTo / PointerUpAt take the same notices as screen pixels, origin bottom-left.
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"

class JoystickTouch : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
  SF_COMPONENT(JoystickTouch)
 public:
  // The base, the arrow and the knob: the children of these names, found when the joystick first runs.
  engine::WeakPtr<engine::GameObject> p0, p1, p2;
  // The children's rest places (local positions) since the joystick started or RestHere; a release puts
  // them back.
  engine::Vector3 startPos0, startPos1, startPos2;
  // The current direction, a unit vector or zero.
  float horizontal = 0;
  float vertical = 0;
  // The stick's radius in layout units.
  float R = 155;

  // k = max(1080 / screen width, 1920 / screen height), for the screen in pixels.
  static float GetScaleSize();
  static float ScaleSizeFor(float screenWidth, float screenHeight);

  // Raises InputMove {own player, horizontal, vertical}.
  void RefreshOpera();
  // Drags the base (and the arrow) toward `pos` until it is no more than R from it.
  void RefreshJoystickPosition(const engine::Vector3& pos);

  // Takes where the children stand now as their rest places (after the layout moved the stick).
  void RestHere();
  // A finger is on the stick.
  bool held() const { return held_; }

  // Pointer notices in screen pixels.
  void PointerDownAt(engine::Vector2 screen);
  void DragTo(engine::Vector2 screen);
  void PointerUpAt();

  void OnPointerDown(engine::PointerEventData& e) override { PointerDownAt(e.position); }
  void OnDrag(engine::PointerEventData& e) override { DragTo(e.position); }
  void OnPointerUp(engine::PointerEventData&) override { PointerUpAt(); }

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  // Finds the children and records their rest positions, once; false (logged once) while one is missing.
  bool Ready();
  engine::Vector3 BasePosition() const;

  bool setUp_ = false;
  bool reportedMissing_ = false;
  bool held_ = false;
  engine::Vector2 restAnchored_[3];  // the rest places as the layout keeps them
};
