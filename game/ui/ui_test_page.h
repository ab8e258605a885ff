#pragma once
// UITest: a page that shows every widget of the UI kit with Chinese, English and rich text, a working
// slider, toggle and buttons, and a recycling list of 1,000 entries. The scene "UITest" opens it through
// UITestEntry.
#include <any>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/scroll_list.h"
#include "game/ui/ui_base.h"

namespace Common {

struct UITestRecord {
  int index = 0;
  int unlockLevel = 0;
  int gold = 0;
};

// One entry of the test list: rank (a medal for the first three), name, level and gold.
class UITestItem : public ScrollItem {
  SF_COMPONENT(UITestItem)
 public:
  void SetData(const std::any& data) override;
  int shownIndex = -1;
};

class UITestScrollView : public UIScrollControl {
  SF_COMPONENT(UITestScrollView)
};

class UITest : public UIBase {
 public:
  static constexpr int kEntries = 1000;
  std::string OnPath() override { return "BundleRes/UI/UITest.prefab"; }
  void InitView() override;

  engine::Slider* volume = nullptr;
  engine::Toggle* music = nullptr;
  engine::Text* tipText = nullptr;
  UITestScrollView* list = nullptr;
  int clicks = 0;

 private:
  engine::Text* TextAt(const char* path) const;
};

// The scene's entry: opens the UITest page on its first frame.
class UITestEntry final : public engine::Component {
  SF_COMPONENT(UITestEntry)
 protected:
  void Start() override;
};

}  // namespace Common
