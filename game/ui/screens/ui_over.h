#pragma once
// UIOver: the game-over page, shown when the own snake dies. It shows the game's unlock level and merge
// score, a badge when the game beat the saved unlock level, and the gold reward (Level × 10 + Score × 5)
// counting up from 0 over 1.25 s once the panel appears, 1 s after the page. A versus game also shows the
// best rank the snake reached and its kills, and pays for them (versus::BonusGold: 20 a kill, 10 for
// every snake the best rank stood above). Three ways on:
//   ReviveBtn  spends a revive item and goes on with the game (quick buy opens without one; nothing paid)
//   ResetBtn   spends an energy item and starts a new game, paying the reward (quick buy opens without one)
//   HomeBtn    pays the reward and goes back to the menu
// The reward is paid at most once per game, when the game is left, and saved at once; every later press
// of the page is ignored while the next scene loads.
//
//   UIPage::Instance()->Open<UIOver>();   // the HUD does this on PlayerDie
#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class PlayerSnake;

class UIOver : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIOver.prefab";
  static constexpr float kPanelDelay = 1;    // seconds of game time before the panel and its buttons show
  static constexpr float kLerpSpeed = 0.8f;  // count-up progress per second

  // The layout, on the Top layer.
  std::string OnPath() override;
  // Finds the children, wires the three buttons and hooks OnUpdate to the view's frames.
  void InitView() override;
  // Shows the own snake's results, hides the panel and starts the 1 s wait for it and the count-up.
  void Show() override;
  // One step of the count-up.
  void OnUpdate();
  // The back key leaves the page as it is: its way on is one of its buttons.
  bool OnBack() override { return true; }
  // Pays the reward (truncated) and raises GameOver; only the first call of a game pays.
  void AddGold();
  // The gold a game has earned so far: Level × 10 + Score × 5 of `snake` (0 without one).
  static float GameReward(const PlayerSnake* snake);
  // Pays `money` (truncated), saves at once and raises GameOver: the game is being left.
  static void PayReward(float money);
  void OnClickReviveBtn();
  void OnClickResetBtn();
  void OnClickHomeBtn();

  // True once this game's reward has been paid: the game is being left.
  bool paid() const { return paid_; }

  engine::WeakPtr<engine::GameObject> panel;
  engine::Button* homeBtn = nullptr;
  engine::Button* resetBtn = nullptr;
  engine::Button* reviveBtn = nullptr;
  engine::Text* unlockText = nullptr;
  engine::Text* mergeText = nullptr;
  engine::Text* goldText = nullptr;
  // The versus lines: "Panel/Rank" and "Panel/Kills", each with its "Text (TMP)"; hidden in a solo game.
  engine::WeakPtr<engine::GameObject> rankLine;
  engine::WeakPtr<engine::GameObject> killLine;
  engine::Text* rankText = nullptr;
  engine::Text* killText = nullptr;

  float money = 0;      // this showing's reward
  float lerpValue = 0;  // the value the count-up shows
  float lerpTime = 0;   // count-up progress, 0 to 1
  bool isLerp = false;  // the count-up runs

 private:
  // Moves the lines from the versus line's place down by one line and grows the panel to match, once.
  void MakeRoomForVersus();
  static constexpr float kLineGap = 24;  // between the result lines
  bool versusRoom_ = false;
  bool paid_ = false;
  // Each showing's delayed panel holds one; a newer showing or the page's end makes the old one void.
  std::shared_ptr<int> showing_;
};
