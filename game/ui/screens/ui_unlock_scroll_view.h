#pragma once
// The HUD's strip of unlock levels: a horizontal recycling list whose entries show a level's icon (a picture
// of its own, IconPath(level), so only the icons shown are loaded), its label "L.<level>"
// and, for a level not reached yet, a lock overlay.
//
//   strip->SetData(level, isUnlock);   // the reached levels from the highest down, the next one locked first
#include <any>
#include <cstdint>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/scroll_list.h"

// One entry of the strip: a 0-based unlock level and whether it is reached.
struct UnlockItemData {
  int32_t level = 0;
  bool isUnlock = false;
};

// An entry element: the raw image on the item itself, the label on its first child, the lock on its second.
class UnlockShowItem : public Common::ScrollItem {
  SF_COMPONENT(UnlockShowItem)
 public:
  engine::WeakPtr<engine::RawImage> image;
  engine::WeakPtr<engine::Text> levelText;
  engine::WeakPtr<engine::GameObject> unlockImage;
  // The record shown.
  UnlockItemData sdata;

  void SetData(const std::any& data) override;
  static std::string IconPath(int level);

 protected:
  void Awake() override;

 private:
  void LookUp();
};

class UIUnlockScrollView : public Common::UIScrollControl_Horizontal {
  SF_COMPONENT(UIUnlockScrollView)
 public:
  // Shows levels 0 … min(unlockLevel, highest) reached, from the highest down, after the next level as a
  // locked preview while there is one; on an unlock the newest reached level pulses.
  void SetData(int unlockLevel, bool isUnlock);
  // Pulses the entry at list position `index` if it is shown and shows data.level.
  void Twinkle(int index, const UnlockItemData& data);

 protected:
  void Awake() override;
};
