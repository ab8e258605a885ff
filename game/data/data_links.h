#pragma once
// What the player-data services need from the parts built on top of them: the tip box of the pages, and
// the id of the snake the user controls (kept by the game flow). Those parts connect here when they
// start; until then a tip is only logged and the own player's id reads as 0. Reset with the app.
//
//   DataLinks::SetTipBox([](const std::string& text) { UIPage::Instance().Open<UITipBox>(text); });
//   DataLinks::SetSelfPlayerId([] { return GameManager::Ins().playerIDSelf; });
#include <cstdint>
#include <functional>
#include <string>

class DataLinks {
 public:
  using TipBox = std::function<void(const std::string& text)>;
  using PlayerIdSource = std::function<uint32_t()>;

  static void SetTipBox(TipBox tipBox);
  static void SetSelfPlayerId(PlayerIdSource source);

  // Shows a short message to the player (and logs it).
  static void ShowTip(const std::string& text);
  // The id of the player the user controls.
  static uint32_t SelfPlayerId();
};
