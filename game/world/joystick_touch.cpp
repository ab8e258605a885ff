// The on-screen joystick.
#include "game/world/joystick_touch.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/platform/log.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Turns pointer notices into a steering direction and moves the three children that show it. Each
// notice first calls Ready, which finds the children and records their rest places once, so a
// notice may arrive before Start. Pixels are scaled to layout units; DragTo lets
// RefreshJoystickPosition pull the base along, then measures the direction from the base's new
// place. horizontal and vertical hold the result until RefreshOpera sends it as InputMove.
constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;

// A UI element keeps its place through its rect transform, which the layout writes back into the
// transform; anything else is placed directly.
void PlaceAt(GameObject* o, const Vector3& local) {
  if (!o) return;
  if (auto* rect = o->GetComponent<engine::RectTransform>())
    rect->SetLocalPosition(local);
  else
    o->transform().SetLocalPosition(local);
}

Vector3 LocalOf(const GameObject* o) {
  return o ? o->transform().localPosition() : Vector3::zero();
}

engine::Vector2 AnchoredOf(const GameObject* o) {
  auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
  return rect ? rect->anchoredPosition() : engine::Vector2{};
}

// Back at rest: a UI element by its anchored place, so a rest place kept by the right edge stays there
// when the screen changes width; anything else by its local position.
void RestAt(GameObject* o, const Vector3& local, engine::Vector2 anchored) {
  if (!o) return;
  if (auto* rect = o->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition(anchored);
  else
    o->transform().SetLocalPosition(local);
}

void Show(GameObject* o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

float JoystickTouch::ScaleSizeFor(float screenWidth, float screenHeight) {
  // Written as negated comparisons so that NaN is caught along with zero and negative sizes.
  if (!(screenWidth > 0) || !(screenHeight > 0)) return 1;
  // The larger ratio wins: 720 x 1280 gives 1.5 from both, 1440 x 1920 gives max(0.75, 1) = 1.
  return std::max(kReferenceWidth / screenWidth, kReferenceHeight / screenHeight);
}

float JoystickTouch::GetScaleSize() {
  engine::Vector2Int screen = engine::UISystem::Ins().screenSize();
  return ScaleSizeFor(float(screen.x), float(screen.y));
}

void JoystickTouch::Serialize(engine::FieldVisitor& v) {
  v.Field("R", R);
}

bool JoystickTouch::Ready() {
  if (setUp_) return p0 && p1 && p2;
  engine::Transform& self = *transform();
  engine::Transform* t0 = self.Find("p0");
  engine::Transform* t1 = self.Find("p1");
  engine::Transform* t2 = self.Find("p2");
  if (!t0 || !t1 || !t2) {
    if (!reportedMissing_)
      engine::Log::Error(
          engine::Cat("JoystickTouch on \"", gameObject()->name(),
                      "\": the children \"p0\", \"p1\" and \"p2\" are needed; the stick stays idle"));
    reportedMissing_ = true;
    return false;
  }
  p0 = t0->gameObject();
  p1 = t1->gameObject();
  p2 = t2->gameObject();
  setUp_ = true;
  RestHere();
  Show(p1.get(), false);
  return true;
}

void JoystickTouch::RestHere() {
  if (!Ready()) return;
  startPos0 = LocalOf(p0.get());
  startPos1 = LocalOf(p1.get());
  startPos2 = LocalOf(p2.get());
  restAnchored_[0] = AnchoredOf(p0.get());
  restAnchored_[1] = AnchoredOf(p1.get());
  restAnchored_[2] = AnchoredOf(p2.get());
}

void JoystickTouch::Start() {
  Ready();
}

void JoystickTouch::Update() {
  // An idle stick stays quiet: its zero would override the keyboard's InputMove raised earlier in the frame.
  // The release has sent its own zero already.
  if (horizontal != 0 || vertical != 0) RefreshOpera();
}

void JoystickTouch::RefreshOpera() {
  Common::GameEvent::TriggerEvent(
      Common::GameEventID::InputMove,
      Common::EventData_InputMove{DataLinks::SelfPlayerId(), horizontal, vertical});
}

Vector3 JoystickTouch::BasePosition() const {
  return LocalOf(p0.get());
}

void JoystickTouch::RefreshJoystickPosition(const Vector3& pos) {
  if (!Ready()) return;
  Vector3 d = pos - BasePosition();
  float length = d.magnitude();
  float over = length - R;
  if (over <= 0 || length <= engine::kEpsilon) return;
  // Example with R = 155: base at x 300, finger at x 500, length 200, over 45. The base moves to
  // 345, exactly 155 from the finger.
  Vector3 step = d * (over / length);
  PlaceAt(p0.get(), LocalOf(p0.get()) + step);
  PlaceAt(p1.get(), LocalOf(p1.get()) + step);
}

void JoystickTouch::PointerDownAt(engine::Vector2 screen) {
  if (!Ready()) return;
  held_ = true;
  float k = GetScaleSize();
  Vector3 pos{k * screen.x, k * screen.y, 0};
  PlaceAt(p0.get(), pos);
  PlaceAt(p1.get(), pos);
  PlaceAt(p2.get(), pos);
}

void JoystickTouch::DragTo(engine::Vector2 screen) {
  if (!Ready()) return;
  // Cleared first, so the early return below leaves no direction from an earlier drag.
  horizontal = vertical = 0;
  float k = GetScaleSize();
  Vector3 pos{k * screen.x, k * screen.y, 0};
  RefreshJoystickPosition(pos);

  Vector3 base = BasePosition();
  Vector3 d = pos - base;
  float length = d.magnitude();
  Vector3 n = length > engine::kEpsilon ? d / length : Vector3::zero();
  PlaceAt(p2.get(), base + n * std::min(length, R));
  if (d.sqrMagnitude() < 1e-10f) {
    Show(p1.get(), false);
    return;
  }
  // A finger (30, 40) off the base gives (0.6, 0.8): the distance of 50 drops out.
  horizontal = n.x;
  vertical = n.y;
  Show(p1.get(), true);
  // The 90 degrees fit an arrow that points down when unrotated: a drag straight down gives -90 +
  // 90 = 0, one to the right gives 90.
  p1->transform().SetLocalEulerAngles({0, 0, std::atan2(n.y, n.x) * engine::Mathf::Rad2Deg + 90});
}

void JoystickTouch::PointerUpAt() {
  if (!Ready()) return;
  held_ = false;
  RestAt(p0.get(), startPos0, restAnchored_[0]);
  RestAt(p1.get(), startPos1, restAnchored_[1]);
  RestAt(p2.get(), startPos2, restAnchored_[2]);
  Show(p1.get(), false);
  horizontal = vertical = 0;
  RefreshOpera();
}
