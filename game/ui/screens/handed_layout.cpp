// HandedLayout: the play controls on the player's side.
#include "game/ui/screens/handed_layout.h"

#include "game/data/user_data.h"

namespace game {

void MirrorHorizontally(engine::RectTransform& rect) {
  engine::Vector2 min = rect.anchorMin(), max = rect.anchorMax(), pivot = rect.pivot();
  rect.SetAnchors({1 - max.x, min.y}, {1 - min.x, max.y});
  rect.SetPivot({1 - pivot.x, pivot.y});
  rect.SetAnchoredPosition({-rect.anchoredPosition().x, rect.anchoredPosition().y});
}

void HandedLayout::Apply() {
  bool wanted = UserData::Instance().GetLeftHanded();
  if (wanted == leftHanded_ || (canChange && !canChange())) return;
  leftHanded_ = wanted;
  for (auto& rect : mirrored)
    if (rect) MirrorHorizontally(*rect);
  if (onChange) onChange();
}

}  // namespace game
