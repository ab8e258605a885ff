// UIButton: long presses on the game clock.
#include "game/ui/ui_button.h"

#include "engine/app/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "game/core/timer.h"

namespace Common {

void UIButton::ShowUsable(bool usable) {
  if (usable == shownUsable_) return;
  shownUsable_ = usable;
  engine::Graphic* picture = targetGraphic.get();
  if (picture && !usable) laidOutColor_ = picture->color();
  if (picture) picture->SetColor(usable ? laidOutColor_ : engine::Color{0.6f, 0.6f, 0.6f, laidOutColor_.a});
  auto* fade = gameObject()->GetComponent<engine::CanvasGroup>();
  if (!fade) fade = gameObject()->AddComponent<engine::CanvasGroup>();
  fade->alpha = usable ? 1.0f : 0.6f;
}

void UIButton::OnPointerDown(engine::PointerEventData& e) {
  Button::OnPointerDown(e);
  isLongPress = true;
  pressTime = engine::Time::time();
  engine::WeakPtr<UIButton> self(this);
  Timer::Delay(
      [self] {
        if (UIButton* b = self.get()) b->LongPressCheck();
      },
      1.0f);
}

void UIButton::LongPressCheck() {
  // A newer press younger than a second has its own check coming.
  if (isLongPress && engine::Time::time() >= pressTime + 1.0f && longPressAction) longPressAction(true);
}

void UIButton::OnPointerUp(engine::PointerEventData& e) {
  Button::OnPointerUp(e);
  if (longPressAction) longPressAction(false);
  isLongPress = false;
}

void UIButton::OnPointerClick(engine::PointerEventData& e) {
  if (engine::Time::time() < pressTime + 1.0f) Button::OnPointerClick(e);
  if (longPressAction) longPressAction(false);
  isLongPress = false;
}

}  // namespace Common
