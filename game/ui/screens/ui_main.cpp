// The main menu page and its task panel.
#include "game/ui/screens/ui_main.h"

#include <algorithm>
#include <any>

#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/core/language_manager.h"
#include "game/data/platform_helper.h"
#include "game/data/task_manager.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/services/board_client.h"
#include "game/services/utils.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/screens/ui_goods.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/screens/ui_store.h"
#include "game/ui/screens/ui_task_detail.h"
#include "game/ui/ui_page.h"
#include "game/world/versus_match.h"

using Common::GameEvent;
using Common::GameEventID;
using Common::IEventData;

namespace main_menu {

// Shows the menu's balances, energy and unlock level, sends each button on to a page, a game or an
// ad, and keeps a task summary current. UIMain's InitView looks up and wires the elements, adds
// the TaskPanel and subscribes to events, after which RefreshView redraws the page from UserData.
// TaskPanel listens for itself: TaskDone updates its badge, TaskUpdate one line, UserData all
// three lines. The small helpers accept null, so an element missing from the layout is simply not
// written or wired.
engine::Text* TextOn(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void SetText(engine::Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

void Wire(engine::Button* button, Common::Action action) {
  if (button) Common::ButtonExt::OnClickListener(button, std::move(action));
}

}  // namespace main_menu

// ---- TaskPanel ---------------------------------------------------------------------------------------

void TaskPanel::InitView() {
  // UIMain calls this right after adding the component, and Awake calls it again later. The guard
  // keeps the button and the two task listeners from being registered twice.
  if (isinit) return;
  isinit = true;
  engine::Transform& root = gameObject()->transform();
  countText = game::FindChildComponent<engine::Text>(gameObject(), "Title/Reward/Count", "TaskPanel");
  countText1 = game::FindChildComponent<engine::Text>(gameObject(), "Title/Reward/Count/Text", "TaskPanel");
  rewardBtn = game::FindChildComponent<engine::Button>(gameObject(), "Title/Reward", "TaskPanel");
  engine::Transform* list = root.Find("List");
  taskList = list ? list->gameObject() : nullptr;
  // Each line carries the task's name; its first child the progress.
  auto line = [list](int index, engine::Text*& name, engine::Text*& progress) {
    engine::Transform* l = list && index < list->childCount() ? list->GetChild(index) : nullptr;
    name = main_menu::TextOn(l);
    progress = main_menu::TextOn(l && l->childCount() > 0 ? l->GetChild(0) : nullptr);
    if (!name || !progress)
      engine::Log::Error(engine::Cat("TaskPanel: the layout has no task line List/", index));
  };
  // The child order in the layout decides which task a line shows: child 0 is 在线时间, child 1 游戏局数
  // and child 2 解锁等级. Reordering the lines there means changing these indices.
  line(0, timeTaskText, timeTaskProgress);
  line(1, countTaskText, countTaskProgress);
  line(2, unlockTaskText, unlockTaskProgress);
  main_menu::Wire(rewardBtn, [this] { OnClickRewardBtn(); });
  GameEvent::AddListener(GameEventID::TaskDone, this, &TaskPanel::OnTaskDone);
  GameEvent::AddListener(GameEventID::TaskUpdate, this, &TaskPanel::OnTaskUpdate);
}

void TaskPanel::Start() {
  RefreshTasks();
  RefreshBadge();
  GameEvent::AddListener(GameEventID::UserData, this, &TaskPanel::OnUserData);
}

void TaskPanel::SetTaskProgress(TaskType taskType) {
  engine::Text* name = nullptr;
  engine::Text* progress = nullptr;
  switch (taskType) {
    case TaskType::在线时间:
      name = timeTaskText, progress = timeTaskProgress;
      break;
    case TaskType::游戏局数:
      name = countTaskText, progress = countTaskProgress;
      break;
    case TaskType::解锁等级:
      name = unlockTaskText, progress = unlockTaskProgress;
      break;
    default:
      return;
  }
  UDataTask task = UserData::Instance().GetTaskInfo(taskType);
  const auto* config =
      Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player_Task>(task.taskId);
  if (!config) return;  // logged by the table lookup; the line keeps what it showed
  int32_t done = config->done();
  main_menu::SetText(name, Common::Tr(config->name()));
  main_menu::SetText(progress,
                     task.progress < done ? engine::Cat(task.progress, "/", done) : Common::Tr("已完成"));
}

void TaskPanel::RefreshBadge() {
  size_t n = TaskManager::Instance()->GetNewDoneTasks().size();
  // Both texts get the number, but only the Count object is switched below. The second text is its
  // child, so the two appear and vanish together.
  main_menu::SetText(countText, engine::Cat(n));
  main_menu::SetText(countText1, engine::Cat(n));
  if (countText) countText->gameObject()->SetActive(n != 0);
}

void TaskPanel::OnClickRewardBtn() {
  Common::UIPage::Instance()->Open<UITaskDetail>();
  // Cleared after the page is opened, so the list of newly finished tasks is still filled while
  // the page opens.
  TaskManager::Instance()->ClearDoneTasks();
  if (countText) countText->gameObject()->SetActive(false);
}

void TaskPanel::OnTaskDone(const IEventData&) {
  // The badge is recounted from TaskManager rather than raised by one, so a repeated event can't
  // make it drift.
  RefreshBadge();
}

void TaskPanel::OnTaskUpdate(const IEventData& evt) {
  // An event without this payload is ignored.
  if (const auto* update = evt.Get<Common::EventData_TaskUpdate>()) SetTaskProgress(update->taskType);
}

void TaskPanel::OnUserData(const IEventData&) {
  RefreshTasks();
}

void TaskPanel::RefreshTasks() {
  SetTaskProgress(TaskType::在线时间);
  SetTaskProgress(TaskType::游戏局数);
  SetTaskProgress(TaskType::解锁等级);
}

// ---- UIMain ------------------------------------------------------------------------------------------

std::string UIMain::OnPath() {
  uiLayer = Common::LayerType::Normal;
  return kLayoutPath;
}

void UIMain::InitView() {
  engine::Transform& root = view->transform();
  auto text = [&](const char* path) {
    return game::FindChildComponent<engine::Text>(view.get(), path, "UIMain");
  };
  auto button = [&](const char* path) {
    return game::FindChildComponent<engine::Button>(view.get(), path, "UIMain");
  };
  icon = game::FindChildComponent<engine::Image>(view.get(), "Top/Icon/Image", "UIMain");
  nameText = text("Top/NameText");
  goldText = text("Top/Gold/Text");
  goldBtn = button("Top/Gold/Button");
  moneyText = text("Top/Money/Text");
  moneyBtn = button("Top/Money/Button");
  unlockImage = game::FindChildComponent<engine::Image>(view.get(), "Top/Unlock/Image", "UIMain");
  unlockText = text("Top/Unlock/Text");
  startBtn = button("StartBtn");
  energyValue = text("StartBtn/Power");
  versusBtn = button("VersusBtn");
  versusRivals = text("VersusBtn/Rivals");
  versusRivalCount = VersusRivalCount();
  shareBtn = button("ShareBtn");
  adBtn = button("ADBtn");
  settingsBtn = button("SettingBtn");
  packBtn = button("PackBtn");
  rankBtn = button("RankBtn");
  shopBtn = button("StoreBtn");

  main_menu::Wire(startBtn, [this] { OnClickStart(); });
  main_menu::Wire(versusBtn, [this] { OnClickVersus(); });
  main_menu::Wire(goldBtn, [this] { OnClickGold(); });
  main_menu::Wire(moneyBtn, [this] { OnClickMoney(); });
  main_menu::Wire(shopBtn, [this] { OnClickShop(); });
  main_menu::Wire(shareBtn, [this] { OnClickShare(); });
  main_menu::Wire(adBtn, [this] { OnClickAD(); });
  main_menu::Wire(settingsBtn, [this] { OnClickSetting(); });
  main_menu::Wire(packBtn, [this] { OnClickPack(); });
  main_menu::Wire(rankBtn, [this] { OnClickRank(); });

  if (engine::Transform* task = root.Find("Task")) {
    taskPanel = task->gameObject()->AddComponent<TaskPanel>();
    taskPanel->InitView();  // Awake waits while the layout copy is inactive
  } else {
    engine::Log::Error("UIMain: the layout has no \"Task\"");
  }
  // The leaderboard is reachable from the menu once its address is set.
  if (rankBtn) rankButton_ = rankBtn->gameObject();
  ShowRankButton();
  boardListener_ = game::BoardClient::Ins().AddChangeListener([this] { ShowRankButton(); });

  EventListen(GameEventID::UserData, [this](const IEventData&) { RefreshView(); });
  EventListen(GameEventID::获取用户信息, [this](const IEventData&) { RefreshView(); });
  // The host's club button has no counterpart on the menu.
  EventListen(GameEventID::设置游戏圈按钮显示, [](const IEventData&) {});
  RefreshView();
}

void UIMain::RefreshView() {
  UserData& data = UserData::Instance();
  uint64_t energy = uint64_t(std::max<int32_t>(0, data.GetGoodsCount(GameManager::kEnergyGoodsId)));
  // One energy per game, and the stock in green.
  main_menu::SetText(energyValue, "-1 <color=#55FF34>(" + Common::Utils::MoneyToString(energy) + ")");
  main_menu::SetText(goldText, Common::Utils::MoneyToString(data.GetGold()));
  main_menu::SetText(moneyText, Common::Utils::MoneyToString(data.GetMoney()));
  main_menu::SetText(nameText, kPlayerName);
  int32_t level = data.GetUnlockLevel();
  main_menu::SetText(unlockText, engine::Cat("Lv.", level));
  if (unlockImage) unlockImage->SetFillAmount(float(level) / kUnlockBarLevels);
  main_menu::SetText(versusRivals, Common::TrFormat("{0}名对手", {std::to_string(versusRivalCount)}));
  MarkLastMode();
}

int UIMain::VersusRivalCount() {
  // The play scene's entry holds the count; the menu reads it from the scene's document, not yet loaded.
  int count = VersusMatch::kDefaultRivals;
  if (engine::SceneManager* scenes = engine::SceneManager::Current())
    if (std::optional<std::string> scene = scenes->SceneText(GameManager::kPlayScene))
      if (std::optional<double> set = engine::FindComponentNumber(*scene, "GamePaly", "rivalCount"))
        count = int(*set);
  return std::clamp(count, 1, VersusMatch::kMaxRivals);
}

void UIMain::MarkLastMode() {
  const bool versus = GameManager::ChosenMode() == GameMode::Versus;
  for (engine::Button* button : {startBtn, versusBtn})
    if (engine::Transform* mark = button ? button->transform()->Find("Last") : nullptr)
      mark->gameObject()->SetActive((button == versusBtn) == versus);
}

void UIMain::OnRefreshLanguage() {
  UIBase::OnRefreshLanguage();
  RefreshView();
  if (taskPanel) taskPanel->RefreshTasks();
}

void UIMain::ShowRankButton() {
  if (engine::GameObject* button = rankButton_.get())
    button->SetActive(game::BoardClient::Ins().configured());
}

void UIMain::Dispose() {
  if (game::BoardClient::Exists()) game::BoardClient::Ins().RemoveChangeListener(boardListener_);
  boardListener_ = 0;
  UIBase::Dispose();
}

void UIMain::OnClickStart() {
  if (GameManager::Ins().GamePlay(GameMode::Solo)) GameManager::RememberMode(GameMode::Solo);
}

void UIMain::OnClickVersus() {
  if (GameManager::Ins().GamePlay(GameMode::Versus)) GameManager::RememberMode(GameMode::Versus);
}

void UIMain::OnClickShare() {
  PlatformHelper::Instance()->Share();
}

void UIMain::OnClickAD() {
  PlatformHelper::Instance()->ShowReward();
}

// The store takes no data, so the gold and money buttons open the same store as the store button.
void UIMain::OnClickGold() {
  Common::UIPage::Instance()->Open<UIStore>(std::any(0));
}

void UIMain::OnClickMoney() {
  Common::UIPage::Instance()->Open<UIStore>(std::any(1));
}

void UIMain::OnClickShop() {
  Common::UIPage::Instance()->Open<UIStore>();
}

void UIMain::OnClickSetting() {
  Common::UIPage::Instance()->Open<UISetting>();
}

void UIMain::OnClickPack() {
  Common::UIPage::Instance()->Open<UIGoods>();
}

void UIMain::OnClickRank() {
  // InitView hides the button that leads here but leaves it wired, so showing the button again is
  // enough to make this reachable.
  Common::UIPage::Instance()->Open<UIRank>();
}
