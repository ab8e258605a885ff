// The UITest page: wiring of its widgets and the 1,000-entry list.
#include "game/ui/ui_test_page.h"

#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "game/ui/button_ext.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_resources_glue.h"

namespace Common {

// Fills the UITest page and repaints its list entries. InitView looks up widgets by path in the
// view, hooks a listener to the slider, toggle and buttons, and then sets up the list with
// UITestItem before handing it the records. Each record travels inside a std::any; SetData unpacks
// it and writes it into the entry's child objects. A missing child is skipped, and a value of
// another type leaves the entry as it was.
void UITestItem::SetData(const std::any& data) {
  const auto* r = std::any_cast<UITestRecord>(&data);
  if (!r) return;
  shownIndex = r->index;
  engine::Transform& t = gameObject()->transform();
  auto textAt = [&](const char* path) -> engine::Text* {
    engine::Transform* c = t.Find(path);
    return c ? c->gameObject()->GetComponent<engine::Text>() : nullptr;
  };
  // Indexes start at 0 and ranks at 1: index 2 is rank 3 and shows a medal, index 3 is rank 4 and
  // shows its number. Entries are reused, so both children are switched every time.
  int rank = r->index + 1;
  if (engine::Transform* medal = t.Find("Medal")) {
    medal->gameObject()->SetActive(rank <= 3);
    if (rank <= 3)
      if (auto* image = medal->gameObject()->GetComponent<engine::Image>())
        image->SetSprite(LoadUISprite(engine::Cat("BundleRes/Sprites/medal_", rank, ".png")));
  }
  if (auto* no = textAt("NOText")) {
    no->gameObject()->SetActive(rank > 3);
    no->SetText(engine::Cat(rank));
  }
  if (auto* name = textAt("NameText")) name->SetText(engine::Cat("玩家 Player ", rank));
  if (auto* level = textAt("LevelText")) level->SetText(engine::Cat("解锁等级：", r->unlockLevel));
  if (auto* gold = textAt("ScoreText")) gold->SetText(engine::Cat("金币：", r->gold));
}

// Gives null when the view, the node or its Text is missing, so callers test the result before
// use.
engine::Text* UITest::TextAt(const char* path) const {
  engine::Transform* t = view ? view->transform().Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void UITest::InitView() {
  engine::Transform& root = view->transform();
  tipText = TextAt("Tip/content");
  if (engine::Transform* s = root.Find("Panel/Volume/Slider"))
    volume = s->gameObject()->GetComponent<engine::Slider>();
  if (volume) {
    engine::Text* value = TextAt("Panel/Volume/Value");
    // The label is looked up once and captured. The cast drops the fraction, so 59.9 reads 59%.
    volume->onValueChanged.AddListener([value](float v) {
      if (value) value->SetText(engine::Cat("音量 ", int(v), "%"));
    });
  }
  if (engine::Transform* m = root.Find("Panel/Options/Toggle"))
    music = m->gameObject()->GetComponent<engine::Toggle>();
  if (music) {
    engine::Text* state = TextAt("Panel/Options/State");
    music->onValueChanged.AddListener([state](bool on) {
      if (!state) return;
      state->SetText(on ? "开 On" : "关 Off");
      state->SetColor(on ? engine::Color{0.18f, 0.61f, 0.16f, 1} : engine::Color{0.48f, 0.35f, 0.4f, 1});
    });
  }
  const char* buttons[] = {"Panel/StartBtn",   "Panel/HomeBtn", "Panel/ReviveBtn", "Panel/BuyBtn",
                           "Panel/SettingBtn", "Panel/PackBtn", "Panel/StoreBtn"};
  for (const char* path : buttons)
    if (engine::Transform* b = root.Find(path))
      ButtonExt::OnClickListener(b->gameObject()->GetComponent<engine::Button>(),
                                 [this, name = b->gameObject()->name()] {
                                   ++clicks;
                                   if (tipText) tipText->SetText("点击了 " + name);
                                 });
  if (engine::Transform* sv = root.Find("Panel/List/Scroll View")) {
    list = sv->gameObject()->AddComponent<UITestScrollView>();
    list->InitView<UITestItem>();
    std::vector<std::any> records;
    records.reserve(kEntries);
    // Index 0 gets level 99 and 98760 gold; index 999 gets level 99 - 99 = 0 and 98760 - 36963 =
    // 61797 gold.
    for (int i = 0; i < kEntries; ++i)
      records.emplace_back(UITestRecord{i, 99 - i / 10, 98760 - i * 37});
    list->RefreshData(std::move(records));
  }
}

void UITestEntry::Start() {
  UIPage::Instance()->Open<UITest>();
}

}  // namespace Common
