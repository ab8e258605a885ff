#pragma once
// UIMain: the main menu, the page of the main scene. It shows the player's gold, money and unlock level,
// the energy stock on the start button, and leads to a game (solo, or versus beside it), the store, the
// bag, the settings and the two ad buttons (the leaderboard button is wired but hidden). Its middle is left
// open so the parading snake behind it stays in view.
//
// TaskPanel: the menu's task summary (the "Task" element): the three standing tasks with their progress,
// and a badge counting the tasks finished since the player last opened the task detail page.
//
//   UIPage::Instance()->Open<UIMain>();   // the main scene's start does this
#include <string>

#include "engine/scene/component.h"
#include "game/core/game_event.h"
#include "game/data/save_data.h"
#include "game/ui/ui_base.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class TaskPanel final : public engine::Component {
  SF_COMPONENT(TaskPanel)
 public:
  // Looks up the children, wires the reward button and listens for TaskDone and TaskUpdate; once.
  void InitView();
  // Shows the type's current task and its progress ("{0}/{1}", or "已完成" once reached) on its line.
  // Types other than the three standing ones change nothing.
  void SetTaskProgress(TaskType taskType);
  // The three standing tasks' lines.
  void RefreshTasks();
  // Opens the task detail page, clears the new-finished list and hides the badge.
  void OnClickRewardBtn();
  // The badge shows the number of newly finished tasks, and only when there are some.
  void RefreshBadge();

  engine::Text* countText = nullptr;   // "Title/Reward/Count"
  engine::Text* countText1 = nullptr;  // "Title/Reward/Count/Text"
  engine::Button* rewardBtn = nullptr;
  engine::GameObject* taskList = nullptr;
  engine::Text* timeTaskText = nullptr;
  engine::Text* timeTaskProgress = nullptr;
  engine::Text* countTaskText = nullptr;
  engine::Text* countTaskProgress = nullptr;
  engine::Text* unlockTaskText = nullptr;
  engine::Text* unlockTaskProgress = nullptr;
  bool isinit = false;

 protected:
  void Awake() override { InitView(); }
  void Start() override;

 private:
  void OnTaskDone(const Common::IEventData& evt);
  void OnTaskUpdate(const Common::IEventData& evt);
  void OnUserData(const Common::IEventData& evt);
};

class UIMain : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIMain.prefab";
  static constexpr const char* kPlayerName = "Snake";
  // The unlock bar is full at this level.
  static constexpr float kUnlockBarLevels = 100;

  // The layout, on the Normal layer.
  std::string OnPath() override;
  void InitView() override;
  // Currencies, energy, name and unlock level from the saved data.
  void RefreshView();
  // The layout's labels, then the page's own texts and the task lines, in the new language.
  void OnRefreshLanguage() override;
  // The rank button shows while a leaderboard address is set.
  void ShowRankButton();
  void Dispose() override;

  // What the buttons do (after the click sound). The two starts begin a solo or a versus game and, when
  // it begins, remember the choice, which the menu marks ("<button>/Last").
  void OnClickStart();
  void OnClickVersus();
  // Marks the start of the remembered kind of game.
  void MarkLastMode();
  // How many rivals a versus game brings: the play scene's setting, 1 ... 8.
  static int VersusRivalCount();
  void OnClickGold();
  void OnClickMoney();
  void OnClickShop();
  void OnClickShare();
  void OnClickAD();
  void OnClickSetting();
  void OnClickPack();
  void OnClickRank();

  engine::Image* icon = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* goldText = nullptr;
  engine::Button* goldBtn = nullptr;
  engine::Text* moneyText = nullptr;
  engine::Button* moneyBtn = nullptr;
  engine::Image* unlockImage = nullptr;
  engine::Text* unlockText = nullptr;
  TaskPanel* taskPanel = nullptr;
  engine::Button* startBtn = nullptr;
  engine::Text* energyValue = nullptr;
  engine::Button* versusBtn = nullptr;   // "VersusBtn"
  engine::Text* versusRivals = nullptr;  // "VersusBtn/Rivals": how many rivals wait there
  int versusRivalCount = 0;              // read once the page opens
  engine::Button* shareBtn = nullptr;
  engine::Button* adBtn = nullptr;
  engine::Button* settingsBtn = nullptr;
  engine::Button* packBtn = nullptr;
  engine::Button* rankBtn = nullptr;
  engine::Button* shopBtn = nullptr;

 private:
  engine::WeakPtr<engine::GameObject> rankButton_;
  int boardListener_ = 0;
};
