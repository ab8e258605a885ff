// UIButton: long presses on the game clock.
#include "game/ui/ui_button.h"

#include "engine/app/time.h"
#include "game/core/timer.h"

namespace Common {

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
