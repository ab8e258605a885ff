// The play HUD's "ready" cue and pause panel.
#include "game/ui/screens/play_overlays.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/time.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/core/language_manager.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/layout_template.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/ui_page.h"
#include "game/world/player_move.h"

namespace {

// The overlays' texts: the layout's child and what it says, in the game's own (Chinese) words.
constexpr std::pair<const char*, const char*> kOverlayTexts[] = {
    {"Ready/Title", "准备！"},
    {"Ready/Hint", "转向即出发"},
    {"Pause/Panel/Title/Text", "暂停"},
    {"Pause/Panel/ResumeBtn/Text", "继续游戏"},
    {"Pause/Panel/SettingBtn/Text", "设置"},
    {"Pause/Panel/HomeBtn/Text", "回到主页"},
};

}  // namespace

void PlayOverlays::Bind(engine::GameObject* hudRoot) {
  hud = hudRoot;
  ready = game::FindOptionalChild(hudRoot, kReadyPath);
  pause = game::FindOptionalChild(hudRoot, kPausePath);
  auto button = [&](const char* path) -> engine::Button* {
    engine::GameObject* o = game::FindOptionalChild(pause.get(), path);
    return o ? o->GetComponent<engine::Button>() : nullptr;
  };
  resumeBtn = button("Panel/ResumeBtn");
  settingBtn = button("Panel/SettingBtn");
  homeBtn = button("Panel/HomeBtn");
  if (resumeBtn) Common::ButtonExt::OnClickListener(resumeBtn.get(), [this] { OnClickResume(); });
  if (settingBtn) Common::ButtonExt::OnClickListener(settingBtn.get(), [this] { OnClickSettings(); });
  if (homeBtn) Common::ButtonExt::OnClickListener(homeBtn.get(), [this] { OnClickHome(); });
  if (ready) ready->SetActive(false);
  if (pause) pause->SetActive(false);
}

void PlayOverlays::RefreshLanguage() {
  for (auto [path, chinese] : kOverlayTexts)
    if (engine::GameObject* o = game::FindOptionalChild(hud.get(), path))
      if (auto* text = o->GetComponent<engine::Text>()) text->SetText(Common::Tr(chinese));
}

PlayerSnake* PlayOverlays::LiveOwnSnake() {
  if (!GameManager::Exists()) return nullptr;
  auto& players = PlayerManager::Ins().playerDic;
  auto it = players.find(GameManager::Ins().playerIDSelf);
  auto* snake = it == players.end() ? nullptr : dynamic_cast<PlayerSnake*>(it->second.get());
  return snake && !snake->disposed() && !snake->isPlayerDie && snake->sceneObject ? snake : nullptr;
}

void PlayOverlays::Step() {
  const bool paused = GameManager::Exists() && GameManager::Ins().IsPaused();
  if (engine::GameObject* panel = pause.get(); panel && panel->activeSelf() != paused)
    panel->SetActive(paused);

  engine::GameObject* cue = ready.get();
  if (!cue) return;
  PlayerSnake* snake = LiveOwnSnake();
  const PlayerMove* move = snake ? snake->sceneObject->GetComponent<PlayerMove>() : nullptr;
  const bool waiting = move && move->waitingForSteering() && !paused;
  if (cue->activeSelf() != waiting) cue->SetActive(waiting);
  if (waiting) PlaceCue(*snake);
}

void PlayOverlays::PlaceCue(const PlayerSnake& snake) {
  engine::Camera* camera = engine::Camera::main();
  auto* rect = ready->GetComponent<engine::RectTransform>();
  if (!camera || !rect) return;
  engine::Vector3 head = snake.sceneObject->transform().position() + engine::Vector3::up() * kCueHeight;
  engine::Vector3 at = camera->WorldToViewportPoint(head);
  float leftmost = 0.15f;
  if (const auto* area = hud ? hud->GetComponent<engine::RectTransform>() : nullptr;
      area && cueClearOfLeft > 0 && area->rect().width > 0)
    leftmost = std::max(leftmost, (cueClearOfLeft + rect->sizeDelta().x * 0.5f) / area->rect().width);
  engine::Vector2 anchor{std::clamp(at.x, leftmost, std::max(leftmost, 0.85f)), std::clamp(at.y, 0.1f, 0.8f)};
  rect->SetAnchors(anchor, anchor);
  rect->SetAnchoredPosition({0, 0});
  // On the real clock: the cue breathes while the game clock waits.
  float swing = 1 + kCuePulse * std::sin(engine::Time::unscaledTime() * kCuePulseRate);
  ready->transform().SetLocalScale({swing, swing, 1});
}

void PlayOverlays::OnClickResume() {
  GameManager::Ins().Resume();
}

void PlayOverlays::OnClickSettings() {
  Common::UIPage::Instance()->Open<UISetting>();
}

void PlayOverlays::OnClickHome() {
  // A second tap while the menu loads must not pay again.
  if (leaving_) return;
  leaving_ = true;
  UIOver::PayReward(UIOver::GameReward(LiveOwnSnake()));
  GameManager::Ins().GameOver();
}
