#pragma once
// PlayOverlays: what the play HUD lays over the field besides its counters.
// - The "ready" cue: while the own snake waits for its first steer (a new game, a revival), a label floats
//   over its head, gently pulsing, and goes the moment the snake sets off.
// - The pause panel: while the game is paused (GameManager::IsPaused) a dimmed screen with three buttons:
//   resume, the settings page (drawn over the panel) and home, which pays the game's reward as the
//   game-over page's home does. The dim takes every tap meant for the field and the controls below.
// Both are children of the HUD's layout ("Ready", "Pause"); a layout without them simply shows neither.
//
//   overlays.Bind(hudView);   // in the HUD's InitView
//   overlays.Step();          // every frame
#include "engine/math/vector.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

class PlayerSnake;

class PlayOverlays {
 public:
  static constexpr const char* kReadyPath = "Ready";
  static constexpr const char* kPausePath = "Pause";
  static constexpr float kCueHeight = 0.7f;  // world units above the head's centre, clear of its eyes
  static constexpr float kCuePulse = 0.06f;  // the cue's scale swings by this much
  static constexpr float kCuePulseRate = 5;  // radians per second of real time

  // Looks up the overlays below the HUD's root and wires the panel's buttons.
  void Bind(engine::GameObject* hudRoot);
  // Shows, hides and places the overlays for this frame.
  void Step();
  // The texts in the current language.
  void RefreshLanguage();

  void OnClickResume();
  void OnClickSettings();
  void OnClickHome();

  // The cue's left edge keeps right of this x (layout units from the HUD's left edge): a panel along the
  // left side (the versus standings) stays readable while the cue shows. 0: only the screen's edge.
  float cueClearOfLeft = 0;

  engine::WeakPtr<engine::GameObject> hud;
  engine::WeakPtr<engine::GameObject> ready;
  engine::WeakPtr<engine::GameObject> pause;
  engine::WeakPtr<engine::Button> resumeBtn;
  engine::WeakPtr<engine::Button> settingBtn;
  engine::WeakPtr<engine::Button> homeBtn;

 private:
  // The own snake, alive, or null.
  static PlayerSnake* LiveOwnSnake();
  // Puts the cue over the snake's head, where the main camera shows it.
  void PlaceCue(const PlayerSnake& snake);

  bool leaving_ = false;  // home was pressed: the menu is loading
};
