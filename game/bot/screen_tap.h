#pragma once
// ScreenTap: the bot's finger on the pages. It finds a button by its page and its path in the page's
// layout, and taps it through the input layer like a person's finger: a touch down at the button's centre,
// lifted at the next Step. Only a button that shows, can be pressed and is the topmost thing under its
// centre is tapped, so the bot presses what a person could press. The taps are ordinary input events: a
// recording keeps them and a replay presses the same buttons without the bot.
//
//   bot::ScreenTap finger;
//   if (engine::Button* start = bot::ScreenTap::Find<UIMain>("StartBtn")) finger.Tap(*start);
//   finger.Step();   // once a frame: lifts the finger of a tap begun earlier
#include <string>

#include "engine/math/vector.h"
#include "engine/scene/object.h"
#include "game/ui/ui_page.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace bot {

class ScreenTap {
 public:
  // The finger's touch id (the first finger of a phone).
  static constexpr int kFinger = 0;
  // Steps between the lift of one tap and the next tap.
  static constexpr int kRestSteps = 10;

  // The button at `path` in Page's layout while that page is open and the button can be tapped, or null.
  template <class Page>
  static engine::Button* Find(const std::string& path) {
    Common::UIPage* pages = Common::UIPage::Instance();
    return pages ? FindIn(pages->getView<Page>(false), path) : nullptr;
  }
  static engine::Button* FindIn(Common::UIBase* page, const std::string& path);

  // Puts the finger down on the button; false while a tap is under way or resting after one (a page takes
  // a moment to answer), or when the button can't be hit.
  bool Tap(engine::Button& button);
  // Lifts the finger of a tap put down before this frame's Step.
  void Step();
  bool touching() const { return touching_; }
  bool ready() const { return !touching_ && rest_ == 0; }
  int taps() const { return taps_; }

 private:
  bool touching_ = false;
  bool liftNext_ = false;
  engine::Vector2 at_;
  int rest_ = 0;  // Steps to wait after a lift before the next tap
  int taps_ = 0;
};

}  // namespace bot
