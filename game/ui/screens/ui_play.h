#pragma once
// UIPlay: the play HUD, opened with the controls page when the play scene starts. It shows the own
// snake's name, avatar and hearts, the merge and unlock counters, the strip of unlock levels and the two
// props with their stock (a long press shows what a prop does), and opens the settings page. On the
// snake's death it opens the game-over page. Over the field it shows the "ready" cue and the pause panel
// (play_overlays.h), a level tag beside every bead (body_tags.h), and what each merge of the own snake
// earned, rising from where it happened (merge_floats.h).
//
// Every refresh reads the own snake (GameManager::playerIDSelf), UserData and PlatformHelper anew; with no
// own snake the hearts, the props and the merge counters stay as they are.
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/screens/body_tags.h"
#include "game/ui/screens/merge_floats.h"
#include "game/ui/screens/play_overlays.h"
#include "game/ui/screens/ui_unlock_scroll_view.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_button.h"

class PlayerSnake;

class UIPlay : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIPlay.prefab";
  static constexpr int kLifeGoodsId = 10000;   // prop1
  static constexpr int kClearGoodsId = 10003;  // prop2

  engine::WeakPtr<engine::Text> nameText;
  engine::WeakPtr<engine::Image> icon;
  // The heart row: one slot per child, a slot's first child its filled heart.
  engine::WeakPtr<engine::GameObject> hp;
  engine::WeakPtr<UIUnlockScrollView> unlockScrollView;
  engine::WeakPtr<engine::Button> settingBtn;
  engine::WeakPtr<engine::Text> mergeText;
  engine::WeakPtr<engine::Text> unlockText;
  // The prop buttons: the first child holds the stock count, the second is the description panel.
  engine::WeakPtr<Common::UIButton> prop1;
  engine::WeakPtr<Common::UIButton> prop2;
  PlayOverlays overlays;
  BodyTags bodyTags;
  MergeFloats mergeFloats;

  // The layout, on the Middle layer.
  std::string OnPath() override;
  void InitView() override;
  void OnRefreshLanguage() override;

  // Counters to 0, the name, the strip at level 0, the avatar download, the hearts and the props.
  void ResetView();
  // Shows as many filled hearts as the snake has whole hit points; a slot that changes pulses. The life
  // prop shows greyed out while the hit points are full.
  void SetHp();
  // The stock of both props.
  void SetProp();
  // Uses one of the prop (the quick-buy page opens when there is none), then refreshes. A prop that would
  // do nothing now is not used: a tip says why.
  void UseProp(int goodsID);
  static constexpr const char* kLifeFull = "生命已满，无需使用";
  void OnClickSettingBtn();

  void OnEvent_Die(const Common::IEventData& evt);
  void OnEvent_MergeNode(const Common::IEventData& evt);
  void OnEvent_RefreshEatFood(const Common::IEventData& evt);
  void OnEvent_Hurt(const Common::IEventData& evt);
  void OnEvent_Revive(const Common::IEventData& evt);
  void OnEvent_UserData(const Common::IEventData& evt);

 private:
  // The own snake, or null when there is none (a normal state between games: no message).
  static PlayerSnake* OwnSnake();
  void WireProp(const engine::WeakPtr<Common::UIButton>& prop, int goodsID);
  static void SetCount(Common::UIButton* prop, int count);
  // As many heart slots as `count` when that is more than the layout has, sharing the row's width.
  void FitHearts(int count);
  int laidOutHearts_ = -1;
};
