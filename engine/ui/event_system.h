#pragma once
// The UI event system: pointer input (mouse and touches) becomes pointer-down, up, click, begin-drag, drag
// and end-drag notices on the components under the pointer.
//
// Sections: pointer input · handler interfaces · event data · EventSystem · StandaloneInputModule.
//
// Rules (per pointer):
//   down      the topmost raycast target under the pointer is hit; the nearest object at or above it with
//             a down handler gets OnPointerDown and becomes the press (else the nearest click handler);
//             the nearest drag handler becomes the drag target and gets OnInitializePotentialDrag.
//   move      once the pointer has moved pixelDragThreshold pixels from the press (at once when the drag
//             target turned the threshold off), the drag target gets OnBeginDrag, then OnDrag on every
//             move. When a drag starts on a target other than the press, the press gets OnPointerUp and
//             no click follows.
//   up        the press gets OnPointerUp; it also gets OnPointerClick when the nearest click handler
//             under the pointer at release is the press itself; a dragging target gets OnEndDrag.
//   cancel    like up, without the click.
//   scroll    the nearest scroll handler at or above the topmost target under the pointer gets OnScroll
//             (the mouse wheel); presses and drags are left as they are.
// Hit testing: canvases from the highest sortingOrder down, inside each the last drawn graphic first; a
// graphic counts when it is a raycast target, active, inside its rect and inside every RectMask2D above it,
// and no CanvasGroup above it stops raycasts. Only canvases with a GraphicRaycaster are tested.
#include <functional>
#include <map>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class Graphic;

// ---- pointer input ---------------------------------------------------------------------------------------

enum class PointerAction { Down, Move, Up, Cancel, Scroll };

// One pointer change as the platform reports it. Positions are screen pixels, origin bottom-left.
struct PointerInput {
  static constexpr int kMouse = -1;  // the left mouse button; touches use their finger id (0, 1, …)
  int pointerId = kMouse;
  PointerAction phase = PointerAction::Down;
  Vector2 position;
  Vector2 scrollDelta;  // Scroll: wheel notches, y up
};

// ---- event data ------------------------------------------------------------------------------------------

struct RaycastResult {
  WeakPtr<GameObject> gameObject;
  Graphic* graphic = nullptr;
  Vector2 screenPosition;
  int depth = 0;  // draw index within its canvas; higher is nearer
};

class PointerEventData {
 public:
  int pointerId = PointerInput::kMouse;
  Vector2 position;       // current, pixels
  Vector2 delta;          // since the last event of this pointer
  Vector2 pressPosition;  // where the press began
  Vector2 scrollDelta;    // wheel notches of a scroll notice (x right, y up)
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  WeakPtr<GameObject> pointerPress;     // what took the press (down or click handler)
  WeakPtr<GameObject> rawPointerPress;  // the object hit at the press
  WeakPtr<GameObject> pointerDrag;      // the drag target
  WeakPtr<GameObject> lastPress;        // the previous press, for counting quick repeated clicks
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;  // unscaled time of the last click
  bool pressed = false;
};

// ---- handler interfaces (a component implements the ones it needs) --------------------------------------

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};

// Calls `fn` on every active, enabled component of `object` that implements H; true if one did.
template <class H, class Fn>
bool ExecuteOn(GameObject* object, Fn&& fn) {
  if (!object || !object->activeInHierarchy()) return false;
  bool any = false;
  // A handler may add components; walk a snapshot.
  std::vector<Component*> list;
  for (auto& c : object->components())
    list.push_back(c.get());
  for (Component* c : list)
    if (auto* h = dynamic_cast<H*>(c); h && c->isActiveAndEnabled()) {
      fn(*h);
      any = true;
    }
  return any;
}

// The nearest object at or above `object` with an active component implementing H, or null.
template <class H>
GameObject* GetEventHandler(GameObject* object) {
  for (GameObject* o = object; o;
       o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr)
    for (auto& c : o->components())
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
  return nullptr;
}

// ---- EventSystem -----------------------------------------------------------------------------------------

class BaseInputModule;

class EventSystem final : public Component {
  SF_COMPONENT(EventSystem)
 public:
  // The last enabled event system, or null.
  static EventSystem* current();
  // Hands a pointer change to the current event system's input module; dropped when there is none.
  static void InjectPointer(const PointerInput& input);

  int pixelDragThreshold = 10;

  // Everything under the screen point, nearest first (lays out the canvases first).
  std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
  // Whether the pointer (mouse or a touch) is pressed on a UI object now.
  bool IsPointerOverGameObject(int pointerId = PointerInput::kMouse) const;

  void Serialize(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class BaseInputModule : public Component {
 public:
  virtual void Process(const PointerInput& input) = 0;
  virtual const PointerEventData* PointerData(int pointerId) const = 0;
};

// The standard pointer module: mouse and touches with the rules above. (Keyboard navigation between
// widgets is not offered; the game has none.)
class StandaloneInputModule final : public BaseInputModule {
  SF_COMPONENT(StandaloneInputModule)
 public:
  void Process(const PointerInput& input) override;
  const PointerEventData* PointerData(int pointerId) const override;
  void Serialize(FieldVisitor&) override {}

 protected:
  void OnDisable() override;

 private:
  void Press(PointerEventData& e);
  void Move(PointerEventData& e);
  void Release(PointerEventData& e, bool click);
  void Scroll(const PointerInput& input);
  std::map<int, PointerEventData> pointers_;
};

}  // namespace engine
