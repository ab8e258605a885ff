#pragma once
// Recycling scroll lists: a long array of records shown in a scroll view with only as many item elements
// as fit in the window, plus one. Items leaving the window are hidden and reused for records entering it.
//
//   class UIRankScrollView : public UIScrollControl {      // vertical, top to bottom
//     SF_COMPONENT(UIRankScrollView)
//    protected:
//     void Awake() override { InitView<RankItem>(); }
//   };
//   list->RefreshData({std::any(RankItemData{...}), ...});
//
// The template is the first child of the scroll view's content; it stays hidden. Items are fixed-size and
// laid out in one column (UIScrollControl) or one row (UIScrollControl_Horizontal, left to right).
#include <any>
#include <map>
#include <type_traits>
#include <vector>

#include "engine/math/vector.h"
#include "engine/platform/log.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/scroll_rect.h"

namespace Common {

// The base of every list item class; a component on an item element.
class ScrollItem : public engine::Component {
  SF_COMPONENT(ScrollItem)
 public:
  engine::Vector2 size{0, 0};         // the element's size offset, recorded once by Init
  engine::Vector2 anchoredPos{0, 0};  // its anchored position when Init ran
  bool isinit = false;

  virtual void Show(bool isshow);
  // Shows a record; the item class casts it to its own record type.
  virtual void SetData(const std::any& data) { (void)data; }
  void Init();
  // Item k sits k item sizes right of (horizontal) or below (vertical) the content's origin.
  void SetPosition(int index, bool isHorizontal);

  void Serialize(engine::FieldVisitor& v) override;
};

class UIScrollControl : public engine::Component {
 public:
  engine::WeakPtr<engine::ScrollRect> scrollRect;
  engine::WeakPtr<ScrollItem> item;  // the template
  int startIndex = 0;
  int itemCount = 1;
  int itemTotalCount = 0;
  engine::Vector2 itemSize{1, 1};
  std::vector<engine::WeakPtr<ScrollItem>> itemList;
  std::map<int, engine::WeakPtr<ScrollItem>> activeItem;
  std::vector<std::any> list;

  // Sets the list up with item class T (added to the content's first child). Call it when the list's
  // component is added, before its page is stretched into its layer.
  template <class T>
  void InitView() {
    static_assert(std::is_base_of_v<ScrollItem, T>);
    // Copies of the template are made through the registry.
    if (!engine::ComponentRegistry::Global().Has(T::kTypeName))
      engine::ComponentRegistry::Global().Register<T>();
    engine::GameObject* first = TemplateObject();
    if (!first) return;
    T* t = first->GetComponent<T>();
    if (!t) t = first->AddComponent<T>();
    SetUp(t);
  }
  // Shows a new record array from the start (top, or left end).
  virtual void RefreshData(std::vector<std::any> records);
  // Brings the shown items in line with the window [startIndex, startIndex + itemCount).
  virtual void RefreshItem();
  // A free item, or a new copy of the template.
  virtual ScrollItem* GetItem();
  bool isHorizontal() const { return horizontal_; }

 protected:
  explicit UIScrollControl(bool horizontal = false) : horizontal_(horizontal) {}
  // The per-frame window check, after the frame's updates.
  void LateUpdate() override;

 private:
  engine::GameObject* TemplateObject();
  void SetUp(ScrollItem* templateItem);
  bool horizontal_;
};

class UIScrollControl_Horizontal : public UIScrollControl {
 protected:
  UIScrollControl_Horizontal() : UIScrollControl(true) {}
};

}  // namespace Common
