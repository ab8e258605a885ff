#pragma once
// UITaskDetail: the task list opened from the menu's task panel. It lists the standing tasks still in
// progress, then every task finished in this run, each with its name, its progress (or "已完成"), its
// state colour and its rewards. The list is rebuilt from the saved data and the task manager every time
// the page is shown, reusing the entries made before.
//
// TaskDetailItem: one entry, a copy of the layout's hidden "Item" template.
//
//   UIPage::Instance()->Open<UITaskDetail>();
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "game/ui/ui_base.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Common {
class Config_Player_Task;
}  // namespace Common

class TaskDetailItem final : public engine::Component {
  SF_COMPONENT(TaskDetailItem)
 public:
  // Item reward slots (children 2 to 5 of "rewardList"); a fifth item reward is not shown.
  static constexpr int kGoodsSlots = 4;

  // Looks up the entry's texts; once.
  void InitView();
  // Shows the entry with the task's name and rewards on a background of `stateColor`, and `progress` in a
  // deep shade of it (ReadableShade), so it reads on the card.
  void SetData(const Common::Config_Player_Task& task, const std::string& progress, engine::Color stateColor);
  // The darkest needed shade of a card's hue that a text on the card reads in (4.6:1 or better).
  static engine::Color ReadableShade(engine::Color card);
  // Shows one reward entry of the task (a TaskRewardType value as `rewardType`).
  void SetReward(int rewardId, int rewardType, int rewardCount);
  // The first item slot not yet in use, or null when all are.
  engine::Text* GetGoodsItem();
  void Show(bool isShow);
  bool isActive() const;

  engine::Image* background = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* rewardText = nullptr;
  engine::Text* progressText = nullptr;
  engine::Text* goldText = nullptr;
  engine::Text* moneyText = nullptr;
  std::vector<engine::Text*> goodsList;
  bool isinit = false;

 protected:
  void Awake() override { InitView(); }

 private:
  // Packs the shown reward slots side by side from the left.
  void LayOutRewards();
};

class UITaskDetail : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UITaskDetail.prefab";
  static constexpr engine::Color kProgressColor{1, 0.7607843f, 0.53333336f, 1};
  static constexpr engine::Color kDoneColor{0.53333336f, 1, 0.5372549f, 1};
  // Space between entries, and above the first.
  static constexpr float kItemSpacing = 16;

  // The layout, on the Top layer.
  std::string OnPath() override;
  void InitView() override;
  // Hides the host's club button, shows the page and rebuilds the list.
  void Show() override;
  // Hides the page and shows the club button again.
  void Close() override;
  // The first hidden entry, or a new copy of the template.
  TaskDetailItem* GetItem();
  // Hides every entry, then adds one per standing task in progress and one per finished task.
  void RefreshList();

  engine::GameObject* itemTemplate = nullptr;
  engine::Button* closeBtn = nullptr;
  std::vector<TaskDetailItem*> items;

 private:
  // Stacks the shown entries from the top and sizes the content to them.
  void LayOutItems();
};
