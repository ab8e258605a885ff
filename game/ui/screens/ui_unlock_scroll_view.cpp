// The unlock strip and its entries.
#include "game/ui/screens/ui_unlock_scroll_view.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/ui/ui_resources.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/ui/ui_animations.h"

// Feeds the strip of unlock levels and draws its entries. UIUnlockScrollView::SetData turns the
// unlock level into a list of records and passes it to RefreshData; UnlockShowItem::SetData draws
// one record. Twinkle looks the entry up in activeItem, so it has to follow RefreshData.
void UnlockShowItem::Awake() {
  Init();
  LookUp();
}

void UnlockShowItem::LookUp() {
  engine::GameObject* self = gameObject();
  image = self->GetComponent<engine::RawImage>();
  engine::Transform& t = self->transform();
  if (t.childCount() > 0) levelText = t.GetChild(0)->gameObject()->GetComponent<engine::Text>();
  if (t.childCount() > 1) unlockImage = t.GetChild(1)->gameObject();
}

void UnlockShowItem::SetData(const std::any& data) {
  const auto* record = std::any_cast<UnlockItemData>(&data);
  if (!record) return;
  if (!image && !levelText && !unlockImage) LookUp();
  sdata = *record;
  int level = sdata.level;
  if (engine::RawImage* raw = image.get()) {
    raw->SetTexture(engine::UIResources::Ins().LoadTexture(IconPath(level)));
    raw->uvRect = engine::Rect(0, 0, 1, 1);
  }
  if (engine::Text* label = levelText.get()) label->SetText(engine::Cat("L.", level));
  if (engine::GameObject* lock = unlockImage.get()) lock->SetActive(!sdata.isUnlock);
}

std::string UnlockShowItem::IconPath(int level) {
  return engine::Cat("BundleRes/Texture/LevelIcons/level_", level, ".png");
}

void UIUnlockScrollView::Awake() {
  InitView<UnlockShowItem>();
}

void UIUnlockScrollView::SetData(int unlockLevel, bool isUnlock) {
  const auto* foods = Common::ConfigManager::Instance().GetConfigAll<Common::Config_Food>();
  // Levels start at 0, so 11 food rows make 10 the highest. Without rows this is -1 and the list
  // stays empty.
  int maxLevel = (foods ? int(foods->size()) : 0) - 1;
  int count = std::min(unlockLevel, maxLevel);
  std::vector<UnlockItemData> levels;
  for (int i = 0; i <= count; ++i)
    levels.push_back({i, true});
  // With unlockLevel 3 and highest level 10, the reversed list is 4 (locked), 3, 2, 1, 0, which
  // puts the newest reached level at index 1.
  bool preview = unlockLevel < maxLevel;
  if (preview) levels.push_back({count + 1, false});
  std::reverse(levels.begin(), levels.end());

  std::vector<std::any> records(levels.begin(), levels.end());
  RefreshData(std::move(records));
  int newest = preview ? 1 : 0;
  if (isUnlock && newest < int(levels.size())) Twinkle(newest, levels[size_t(newest)]);
}

void UIUnlockScrollView::Twinkle(int index, const UnlockItemData& data) {
  auto it = activeItem.find(index);
  if (it == activeItem.end() || !it->second) return;
  auto* entry = dynamic_cast<UnlockShowItem*>(it->second.get());
  if (!entry || entry->sdata.level != data.level) return;
  Common::UIScaleAnim::GetIns(entry->gameObject())->Twinkle();
}
