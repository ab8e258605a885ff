#pragma once
// GameManager: the game flow across the scenes "Main" (menu) and "GamePlay" (a game). It starts a game for
// one energy item, revives the snake for one revive item, goes back to the menu, and remembers which
// player the user controls. Every frame it runs the saved data's save check.
//
// It is a component on the holder "[GameManager]", which survives scene loads; the first Ins() makes it
// and runs Init(). It is never replaced: a second GameManager (from a scene document, say) removes itself.
// Main thread only.
//
//   if (!GameManager::Ins().GamePlay()) ...   // no energy: the quick-buy page for 10002 is open
//   auto* snake = PlayerManager::Ins().GetPlayer<PlayerSnake>(GameManager::Ins().playerIDSelf);
#include <cstdint>

#include "engine/scene/component.h"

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
  // True while an instance lives (asking never makes one).
  static bool Exists();

  // Asks for 30 frames a second and makes the flow's player id the one the data services report.
  void Init();
  // Loads "Main" and ends the game flag. The boot hands this to the host bridge as its continuation.
  void GameMain();
  // Takes one energy item and loads "GamePlay"; without one, offers it in the quick-buy page and returns
  // false with nothing changed. While a scene load is already asked for, returns false and does nothing.
  bool GamePlay();
  // Takes one revive item and revives the own snake; without one, offers it in the quick-buy page and
  // returns false. False with nothing taken when there is no own snake to revive.
  bool GameRevive();
  // Ends the game flag.
  void GameStop();
  // Loads "Main" and ends every player, so the next one is numbered 1 again.
  void GameOver();

  // True while a game is on.
  bool gameStart = false;
  // The player the user controls: the play snake during a game, the parade snake in the menu.
  uint32_t playerIDSelf = 0;

 protected:
  void Awake() override;
  void Update() override;
};
