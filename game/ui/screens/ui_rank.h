#pragma once
// UIRank: the leaderboard page. It shows the player's own score for the chosen tab (unlock level or gold),
// and a recycling list of ranked players with a loading panel over it.
//
//   UIRank* page = UIPage::Instance()->Open<UIRank>();  // starts on the unlock-level tab
//   page->ShowRankData(RankDataRes{{RankItemData{...}, ...}});  // records in rank order
//
// With a leaderboard address set, each tab asks the service for its ranking (game::BoardClient); the answer
// fills the list and lifts the loading panel, and a service that can't be reached leaves a short error
// line instead. Without an address nothing is asked and the loading panel stays up. A ranking from
// elsewhere goes to ShowRankData (which lifts the loading panel) or straight to UIRankScrollView::SetData
// (which leaves it), with `scoreType` set to the shown tab.
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/screens/tab_pair.h"
#include "game/ui/scroll_list.h"
#include "game/ui/ui_base.h"

enum class ScoreType : int32_t { unlockLevel = 0, gold = 1, money = 2 };

// One ranked player.
struct RankItemData {
  int32_t index = 0;  // 0-based rank position
  std::string nickname;
  std::string avatarUrl;  // may be empty
  int32_t unlockLevel = 0;
  uint64_t gold = 0;
  uint64_t money = 0;
  ScoreType scoreType = ScoreType::unlockLevel;  // which score the entry shows
};

// A leaderboard response.
struct RankDataRes {
  std::vector<RankItemData> data;

  // The service's JSON form ({"data": [{"index": 0, "nickname": ..., "scoreType": 0}, ...]}); nullopt with
  // `error` for anything else.
  static std::optional<RankDataRes> FromJson(std::string_view text, std::string& error);
};

// One entry of the list: avatar, name, rank and score.
class RankItem : public Common::ScrollItem {
  SF_COMPONENT(RankItem)
 public:
  engine::WeakPtr<engine::Image> iconImage;
  engine::WeakPtr<engine::Text> nicknameText;
  engine::WeakPtr<engine::Text> noText;
  engine::WeakPtr<engine::Text> scoreText;

  // Shows a RankItemData; anything else is ignored.
  void SetData(const std::any& data) override;
  // The rank position of the record shown, -1 before the first.
  int32_t shownIndex() const { return shownIndex_; }

 protected:
  void Awake() override;

 private:
  void FindChildren();
  int32_t shownIndex_ = -1;
  std::string shownAvatar_;
  std::shared_ptr<engine::Sprite> defaultIcon_;  // the avatar as laid out, for records without a picture
};

class UIRankScrollView : public Common::UIScrollControl {
  SF_COMPONENT(UIRankScrollView)
 public:
  // Shows the records from the top.
  void SetData(const std::vector<RankItemData>& list);

 protected:
  void Awake() override { InitView<RankItem>(); }
};

class UIRank : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIRank.prefab";

  engine::WeakPtr<engine::Button> closeBtn;
  engine::WeakPtr<engine::Image> selfIcon;
  engine::WeakPtr<engine::Text> selfText;
  engine::WeakPtr<engine::Text> selfScore;
  engine::WeakPtr<UIRankScrollView> uiRankScrollView;
  engine::WeakPtr<engine::Button> levelBtn;
  engine::WeakPtr<engine::Button> goldBtn;
  engine::WeakPtr<engine::GameObject> loadingPanel;
  // The short line shown in the list's place when the leaderboard can't be reached.
  engine::WeakPtr<engine::Text> errorText;
  // The tab colours as laid out: the level tab's (selected) and the gold tab's (not selected).
  engine::Color selectColor1 = engine::Color::white();
  engine::Color selectColor0 = engine::Color::white();

  // The layout, on the Top layer.
  std::string OnPath() override;
  void InitView() override;
  // Hides the game-club button and starts on the unlock-level tab.
  void Show() override;
  // Shows the game-club button again.
  void Close() override;
  void OnRefreshLanguage() override;

  // The own score for the score type, and the loading panel until a ranking for it arrives; with a
  // leaderboard address, the request for that ranking.
  void GetRankData(ScoreType scoreType);
  // Shows the error line in the list's place and lifts the loading panel.
  void ShowRankError(const std::string& text);
  // Shows a ranking for the tab on show and lifts the loading panel. A ranking of another score type (an
  // answer that arrives after the player changed tabs) is ignored: false.
  bool ShowRankData(const RankDataRes& res);
  // The score type of the tab on show.
  ScoreType shownType() const { return shownType_; }
  void OnClickLevelBtn();
  void OnClickGoldBtn();

 private:
  // The two tabs' looks, labels included.
  game::TabPair tabs_;
  void RequestRanking(ScoreType scoreType);
  ScoreType shownType_ = ScoreType::unlockLevel;
  int request_ = 0;  // the latest request; older answers are dropped
};
