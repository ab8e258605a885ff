// The task detail page and its entries.
#include "game/ui/screens/ui_task_detail.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/core/game_event.h"
#include "game/core/language_manager.h"
#include "game/data/task_manager.h"
#include "game/data/user_data.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/entry_pool.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/ui_resources_glue.h"

namespace task_detail {

// Builds the task list: UITaskDetail chooses the tasks and stacks the entries, and TaskDetailItem
// draws one task with its rewards. Each Show runs RefreshList, which hides the old entries, takes
// free ones through GetItem, fills them with SetData and lays them out. SetData repeats that
// pattern inside an entry, with SetReward filling the slots and LayOutRewards packing them. On
// both levels an active object means "in use", so hiding has to come before filling, and layout
// after it.
engine::Text* TextAt(engine::Transform& root, const char* path) {
  engine::Transform* t = root.Find(path);
  engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  if (!text) engine::Log::Error(engine::Cat("TaskDetailItem: the layout has no text \"", path, "\""));
  return text;
}

// Finds a reward text by its position, so the order of the children under "rewardList" decides
// which slot is which. A missing parent or child is logged and gives null.
engine::Text* TextOfChild(engine::Transform* parent, int index) {
  if (!parent || index >= parent->childCount()) {
    engine::Log::Error(engine::Cat("TaskDetailItem: the layout has no \"rewardList\" child ", index));
    return nullptr;
  }
  return parent->GetChild(index)->gameObject()->GetComponent<engine::Text>();
}

void Hide(engine::Text* text) {
  if (text) text->gameObject()->SetActive(false);
}

// Activating the object is also what marks an item slot as taken for GetGoodsItem.
void ShowCount(engine::Text* text, int count) {
  if (!text) return;
  text->gameObject()->SetActive(true);
  text->SetText(engine::Cat(count));
}

}  // namespace task_detail

// ---- TaskDetailItem ----------------------------------------------------------------------------------

void TaskDetailItem::InitView() {
  // Both Awake and SetData call this; without the flag a second run would append the same slots to
  // goodsList again.
  if (isinit) return;
  isinit = true;
  engine::Transform& root = gameObject()->transform();
  background = gameObject()->GetComponent<engine::Image>();
  nameText = task_detail::TextAt(root, "nameText");
  rewardText = task_detail::TextAt(root, "Text");
  progressText = task_detail::TextAt(root, "progressText");
  engine::Transform* rewards = root.Find("rewardList");
  goldText = task_detail::TextOfChild(rewards, 0);
  moneyText = task_detail::TextOfChild(rewards, 1);
  // Children 0 and 1 are gold and money, so item slots start at 2. Slots without a text are left
  // out, which is why later loops over goodsList need no null check.
  for (int i = 2; i < 2 + kGoodsSlots; ++i)
    if (engine::Text* slot = task_detail::TextOfChild(rewards, i)) goodsList.push_back(slot);
}

bool TaskDetailItem::isActive() const {
  return gameObject()->activeSelf();
}

engine::Color TaskDetailItem::ReadableShade(engine::Color card) {
  // Deepened first, so the shade keeps the card's hue rather than turning grey as it darkens.
  engine::Color deep{std::pow(card.r, 2.2f), std::pow(card.g, 2.2f), std::pow(card.b, 2.2f), 1};
  for (float k = 1; k > 0; k -= 0.02f) {
    engine::Color shade{deep.r * k, deep.g * k, deep.b * k, 1};
    if (engine::Color::ContrastRatio(shade, card) >= 4.6f) return shade;
  }
  return engine::Color::black();
}

void TaskDetailItem::Show(bool isShow) {
  gameObject()->SetActive(isShow);
}

void TaskDetailItem::SetData(const Common::Config_Player_Task& task, const std::string& progress,
                             engine::Color stateColor) {
  InitView();
  Show(true);
  if (background) background->SetColor(stateColor);
  if (nameText) nameText->SetText(Common::Tr(task.name()));
  if (progressText) {
    progressText->SetText(Common::Tr(progress));
    progressText->SetColor(ReadableShade(stateColor));
  }
  if (rewardText) rewardText->SetText(Common::Tr(progress == "已完成" ? "奖励已发" : "任务奖励"));
  task_detail::Hide(goldText);
  task_detail::Hide(moneyText);
  for (engine::Text* slot : goodsList)
    task_detail::Hide(slot);
  std::vector<int32_t> ids = task.reward(), types = task.rewardType(), counts = task.rewardCount();
  size_t n = std::min({ids.size(), types.size(), counts.size()});
  if (n != ids.size() || n != types.size() || n != counts.size())
    engine::Log::Error(engine::Cat("任务 ", task.ID(), " 的奖励列表长度不一致"));
  for (size_t i = 0; i < n; ++i)
    SetReward(ids[i], types[i], counts[i]);
  LayOutRewards();
}

void TaskDetailItem::SetReward(int rewardId, int rewardType, int rewardCount) {
  std::string resName;
  // Gold and money have fixed slots and return at once. Goods and equipment only fetch their
  // picture name here, each from its own table, then share the slot code below the switch.
  switch (TaskRewardType(rewardType)) {
    case TaskRewardType::金币:
      task_detail::ShowCount(goldText, rewardCount);
      return;
    case TaskRewardType::点卷:
      task_detail::ShowCount(moneyText, rewardCount);
      return;
    case TaskRewardType::物品: {
      const auto* row =
          Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Goods>(rewardId);
      if (!row) return;  // logged by the lookup
      resName = row->resName();
      break;
    }
    case TaskRewardType::装备: {
      const auto* row =
          Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Equip>(rewardId);
      if (!row) return;
      resName = row->resName();
      break;
    }
    default:
      return;
  }
  engine::Text* slot = GetGoodsItem();
  // No slot is left once all of goodsList is in use; the reward is then dropped.
  if (!slot) return;
  task_detail::ShowCount(slot, rewardCount);
  if (auto* image = slot->gameObject()->GetComponentInChildren<engine::Image>(true))
    image->SetSprite(Common::LoadUISprite("BundleRes/Sprites/" + resName + ".png"));
}

engine::Text* TaskDetailItem::GetGoodsItem() {
  for (engine::Text* slot : goodsList)
    if (!slot->gameObject()->activeSelf()) return slot;
  return nullptr;
}

void TaskDetailItem::LayOutRewards() {
  // x is the left edge for the next shown slot. With gold 100 wide and money 120 wide, they sit at
  // 0 and 100 and the first item at 220; if gold is hidden, money moves to 0.
  float x = 0;
  for (engine::Text* slot : {goldText, moneyText}) {
    if (!slot || !slot->gameObject()->activeSelf()) continue;
    auto* rect = slot->gameObject()->GetComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
    x += rect->sizeDelta().x;
  }
  for (engine::Text* slot : goodsList) {
    // Hidden slots take no width, so no gaps appear.
    if (!slot->gameObject()->activeSelf()) continue;
    auto* rect = slot->gameObject()->GetComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
    x += rect->sizeDelta().x;
  }
}

// ---- UITaskDetail ------------------------------------------------------------------------------------

std::string UITaskDetail::OnPath() {
  uiLayer = Common::LayerType::Top;
  return kLayoutPath;
}

void UITaskDetail::InitView() {
  itemTemplate = game::FindChild(view.get(), "Panel/Scroll View/Viewport/Content/Item", "UITaskDetail");
  if (itemTemplate) itemTemplate->SetActive(false);
  closeBtn = game::FindChildComponent<engine::Button>(view.get(), "BackBtn", "UITaskDetail");
  if (closeBtn) Common::ButtonExt::OnClickListener(closeBtn, [this] { Close(); });
}

void UITaskDetail::Show() {
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, false);
  UIBase::Show();
  // Filled on every opening, so the entries show the progress saved by then.
  RefreshList();
}

void UITaskDetail::Close() {
  UIBase::Close();
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, true);
}

TaskDetailItem* UITaskDetail::GetItem() {
  return game::FreeEntry<TaskDetailItem>(items, itemTemplate);
}

void UITaskDetail::RefreshList() {
  game::HideEntries(items);
  auto& configs = Common::ConfigManager::Instance();
  // The standing tasks still in progress, in type order.
  for (TaskType type : {TaskType::在线时间, TaskType::游戏局数, TaskType::解锁等级}) {
    UDataTask task = UserData::Instance().GetTaskInfo(type);
    const auto* config = configs.GetConfigByID<Common::Config_Player_Task>(task.taskId);
    // A standing task that has reached its goal is left out: with a goal of 5, progress 4 is
    // listed as "4/5" and progress 5 is skipped.
    if (!config || task.progress >= config->done()) continue;
    if (TaskDetailItem* item = GetItem())
      item->SetData(*config, engine::Cat(task.progress, "/", config->done()), kProgressColor);
  }
  // Then every task finished in this run, in the order they were finished.
  for (int32_t id : TaskManager::Instance()->GetAllDoneTasks()) {
    const auto* config = configs.GetConfigByID<Common::Config_Player_Task>(id);
    if (!config) continue;
    if (TaskDetailItem* item = GetItem()) item->SetData(*config, "已完成", kDoneColor);
  }
  // Runs last, since positions and content height depend on which entries ended up shown.
  LayOutItems();
}

void UITaskDetail::LayOutItems() {
  if (!itemTemplate) return;
  // The scroll content is found as the template's parent.
  auto* content = itemTemplate->transform().parent()->gameObject()->GetComponent<engine::RectTransform>();
  // y is the distance from the top to the next entry. Two entries 100 high sit at -16 and -132,
  // and the content becomes 248 high, including a gap below the last.
  float y = kItemSpacing;
  for (TaskDetailItem* item : items) {
    if (!item->isActive()) continue;
    auto* rect = item->gameObject()->GetComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({rect->anchoredPosition().x, -y});
    y += rect->sizeDelta().y + kItemSpacing;
  }
  if (content) content->SetSizeWithCurrentAnchors(1, y);
}
