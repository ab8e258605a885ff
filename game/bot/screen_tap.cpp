// The bot's taps on page buttons.
#include "game/bot/screen_tap.h"

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/ui/ui_base.h"

namespace bot {

namespace {

// Whether `object` is `ancestor` or below it.
bool Within(const engine::GameObject* object, const engine::GameObject* ancestor) {
  for (const engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

// The centre of the button on the screen, if a tap there reaches it (nothing else drawn over it).
bool HitPoint(engine::Button& button, engine::Vector2& at) {
  auto* rect = button.gameObject()->GetComponent<engine::RectTransform>();
  engine::EventSystem* events = engine::EventSystem::current();
  if (!rect || !events) return false;
  engine::UISystem::Ins().Layout();
  at = rect->pixelRect().center();
  std::vector<engine::RaycastResult> hits = events->RaycastAll(at);
  return !hits.empty() && Within(hits.front().gameObject.get(), button.gameObject());
}

}  // namespace

engine::Button* ScreenTap::FindIn(Common::UIBase* page, const std::string& path) {
  engine::GameObject* root = page ? page->view.get() : nullptr;
  if (!root || !root->activeInHierarchy()) return nullptr;
  engine::Transform* found = root->transform().Find(path);
  engine::GameObject* object = found ? found->gameObject() : nullptr;
  if (!object || !object->activeInHierarchy()) return nullptr;
  auto* button = object->GetComponent<engine::Button>();
  return button && button->IsInteractable() ? button : nullptr;
}

bool ScreenTap::Tap(engine::Button& button) {
  if (!ready()) return false;
  engine::Vector2 at;
  if (!HitPoint(button, at)) return false;
  engine::Input::InjectPointer(kFinger, engine::PointerPhase::Down, at);
  touching_ = true;
  liftNext_ = false;
  at_ = at;
  ++taps_;
  return true;
}

void ScreenTap::Step() {
  if (!touching_) {
    if (rest_ > 0) --rest_;
    return;
  }
  // The down is handled in the frame after Tap; the finger comes up one frame later.
  if (!liftNext_) {
    liftNext_ = true;
    return;
  }
  engine::Input::InjectPointer(kFinger, engine::PointerPhase::Up, at_);
  touching_ = false;
  rest_ = kRestSteps;
}

}  // namespace bot
