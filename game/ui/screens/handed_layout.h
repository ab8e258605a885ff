#pragma once
// HandedLayout: puts the play controls on the player's side. Right-handed players steer with the left
// thumb and press the buttons with the right; left-handed players (UserData::GetLeftHanded) have them the
// other way round. A page lists the elements that trade sides; each is mirrored across its parent's
// middle (anchors, pivot and x position). The setting is checked every frame, so a change made on the
// settings page over a running game shows at once.
//
//   auto* sides = view->AddComponent<HandedLayout>();
//   sides->mirrored = {stickRect, fireButtonRect};
//   sides->onChange = [] { ... };  // after the elements moved
//   sides->Apply();                // the saved side from the first frame
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace game {

// The element's mirror image across its parent's vertical middle line.
void MirrorHorizontally(engine::RectTransform& rect);

class HandedLayout final : public engine::Component {
  SF_COMPONENT(HandedLayout)
 public:
  // The elements that trade sides, laid out for a right-handed player.
  std::vector<engine::WeakPtr<engine::RectTransform>> mirrored;
  // Runs after the elements traded sides.
  std::function<void()> onChange;
  // While set and false, a change waits (a finger still on the joystick).
  std::function<bool()> canChange;

  // Whether the elements stand on the left-handed sides now.
  bool leftHanded() const { return leftHanded_; }
  // Brings the elements to the saved sides.
  void Apply();

 protected:
  void Update() override { Apply(); }

 private:
  bool leftHanded_ = false;
};

}  // namespace game
