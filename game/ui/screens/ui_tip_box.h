#pragma once
// UITipBox: a one-line message over every other page; opened with the text as its data. It closes itself
// once 2 s of game time have passed since the text was set, so a new message restarts the wait and a
// stopped clock keeps the message up. A message still up when its scene goes (the pages go with the
// scene's UI root) shows again in the next scene for its full 2 s: the game-over page's reward raises the
// task tips just before the menu loads.
//
//   UIPage::Instance()->Open<UITipBox>(std::string("购买成功！"));
#include <any>
#include <string>

#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class UITipBox : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UITipBox.prefab";
  static constexpr float kShowSeconds = 2;

  // The layout, on the Idle layer.
  std::string OnPath() override;
  // Hooks OnUpdate to the view's frames and finds the message label.
  void InitView() override;
  // The text (a std::string or a C string; anything else shows nothing) and the time it was set.
  void SetDate(const std::any& data) override;
  void Close() override;
  // Hands a message still up over to the next scene's tip box.
  void Dispose() override;
  // Closes the box on the first frame after showTime + 2 s.
  void OnUpdate();

  engine::Text* message = nullptr;
  float showTime = 0;

 private:
  std::string shownText_;  // the message while the box shows it
};
