// Recycling lists: window sizes, binding only entering records, reuse, clamping at the start, refreshes.
#include <gtest/gtest.h>

#include "engine/scene/document.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/ui/scroll_list.h"
#include "tests/game/ui/game_ui_fixture.h"

namespace {

using namespace Common;
using namespace engine;

// The tests build a scroll view in code, attach a list with InitView, hand it numbered records
// through RefreshData, then move the content and run a frame. Each record's value equals its
// index, so this log shows which indices were bound and in what order. It is shared by all items
// and lists; View empties it for each new list, and tests clear it before a step to see only that
// step's bindings.
std::vector<int> gBound;  // every record an item was handed, in order

class NumberItem : public ScrollItem {
  SF_COMPONENT(NumberItem)
 public:
  // -1 means nothing bound yet; Numbers starts at 0, so no record has this value.
  int shown = -1;
  void SetData(const std::any& data) override {
    // The cast throws std::bad_any_cast unless the record holds exactly an int, which is what
    // Numbers stores.
    shown = std::any_cast<int>(data);
    gBound.push_back(shown);
  }
};

class NumberList : public UIScrollControl {
  SF_COMPONENT(NumberList)
};
class NumberStrip : public UIScrollControl_Horizontal {
  SF_COMPONENT(NumberStrip)
};

std::vector<std::any> Numbers(int n) {
  std::vector<std::any> out;
  for (int i = 0; i < n; ++i)
    out.emplace_back(i);
  return out;
}

// Vertical and Horizontal each build a separate canvas and list, so one test can compare several
// sizes. Both return the list before it has data; the test calls RefreshData itself.
class ScrollListTest : public sftest::GameUiTest {
 protected:
  // A scroll view of the given size whose content's first child is a w x h template.
  GameObject* View(bool horizontal, Vector2 viewSize, Vector2 itemSize) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* view = GameObject::Create("Scroll View");
    view->transform().SetParent(&canvas->transform(), false);
    auto* vrt = view->AddComponent<RectTransform>();
    vrt->SetSizeDelta(viewSize);
    GameObject* content = GameObject::Create("Content");
    content->transform().SetParent(&view->transform(), false);
    auto* crt = content->AddComponent<RectTransform>();
    if (horizontal) {
      // The content is pinned to the edge where the list starts and stretched across the other
      // axis. Its length along the scroll axis starts at 0 and is set by the list on refresh. With
      // these anchors, scrolling forward means a negative x here and a positive y in the vertical
      // case.
      crt->SetAnchors({0, 0}, {0, 1});
      crt->SetPivot({0, 0.5f});
      crt->SetSizeDelta({0, 0});
    } else {
      crt->SetAnchors({0, 1}, {1, 1});
      crt->SetPivot({0.5f, 1});
      crt->SetSizeDelta({0, 0});
    }
    GameObject* item = GameObject::Create("Item");
    item->transform().SetParent(&content->transform(), false);
    auto* irt = item->AddComponent<RectTransform>();
    // The template is anchored and pivoted at the same starting edge, so record k sits at exactly
    // k item lengths from it: -200 * k down or 160 * k across.
    irt->SetAnchors(horizontal ? Vector2{0, 0.5f} : Vector2{0.5f, 1},
                    horizontal ? Vector2{0, 0.5f} : Vector2{0.5f, 1});
    irt->SetPivot(horizontal ? Vector2{0, 0.5f} : Vector2{0.5f, 1});
    irt->SetSizeDelta(itemSize);
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = crt;
    sr->horizontal = horizontal;
    sr->vertical = !horizontal;
    gBound.clear();
    return view;
  }
  UIScrollControl* Vertical(Vector2 viewSize = {600, 1000}, Vector2 itemSize = {600, 200}) {
    GameObject* v = View(false, viewSize, itemSize);
    auto* list = v->AddComponent<NumberList>();
    // InitView comes after View has set the ScrollRect's content and placed the template as its
    // first child, as the list takes its template from there.
    list->InitView<NumberItem>();
    return list;
  }
  UIScrollControl* Horizontal(Vector2 viewSize = {800, 160}, Vector2 itemSize = {160, 160}) {
    GameObject* v = View(true, viewSize, itemSize);
    auto* list = v->AddComponent<NumberStrip>();
    list->InitView<NumberItem>();
    return list;
  }
  static RectTransform* Content(UIScrollControl* l) { return l->scrollRect->content.get(); }
  // Counts active items only, since pooled items that are hidden stay in itemList.
  static int Shown(UIScrollControl* l) {
    int n = 0;
    for (auto& it : l->itemList)
      n += it->gameObject()->activeSelf();
    return n;
  }
};

TEST_F(ScrollListTest, TheWindowFitsTheViewPlusOne) {
  // 1000 / 200 gives 5 items, plus one for the partly scrolled state, so 6. A height of 1010 gives
  // 5.05, which rounds up to 6 and makes 7.
  EXPECT_EQ(Vertical()->itemCount, 6);
  EXPECT_EQ(Horizontal()->itemCount, 6);
  EXPECT_EQ(Vertical({600, 1010}, {600, 200})->itemCount, 7);
  // A screen narrower than 9:16 widens the vertical window: 1080 x 2400 gives ceil(1.25 x 5) + 1.
  UISystem::Ins().SetScreenSize(1080, 2400);
  EXPECT_EQ(Vertical()->itemCount, 8);
  EXPECT_EQ(Horizontal()->itemCount, 6);  // no correction sideways
}

TEST_F(ScrollListTest, TheTemplateStaysHiddenAndRecordsBindByIndex) {
  UIScrollControl* list = Vertical();
  EXPECT_FALSE(list->item->gameObject()->activeSelf());
  // RefreshData binds at once, so no frame is needed before the checks. The content takes the
  // length of all 1000 records although only six items exist.
  list->RefreshData(Numbers(1000));
  EXPECT_EQ(Content(list)->rect().height, 200 * 1000);
  EXPECT_EQ(list->itemList.size(), 6u);
  EXPECT_EQ(gBound, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // activeItem is keyed by record index, so the key gives both the expected value and the expected
  // position.
  for (auto& [k, item] : list->activeItem) {
    EXPECT_EQ(static_cast<NumberItem*>(item.get())->shown, k);
    EXPECT_EQ(item->gameObject()->GetComponent<RectTransform>()->anchoredPosition().y, -200.0f * float(k));
  }
  EXPECT_FALSE(list->item->gameObject()->activeSelf());
}

TEST_F(ScrollListTest, EmptyAndShortArrays) {
  UIScrollControl* list = Vertical();
  list->RefreshData(Numbers(3));
  // Items are made only for existing records: three here, although the window has room for six.
  EXPECT_EQ(list->itemList.size(), 3u);
  EXPECT_EQ(Shown(list), 3);
  // An empty array must hide the items left from the previous refresh and bring the content's
  // length back to 0.
  list->RefreshData({});
  EXPECT_EQ(Shown(list), 0);
  EXPECT_TRUE(list->activeItem.empty());
  EXPECT_EQ(Content(list)->rect().height, 0);
}

TEST_F(ScrollListTest, ScrollingOneItemRebindsOneRecordAndMakesNoNewItem) {
  UIScrollControl* list = Vertical();
  list->RefreshData(Numbers(100));
  size_t pool = list->itemList.size();
  gBound.clear();
  // An offset of 200 is one item, so the window moves from records 0-5 to 1-6 and only 6 is new.
  // Moving back brings in only 0. The list notices the move during the frame, hence RunFrame after
  // each change.
  Content(list)->SetAnchoredPosition({0, 200});
  app_->RunFrame();
  EXPECT_EQ(gBound, (std::vector<int>{6}));
  Content(list)->SetAnchoredPosition({0, 0});
  app_->RunFrame();
  EXPECT_EQ(gBound, (std::vector<int>{6, 0}));
  EXPECT_EQ(list->itemList.size(), pool);
  // Within one item nothing is rebound.
  Content(list)->SetAnchoredPosition({0, 150});
  app_->RunFrame();
  EXPECT_EQ(gBound.size(), 2u);
  // A jump far down binds a whole fresh window from the same pool.
  gBound.clear();
  // Offset 10000 / 200 gives start index 50. The old and new windows share no record, so all six
  // items are rebound.
  Content(list)->SetAnchoredPosition({0, 200 * 50});
  app_->RunFrame();
  EXPECT_EQ(gBound, (std::vector<int>{50, 51, 52, 53, 54, 55}));
  EXPECT_EQ(list->itemList.size(), pool);
  EXPECT_EQ(list->startIndex, 50);
}

TEST_F(ScrollListTest, PullingPastTheStartKeepsTheWindowAtZero) {
  UIScrollControl* list = Vertical();
  list->scrollRect->movementType = ScrollMovementType::Unrestricted;  // the content stays where it is put
  list->RefreshData(Numbers(100));
  gBound.clear();
  // -150 lies before the first record, so the start index is held at 0; the window is then
  // unchanged and nothing is rebound.
  Content(list)->SetAnchoredPosition({0, -150});
  app_->RunFrame();
  EXPECT_EQ(list->startIndex, 0);
  EXPECT_TRUE(gBound.empty());
  // The end of the array: the window shrinks to the records left.
  Content(list)->SetAnchoredPosition({0, 200 * 97});
  app_->RunFrame();
  // Offset 97 * 200 starts the window at record 97, leaving only 97, 98 and 99 of the 100 records.
  EXPECT_EQ(Shown(list), 3);
}

TEST_F(ScrollListTest, ASecondRefreshStartsOverReusingThePoolInOrder) {
  UIScrollControl* list = Vertical();
  list->RefreshData(Numbers(100));
  // Scrolling away first matters: the refresh then has to reset a position and start index that
  // aren't already 0.
  Content(list)->SetAnchoredPosition({0, 200 * 10});
  app_->RunFrame();
  // Raw pointers in itemList order, kept to prove that the refresh reuses the same objects and
  // gives pool item k to record k.
  std::vector<ScrollItem*> pool;
  for (auto& it : list->itemList)
    pool.push_back(it.get());
  gBound.clear();
  list->RefreshData(Numbers(50));
  EXPECT_EQ(Content(list)->anchoredPosition().y, 0);
  EXPECT_EQ(list->startIndex, 0);
  EXPECT_EQ(gBound, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(list->activeItem[k].get(), pool[size_t(k)]);
}

TEST_F(ScrollListTest, HorizontalListsRunLeftToRight) {
  UIScrollControl* strip = Horizontal();
  strip->RefreshData(Numbers(20));
  EXPECT_EQ(Content(strip)->rect().width, 160 * 20);
  EXPECT_EQ(strip->activeItem[3]->gameObject()->GetComponent<RectTransform>()->anchoredPosition().x, 480);
  gBound.clear();
  // An offset of 330 is just over two items of 160, so the start index is 2 and the window covers
  // records 2-7. Records 2-5 were already shown, leaving 6 and 7 to bind.
  Content(strip)->SetAnchoredPosition({-160 * 2 - 10, 0});
  app_->RunFrame();
  EXPECT_EQ(strip->startIndex, 2);
  EXPECT_EQ(gBound, (std::vector<int>{6, 7}));
  Content(strip)->SetAnchoredPosition({300, 0});  // pulled right past the left end
  app_->RunFrame();
  EXPECT_EQ(strip->startIndex, 0);
}

TEST_F(ScrollListTest, AListWithoutATemplateSaysSo) {
  GameObject* view = View(false, {600, 1000}, {600, 200});
  // The content's first child is the template. The frame after Destroy lets the removal take
  // effect before InitView looks for it.
  Destroy(view->GetComponent<ScrollRect>()->content->transform()->GetChild(0)->gameObject());
  app_->RunFrame();
  auto* list = view->AddComponent<NumberList>();
  list->InitView<NumberItem>();
  EXPECT_EQ(list->item.get(), nullptr);
  list->RefreshData(Numbers(10));  // nothing to show, nothing breaks
  EXPECT_TRUE(list->itemList.empty());
}

}  // namespace
