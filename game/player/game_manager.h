#pragma once
// GameManager: the game flow across the scenes "Main" (menu) and "GamePlay" (a game). It starts a game for
// one energy item, revives the snake for one revive item, goes back to the menu, and remembers which
// player the user controls. Every frame it runs the saved data's save check.
//
// It also pauses a game: Pause stops the game clock (ClockHold) while a game is on and the own snake is
// alive, and only Resume lets it run again; the HUD shows the pause panel while IsPaused. The pause key
// (InputPause: Escape, P, the pad's Start) pauses and resumes, the window's loss of focus pauses, and
// every scene change ends a pause.
//
// It is a component on the holder "[GameManager]", which survives scene loads; the first Ins() makes it
// and runs Init(). It is never replaced: a second GameManager (from a scene document, say) removes itself.
// Main thread only.
//
//   if (!GameManager::Ins().GamePlay()) ...   // no energy: the quick-buy page for 10002 is open
//   GameManager::Ins().Pause();                // the window went to the background
//   auto* snake = PlayerManager::Ins().GetPlayer<PlayerSnake>(GameManager::Ins().playerIDSelf);
#include <cstdint>

#include "engine/scene/component.h"

// The two games the menu starts: the snake alone on the island, or among computer-driven rivals.
enum class GameMode : int32_t { Solo = 0, Versus = 1 };
// "solo" / "versus", as the command line and the report write them.
const char* GameModeName(GameMode mode);

namespace Common {
class IEventData;
}

class GameManager final : public engine::Component {
  SF_COMPONENT(GameManager)
 public:
  static constexpr const char* kMainScene = "Main";
  static constexpr const char* kPlayScene = "GamePlay";
  static constexpr int kReviveGoodsId = 10001;  // a revive costs one
  static constexpr int kEnergyGoodsId = 10002;  // a game costs one
  static constexpr int kTargetFrameRate = 30;

  // The instance, made on first use.
  static GameManager& Ins();
  // The mode a new instance starts with (the command line's --mode); applies to the instance too.
  static void SetStartMode(GameMode mode);
  // The kind of game the player last chose in the menu, kept in the persistent setting "GameMode".
  static constexpr const char* kChosenModeSetting = "GameMode";
  static GameMode ChosenMode();
  static void RememberMode(GameMode mode);
  // True while an instance lives (asking never makes one).
  static bool Exists();

  // Asks for 30 frames a second and makes the flow's player id the one the data services report.
  void Init();
  // Loads "Main" and ends the game flag. The boot hands this to the host bridge as its continuation.
  void GameMain();
  // Takes one energy item and loads "GamePlay" for a game of `gameMode`; without one, offers it in the
  // quick-buy page and returns false with nothing changed. While a scene load is already asked for,
  // returns false and does nothing.
  bool GamePlay();
  // The same for a game of `mode`, which stays the mode of the games that follow (play again).
  bool GamePlay(GameMode mode);
  // Takes one revive item and revives the own snake; without one, offers it in the quick-buy page and
  // returns false. False with nothing taken when there is no own snake to revive.
  bool GameRevive();
  // Ends the game flag.
  void GameStop();
  // Loads "Main" and ends every player, so the next one is numbered 1 again.
  void GameOver();

  // Stops the game clock until Resume, when a game is on and the own snake alive. True when the game is
  // paused afterwards (also when it was already).
  bool Pause();
  // Lets the clock run again, if it was this pause that held it.
  void Resume();
  bool IsPaused() const { return paused_; }
  // The pause key: pauses a running game, resumes a paused one.
  void TogglePause();
  // The window lost (false) or regained (true) the player's attention: losing it pauses a game.
  void OnFocusChanged(bool focused);

  // True while a game is on.
  bool gameStart = false;
  // The kind of game the play scene sets up.
  GameMode gameMode = GameMode::Solo;
  // The player the user controls: the play snake during a game, the parade snake in the menu.
  uint32_t playerIDSelf = 0;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // True while a game is on in the play scene and its own snake is alive: there is a game to pause.
  bool CanPause() const;
  void OnInputPause(const Common::IEventData& evt);

  bool paused_ = false;
};
