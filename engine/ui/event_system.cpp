// Event system: hit testing across canvases and the pointer rules of the standard input module.
#include "engine/ui/event_system.h"

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

EventSystem* EventSystem::current() {
  return UISystem::Exists() ? UISystem::Ins().currentEventSystem() : nullptr;
}

void EventSystem::InjectPointer(const PointerInput& input) {
  EventSystem* es = current();
  if (!es) return;
  auto* module = es->gameObject()->GetComponent<BaseInputModule>();
  if (!module || !module->isActiveAndEnabled()) {
    // Static, so the warning appears once per process rather than once per dropped event.
    static bool told = false;
    if (!told) Log::Warning("EventSystem has no enabled input module; pointer input is dropped");
    told = true;
    return;
  }
  module->Process(input);
}

void EventSystem::OnEnable() {
  UISystem::Ins().RegisterEventSystem(this);
}

void EventSystem::OnDisable() {
  if (UISystem::Exists()) UISystem::Ins().UnregisterEventSystem(this);
}

// Collects each canvas's graphics in draw order, then walks both the canvases and the graphics
// backwards, so what was drawn last comes first in the results.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
  std::vector<RaycastResult> results;
  if (!UISystem::Exists()) return results;
  UISystem& ui = UISystem::Ins();
  // Hit tests read rectangles, so pending layout changes have to be settled first.
  ui.Layout();
  auto canvases = ui.canvases();
  std::vector<std::pair<Graphic*, GraphicState>> drawn;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    auto* raycaster = canvas->gameObject()->GetComponent<GraphicRaycaster>();
    if (!raycaster || !raycaster->enabled()) continue;
    drawn.clear();
    ui.ForEachGraphic(*canvas, [&](Graphic& g, const GraphicState& s) { drawn.push_back({&g, s}); });
    for (size_t i = drawn.size(); i-- > 0;) {
      auto& [g, s] = drawn[i];
      if (!g->raycastTarget() || !s.blocksRaycasts) continue;
      // The clip edges count as inside on all four sides.
      if (s.clipped && !(screen.x >= s.clip.xMin() && screen.x <= s.clip.xMax() &&
                         screen.y >= s.clip.yMin() && screen.y <= s.clip.yMax()))
        continue;
      RectTransform* rt = g->rectTransform();
      Vector2 local;
      // The order matters: ScreenToLocal fills in local, which HitTest then reads.
      if (!rt || !rt->ScreenToLocal(screen, local) || !g->HitTest(local)) continue;
      // The depth is the index among all graphics visited, including those that are not raycast
      // targets.
      results.push_back({g->gameObject(), g, screen, int(i)});
    }
  }
  return results;
}

// Tests again at the pointer's last recorded position and does not look at pressed, so a hovering
// mouse counts. A touch that has ended has no entry and gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto* module = gameObject()->GetComponent<BaseInputModule>();
  const PointerEventData* data = module ? module->PointerData(pointerId) : nullptr;
  return data && !RaycastAll(data->position).empty();
}

void EventSystem::Serialize(FieldVisitor& v) {
  v.Field("pixelDragThreshold", pixelDragThreshold);
}

// ---- StandaloneInputModule ---------------------------------------------------------------------------

namespace {
RaycastResult Topmost(const EventSystem* es, Vector2 p) {
  auto hits = es->RaycastAll(p);
  // With no hit the result holds a null object, for which GetEventHandler returns null, so a press
  // on empty space reaches no handler.
  return hits.empty() ? RaycastResult{} : hits.front();
}
}  // namespace

// The pointer leads into the map and stays good until that entry is erased: when a touch ends, or
// when the module is disabled.
const PointerEventData* StandaloneInputModule::PointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void StandaloneInputModule::OnDisable() {
  // Sends no notices. A later Move of a held pointer finds a fresh entry with pressed false and
  // reaches no handler.
  pointers_.clear();
}

void StandaloneInputModule::Process(const PointerInput& input) {
  if (input.phase == PointerAction::Scroll) return Scroll(input);
  PointerEventData& e = pointers_[input.pointerId];
  e.pointerId = input.pointerId;
  switch (input.phase) {
    case PointerAction::Down:
      if (e.pressed) Release(e, false);  // a second down without an up: the first press ends unclicked
      e.delta = {0, 0};
      e.position = input.position;
      Press(e);
      break;
    case PointerAction::Move:
      e.delta = input.position - e.position;
      e.position = input.position;
      if (e.pressed) Move(e);
      break;
    case PointerAction::Up:
    case PointerAction::Cancel:
      e.delta = input.position - e.position;
      e.position = input.position;
      if (e.pressed) {
        if (e.delta.x != 0 || e.delta.y != 0) Move(e);
        Release(e, input.phase == PointerAction::Up);
      }
      if (input.pointerId != PointerInput::kMouse) pointers_.erase(input.pointerId);
      break;
    case PointerAction::Scroll:
      break;
  }
}

void StandaloneInputModule::Scroll(const PointerInput& input) {
  EventSystem* es = gameObject()->GetComponent<EventSystem>();
  if (!es) return;
  PointerEventData e;
  e.pointerId = input.pointerId;
  e.position = input.position;
  e.scrollDelta = input.scrollDelta;
  e.pointerCurrentRaycast = Topmost(es, input.position);
  GameObject* target = GetEventHandler<IScrollHandler>(e.pointerCurrentRaycast.gameObject.get());
  ExecuteOn<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
}

void StandaloneInputModule::Press(PointerEventData& e) {
  EventSystem* es = gameObject()->GetComponent<EventSystem>();
  if (!es) return;
  e.pointerCurrentRaycast = Topmost(es, e.position);
  e.pointerPressRaycast = e.pointerCurrentRaycast;
  GameObject* hit = e.pointerCurrentRaycast.gameObject.get();
  e.pressed = true;
  e.eligibleForClick = true;
  e.dragging = false;
  // Reset before OnInitializePotentialDrag is sent, since that is where a drag target can turn the
  // threshold off for this press.
  e.useDragThreshold = true;
  e.pressPosition = e.position;
  // Read now because lastPress is overwritten below.
  GameObject* previous = e.lastPress.get();

  GameObject* press = GetEventHandler<IPointerDownHandler>(hit);
  // The handler runs before clickCount, clickTime and pointerPress are updated, so it sees their
  // earlier values.
  if (press)
    ExecuteOn<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  else
    press = GetEventHandler<IPointerClickHandler>(hit);
  float now = Time::unscaledTime();
  // The gap is measured from press to press on the same object. Presses at 1.0, 1.2 and 1.6
  // seconds count 1, 2 and 1, as the last gap of 0.4 is too long.
  e.clickCount = press && press == previous && now - e.clickTime < 0.3f ? e.clickCount + 1 : 1;
  e.clickTime = now;
  e.pointerPress = press;
  e.lastPress = press;
  e.rawPointerPress = hit;

  // Searched apart from the press, so a button inside a draggable area can take the press while
  // the area takes the drag.
  GameObject* drag = GetEventHandler<IDragHandler>(hit);
  e.pointerDrag = drag;
  if (drag)
    ExecuteOn<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void StandaloneInputModule::Move(PointerEventData& e) {
  EventSystem* es = gameObject()->GetComponent<EventSystem>();
  if (!es) return;
  e.pointerCurrentRaycast = Topmost(es, e.position);
  GameObject* drag = e.pointerDrag.get();
  if (!drag) return;
  if (!e.dragging) {
    Vector2 moved = e.position - e.pressPosition;
    // With a threshold of 10, a move of (6, 8) has length 10 and starts the drag.
    if (!e.useDragThreshold || moved.magnitude() >= float(es->pixelDragThreshold)) {
      ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      // Set after the call, so OnBeginDrag still sees dragging as false; OnDrag follows in the
      // same move.
      e.dragging = true;
    }
  }
  if (!e.dragging) return;
  // A drag taken by something other than the press ends the press: no click will follow.
  if (GameObject* press = e.pointerPress.get(); press && press != drag) {
    ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    e.eligibleForClick = false;
    // Clearing the press keeps Release from sending a second OnPointerUp.
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
  }
  ExecuteOn<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void StandaloneInputModule::Release(PointerEventData& e, bool click) {
  EventSystem* es = gameObject()->GetComponent<EventSystem>();
  if (es) e.pointerCurrentRaycast = Topmost(es, e.position);
  GameObject* press = e.pointerPress.get();
  if (press) ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  // Looked up from what lies under the pointer now, so sliding off the press loses the click,
  // while releasing on another child of the same handler keeps it.
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(e.pointerCurrentRaycast.gameObject.get());
  if (click && press && press == clickHandler && e.eligibleForClick)
    ExecuteOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  // A drag target that never passed the threshold got no OnBeginDrag, so it gets no OnEndDrag
  // either.
  if (GameObject* drag = e.pointerDrag.get(); drag && e.dragging)
    ExecuteOn<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  // Cleared only after the handlers have run, so they can still read the press and drag state.
  // lastPress and the click count are kept for the next press.
  e.pressed = false;
  e.eligibleForClick = false;
  e.pointerPress = nullptr;
  e.rawPointerPress = nullptr;
  e.pointerDrag = nullptr;
  e.dragging = false;
}

}  // namespace engine
