// Recycling scroll lists: window sizing, binding entering records, reusing items.
#include "game/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_system.h"

namespace Common {

// ---- ScrollItem --------------------------------------------------------------------------------------

void ScrollItem::Show(bool isshow) {
  gameObject()->SetActive(isshow);
}

// Measures the element once, at its first placement; later calls return at the flag. This matters
// because SetPosition moves the element: measuring again would take a position from an earlier
// record as the base for the fixed axis.
void ScrollItem::Init() {
  if (isinit) return;
  isinit = true;
  if (auto* rt = gameObject()->GetComponent<engine::RectTransform>()) {
    size = rt->sizeDelta();
    anchoredPos = rt->anchoredPosition();
  }
}

// Places by index from the recorded size, not from the neighbouring items, so items can be placed
// in any order. With a size of 200 x 150, index 3 goes to x = 600 in a row, or y = -450 in a
// column; the other axis keeps its recorded value.
void ScrollItem::SetPosition(int index, bool isHorizontal) {
  Init();
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  if (isHorizontal)
    rt->SetAnchoredPosition({size.x * float(index), anchoredPos.y});
  else
    rt->SetAnchoredPosition({anchoredPos.x, -size.y * float(index)});
}

void ScrollItem::Serialize(engine::FieldVisitor& v) {
  v.Field("size", size);
  v.Field("anchoredPos", anchoredPos);
  v.Field("isinit", isinit);
}

// ---- UIScrollControl ---------------------------------------------------------------------------------

engine::GameObject* UIScrollControl::TemplateObject() {
  // Also stores scrollRect for later use: RefreshData and LateUpdate reach the content through it,
  // so both depend on InitView having come this way.
  scrollRect = gameObject()->GetComponent<engine::ScrollRect>();
  engine::RectTransform* content = scrollRect ? scrollRect->content.get() : nullptr;
  if (!content || content->transform()->childCount() == 0) {
    engine::Log::Error(
        engine::Cat("scroll list ", gameObject()->name(),
                    ": needs a scroll view whose content has an item template as its first child"));
    return nullptr;
  }
  return content->transform()->GetChild(0)->gameObject();
}

void UIScrollControl::SetUp(ScrollItem* templateItem) {
  item = templateItem;
  templateItem->Show(false);
  auto* trt = templateItem->gameObject()->GetComponent<engine::RectTransform>();
  itemSize = trt ? trt->sizeDelta() : engine::Vector2{1, 1};
  // A zero size would divide by zero in the window check; the lists here always have real sizes.
  float& axisSize = horizontal_ ? itemSize.x : itemSize.y;
  // Written as a negated test so that a NaN size is caught as well as zero. axisSize is a
  // reference, so the fallback of 1 lands in itemSize itself, which the count below and LateUpdate
  // divide by.
  if (!(std::fabs(axisSize) > 0)) {
    engine::Log::Error(engine::Cat("scroll list ", gameObject()->name(), ": the item template has no size"));
    axisSize = 1;
  }
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  if (horizontal_) {
    // A window 500 wide with items 120 wide gives ceil(4.17) + 1 = 6. The extra item fills the gap
    // when the first one is partly scrolled out.
    itemCount = int(std::ceil(std::fabs(rt->sizeDelta().x / itemSize.x))) + 1;
  } else {
    float viewHeight = rt->rect().height;
    itemCount = int(std::ceil(std::fabs(viewHeight / itemSize.y))) + 1;
    // Screens narrower than 9:16 show more of the list than the reference layout did.
    engine::Vector2Int screen = engine::UISystem::Ins().screenSize();
    // On a 1080 x 2400 screen the ratio is 0.45, so the height is scaled by 2400 / 1920 = 1.25. A
    // view height of 1000 with items of 150 then gives ceil(8.33) + 1 = 10 items instead of 8.
    if (float(screen.x) / float(screen.y) < 0.5625f)
      itemCount = int(std::ceil(std::fabs(float(screen.y) / 1920.0f * viewHeight / itemSize.y))) + 1;
  }
}

void UIScrollControl::RefreshData(std::vector<std::any> records) {
  list = std::move(records);
  itemTotalCount = int(list.size());
  for (auto& it : itemList)
    if (it) it->Show(false);
  // With no index marked as shown, RefreshItem treats the whole window as entering and binds it
  // again. If old entries stayed, their items would remain hidden and keep the previous records.
  activeItem.clear();
  engine::RectTransform* content = scrollRect ? scrollRect->content.get() : nullptr;
  if (content) {
    if (horizontal_) {
      content->SetSizeWithCurrentAnchors(0, itemSize.x * float(itemTotalCount));
      content->SetAnchoredPosition({0, content->anchoredPosition().y});
    } else {
      content->SetSizeWithCurrentAnchors(1, itemSize.y * float(itemTotalCount));
      content->SetAnchoredPosition({content->anchoredPosition().x, 0});
    }
  }
  // Matches the content position just reset to 0, so the next LateUpdate sees no change of index
  // and does not refresh a second time.
  startIndex = 0;
  RefreshItem();
}

// Compares the new window with activeItem and touches only the difference. Moving from start 0 to
// 3 with itemCount 6 hides 0, 1 and 2 and binds 6, 7 and 8; items 3 to 5 are left alone. Leaving
// items must be hidden before the entering ones are bound, because GetItem finds reusable items by
// their being inactive.
void UIScrollControl::RefreshItem() {
  int end = startIndex + itemCount;
  std::vector<int> entering;
  for (int k = startIndex; k < end && k < itemTotalCount; ++k)
    if (!activeItem.count(k)) entering.push_back(k);
  // Keys are collected first because erasing from the map inside the range loop would invalidate
  // its iterator.
  std::vector<int> leaving;
  for (auto& [k, it] : activeItem)
    if (k < startIndex || k >= end) {
      if (it) it->Show(false);
      leaving.push_back(k);
    }
  for (int k : leaving)
    activeItem.erase(k);
  for (int k : entering) {
    ScrollItem* it = GetItem();
    // The remaining records stay out of activeItem, so the next RefreshItem counts them as
    // entering again.
    if (!it) return;
    activeItem[k] = it;
    it->Show(true);
    it->SetData(list[size_t(k)]);
    it->SetPosition(k, horizontal_);
  }
}

// An inactive element is the only mark of a free item, so an item hidden by other code while its
// record is in the window can be handed out for a second record. The template is not in itemList
// and is therefore not handed out itself.
ScrollItem* UIScrollControl::GetItem() {
  for (auto& it : itemList)
    if (it && !it->gameObject()->activeSelf()) {
      it->Show(true);
      return it.get();
    }
  ScrollItem* t = item.get();
  if (!t) return nullptr;
  engine::GameObject* copy = engine::Instantiate(*t->gameObject(), t->transform()->parent());
  auto* created = copy->GetComponent<ScrollItem>();
  if (!created) return nullptr;
  itemList.push_back(created);
  created->Show(true);
  return created;
}

void UIScrollControl::LateUpdate() {
  engine::RectTransform* content = scrollRect ? scrollRect->content.get() : nullptr;
  if (!content) return;
  // Scrolling forward moves the content left (x falls) or up (y grows), hence the minus sign for
  // rows only. With items 150 high, y = 460 gives 3.07 and so index 3.
  float s =
      horizontal_ ? -content->anchoredPosition().x / itemSize.x : content->anchoredPosition().y / itemSize.y;
  // Pulling the list back past its start gives a negative value, which becomes 0. The cap keeps
  // the conversion to int within range.
  int index = s > 0 ? int(std::min(s, 1e9f)) : 0;
  if (index != startIndex) {
    startIndex = index;
    RefreshItem();
  }
}

}  // namespace Common
