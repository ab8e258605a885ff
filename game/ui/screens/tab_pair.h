#pragma once
// TabPair: two tabs that show which one is selected. The layout lays out the first tab as selected and the
// second as not; Select puts the selected look on one and the other look on the other: the tab's picture
// and colour, and its label's colour and outline (light with a dark edge on the bright tab, dark on the
// pale one, so both read).
//
//   tabs.Bind(levelButton, goldButton);
//   tabs.Select(false);  // the second tab selected
#include <memory>

#include "engine/math/color.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"

namespace game {

class TabPair {
 public:
  // Reads the two looks from the tabs as laid out.
  void Bind(engine::Button* first, engine::Button* second);
  void Select(bool first);
  bool firstSelected() const { return firstSelected_; }

 private:
  struct Look {
    std::shared_ptr<engine::Sprite> sprite;
    engine::Color colour = engine::Color::white();
    engine::Color label = engine::Color::white();
    float outlineSize = 0;
    engine::Color outlineColor;
  };
  static Look Read(engine::Button* tab);
  static void Put(engine::Button* tab, const Look& look);

  engine::WeakPtr<engine::Button> first_, second_;
  Look selected_, unselected_;
  bool firstSelected_ = true;
};

}  // namespace game
