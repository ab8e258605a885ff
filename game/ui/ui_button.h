#pragma once
// UIButton: a button with a long press. A press released within 1 second of game time is a click; a press
// held 1 second calls longPressAction(true) at the 1-second mark, then (false) on release, and is no click.
// longPressAction(false) also runs on every release and on every click. ShowUsable greys it out.
#include <functional>

#include "engine/ui/selectable.h"

namespace Common {

class UIButton : public engine::Button {
  SF_COMPONENT(UIButton)
 public:
  bool isLongPress = false;
  float pressTime = 0;
  std::function<void(bool)> longPressAction;

  // Replaces any earlier long-press callback.
  void AddLongPressListen(std::function<void(bool)> action) { longPressAction = std::move(action); }

  // Shows the button greyed out while it would do nothing (its picture grey, everything on it faded), or as
  // laid out. It stays pressable, so a press can say why nothing happens.
  void ShowUsable(bool usable);
  bool shownUsable() const { return shownUsable_; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;

 private:
  void LongPressCheck();

  bool shownUsable_ = true;
  engine::Color laidOutColor_;
};

}  // namespace Common
