// TabPair: the selected and the unselected look of two tabs.
#include "game/ui/screens/tab_pair.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

TabPair::Look TabPair::Read(engine::Button* tab) {
  Look look;
  if (!tab) return look;
  if (auto* image = tab->gameObject()->GetComponent<engine::Image>()) {
    look.sprite = image->sprite();
    look.colour = image->color();
  }
  if (auto* text = tab->gameObject()->GetComponentInChildren<engine::Text>(true)) {
    look.label = text->color();
    look.outlineSize = text->outlineSize;
    look.outlineColor = text->outlineColor;
  }
  return look;
}

void TabPair::Put(engine::Button* tab, const Look& look) {
  if (!tab) return;
  if (auto* image = tab->gameObject()->GetComponent<engine::Image>()) {
    if (look.sprite) image->SetSprite(look.sprite);
    image->SetColor(look.colour);
  }
  if (auto* text = tab->gameObject()->GetComponentInChildren<engine::Text>(true)) {
    text->SetColor(look.label);
    text->outlineSize = look.outlineSize;
    text->outlineColor = look.outlineColor;
  }
}

void TabPair::Bind(engine::Button* first, engine::Button* second) {
  first_ = first;
  second_ = second;
  selected_ = Read(first);
  unselected_ = Read(second);
  firstSelected_ = true;
}

void TabPair::Select(bool first) {
  firstSelected_ = first;
  Put(first_.get(), first ? selected_ : unselected_);
  Put(second_.get(), first ? unselected_ : selected_);
}

}  // namespace game
