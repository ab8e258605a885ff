#pragma once
// UITipBox: a short message over every other page; opened with the text as its data. It closes itself
// once 2 s of real time have passed since the text was set (a paused game keeps no tip up), so a new
// message restarts the wait. A message still up when its scene goes (the pages go with the scene's UI
// root) shows again in the next scene for its full 2 s: the game-over page's reward raises the task tips
// just before the menu loads.
//
// The box never covers a button a player can press: it sits above the screen's centre unless that would
// hide one (or, less important, a text) of the pages the player sees (those from the topmost page that
// shades the screen up), and then moves to the nearest free place; it looks again whenever a page opens or
// closes under it. It grows to hold a message that wraps.
//
//   UIPage::Instance()->Open<UITipBox>(std::string("购买成功！"));
#include <any>
#include <string>
#include <vector>

#include "engine/math/rect.h"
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
  // The text (a std::string or a C string; anything else shows nothing), the time it was set, and the box
  // sized and placed for it.
  void SetDate(const std::any& data) override;
  void Close() override;
  // Hands a message still up over to the next scene's tip box.
  void Dispose() override;
  // Closes the box on the first frame after showTime + 2 s; moves it off a button that a page opened
  // below it since.
  void OnUpdate();

  engine::Text* message = nullptr;
  // The real time (unscaled) at which the current message was set.
  float showTime = 0;

  // Sizes the box for its message and moves it where it hides no button (see above).
  void Place();

  // What the pages below the box show where a player sees it, in screen pixels.
  struct Obstacles {
    std::vector<engine::Rect> buttons;
    std::vector<engine::Rect> texts;
  };
  // How much a box at `box` hides: buttons weigh far more than texts.
  static float HiddenBy(const engine::Rect& box, const Obstacles& obstacles);

 private:
  std::string shownText_;  // the message while the box shows it
  float laidOutY_ = 0;     // the box's own place, above the screen's centre
  float laidOutHeight_ = 0;
  // The pages the box was placed over; when they change, it is placed again.
  std::vector<engine::WeakPtr<engine::GameObject>> placedOver_;
  bool SamePages(const std::vector<engine::GameObject*>& seen) const;
};
