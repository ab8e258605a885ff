// The UIOver page: the results, the reward's count-up and the three ways on.
#include "game/ui/screens/ui_over.h"
#include "game/core/language_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_event.h"
#include "game/core/language_manager.h"
#include "game/core/timer.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/player/property_type.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/float_text.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/ui_animations.h"
#include "game/world/versus_match.h"

namespace {

// Shows a game's results, counts the gold reward up and pays it when the game is left. Show reads
// the own snake's Level and Score, works out the reward and arms a delayed step that reveals the
// panel and lets OnUpdate move the number. Payment doesn't wait for the count-up, since AddGold
// takes the full amount from money. Once paid_ is set, all three buttons return at once.
constexpr const char* kOverPage = "UIOver";

}  // namespace

std::string UIOver::OnPath() {
  uiLayer = Common::LayerType::Top;
  return kLayoutPath;
}

void UIOver::InitView() {
  engine::GameObject* root = view.get();
  view->AddComponent<Common::UIBehaviour>()->Setup([this] { OnUpdate(); });
  panel = game::FindChild(root, "Panel", kOverPage);
  homeBtn = game::FindChildComponent<engine::Button>(root, "Panel/HomeBtn", kOverPage);
  resetBtn = game::FindChildComponent<engine::Button>(root, "Panel/ResetBtn", kOverPage);
  reviveBtn = game::FindChildComponent<engine::Button>(root, "Panel/ReviveBtn", kOverPage);
  unlockText = game::FindChildComponent<engine::Text>(root, "Panel/Unlock/Text (TMP)", kOverPage);
  mergeText = game::FindChildComponent<engine::Text>(root, "Panel/Merge/Text (TMP)", kOverPage);
  goldText = game::FindChildComponent<engine::Text>(root, "Panel/Gold/Text (TMP)", kOverPage);
  rankLine = game::FindChild(root, "Panel/Rank", kOverPage);
  killLine = game::FindChild(root, "Panel/Kills", kOverPage);
  rankText = game::FindChildComponent<engine::Text>(root, "Panel/Rank/Text (TMP)", kOverPage);
  killText = game::FindChildComponent<engine::Text>(root, "Panel/Kills/Text (TMP)", kOverPage);
  if (reviveBtn) Common::ButtonExt::OnClickListener(reviveBtn, [this] { OnClickReviveBtn(); });
  if (resetBtn) Common::ButtonExt::OnClickListener(resetBtn, [this] { OnClickResetBtn(); });
  if (homeBtn) Common::ButtonExt::OnClickListener(homeBtn, [this] { OnClickHomeBtn(); });
}

void UIOver::Show() {
  UIBase::Show();
  float unlock = 0, merge = 0;
  bool newRecord = false;
  auto* snake = PlayerManager::Ins().GetPlayer<PlayerSnake>(GameManager::Ins().playerIDSelf);
  if (snake) {
    unlock = snake->GetPropertyValue(PropertyType::Level);
    merge = snake->GetPropertyValue(PropertyType::Score);
    newRecord = snake->newUnlock;
  }
  if (unlockText) {
    unlockText->SetText(Common::TrFormat("解锁 <size=60>{0}</size>", {screens::FloatText(unlock)}));
    engine::Transform& t = unlockText->gameObject()->transform();
    if (t.childCount() > 0) t.GetChild(0)->gameObject()->SetActive(newRecord);
  }
  if (mergeText)
    mergeText->SetText(Common::TrFormat("合成 <size=60>{0}</size>", {screens::FloatText(merge)}));
  if (goldText) goldText->SetText("0");

  money = GameReward(snake);
  // A versus game: the best rank reached and the kills, and their pay.
  VersusMatch* match = VersusMatch::Instance();
  game::SetActive(rankLine, match != nullptr);
  game::SetActive(killLine, match != nullptr);
  if (match) {
    MakeRoomForVersus();
    if (rankText)
      rankText->SetText(Common::TrFormat("排名 <size=60>{0}</size>", {std::to_string(match->bestRank())}));
    if (killText)
      killText->SetText(Common::TrFormat("击杀 <size=60>{0}</size>", {std::to_string(match->kills())}));
  }
  lerpValue = 0;
  lerpTime = 0;
  isLerp = false;
  if (engine::GameObject* p = panel.get()) p->SetActive(false);

  // A newer showing voids this one's wait, so its panel can't appear early.
  showing_ = std::make_shared<int>(0);
  std::weak_ptr<int> showing = showing_;
  Common::Timer::Delay(
      [this, showing] {
        if (showing.expired()) return;
        if (engine::GameObject* p = panel.get()) p->SetActive(true);
        isLerp = true;
      },
      kPanelDelay);
}

void UIOver::MakeRoomForVersus() {
  if (versusRoom_) return;
  versusRoom_ = true;
  engine::GameObject* p = panel.get();
  engine::GameObject* line = rankLine.get();
  auto* panelRect = p ? p->GetComponent<engine::RectTransform>() : nullptr;
  auto* lineRect = line ? line->GetComponent<engine::RectTransform>() : nullptr;
  if (!panelRect || !lineRect) return;
  // The versus line takes the place of the first line below the merge result: that line and everything
  // under it move down by one line, and the panel grows by as much.
  const float top = lineRect->anchoredPosition().y;
  const float step = lineRect->sizeDelta().y + kLineGap;
  engine::Transform& children = p->transform();
  for (int i = 0; i < children.childCount(); ++i) {
    engine::GameObject* child = children.GetChild(i)->gameObject();
    if (child == rankLine.get() || child == killLine.get()) continue;
    auto* rect = child->GetComponent<engine::RectTransform>();
    if (rect && rect->anchoredPosition().y <= top + 0.5f)
      rect->SetAnchoredPosition({rect->anchoredPosition().x, rect->anchoredPosition().y - step});
  }
  panelRect->SetSizeDelta({panelRect->sizeDelta().x, panelRect->sizeDelta().y + step});
}

void UIOver::OnUpdate() {
  if (!isLerp) return;
  lerpTime += engine::Time::deltaTime() * kLerpSpeed;
  // Progress is capped at 1, so the last step shows the full reward and not a value beyond it.
  if (lerpTime >= 1) {
    lerpTime = 1;
    isLerp = false;
  }
  lerpValue = money * std::clamp(lerpTime, 0.0f, 1.0f);
  if (goldText) goldText->SetText(std::to_string(static_cast<int64_t>(lerpValue)));
}

void UIOver::AddGold() {
  // A second exit of the same game (a double tap while the next scene loads) must not pay again.
  if (paid_) return;
  paid_ = true;
  PayReward(money);
}

float UIOver::GameReward(const PlayerSnake* snake) {
  if (!snake) return 0;
  float reward =
      snake->GetPropertyValue(PropertyType::Level) * 10 + snake->GetPropertyValue(PropertyType::Score) * 5;
  // A versus game pays for its kills and the best rank reached too.
  if (const VersusMatch* match = VersusMatch::Instance())
    reward += float(versus::BonusGold(match->kills(), match->bestRank(), match->snakeCount()));
  return reward;
}

void UIOver::PayReward(float money) {
  UserData& data = UserData::Instance();
  data.AddGold(static_cast<uint64_t>(std::max(0.0f, money)));
  // Written now rather than on the next save check: the scene is about to change.
  if (data.isInit()) data.Save();
  Common::GameEvent::TriggerEvent(Common::GameEventID::GameOver);
}

void UIOver::OnClickReviveBtn() {
  if (paid_) return;
  if (GameManager::Ins().GameRevive()) Close();
}

void UIOver::OnClickResetBtn() {
  if (paid_) return;
  // The game has to start first: on false nothing is paid, and the page stays open with its
  // buttons working.
  if (GameManager::Ins().GamePlay()) AddGold();
}

void UIOver::OnClickHomeBtn() {
  if (paid_) return;
  // Paid and saved before GameOver is called to leave the game.
  AddGold();
  GameManager::Ins().GameOver();
}
