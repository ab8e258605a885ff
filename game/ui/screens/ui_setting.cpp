// The UISetting page: the two settings sliders and the pause while it is shown.
#include "game/ui/screens/ui_setting.h"

#include "engine/app/time.h"
#include "engine/audio/audio_device.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "game/core/game_event.h"
#include "game/core/language_manager.h"
#include "game/data/user_data.h"
#include "game/services/board_client.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"

namespace {
constexpr int32_t kBoardLabelId = 17001;
constexpr int32_t kBoardPlaceholderId = 17002;
constexpr int32_t kBoardRefusedId = 17003;
}  // namespace

std::string UISetting::OnPath() {
  uiLayer = Common::LayerType::Top;
  return kLayoutPath;
}

void UISetting::InitView() {
  engine::GameObject* root = view.get();
  closeBtn = game::FindChildComponent<engine::Button>(root, "BackBtn", "UISetting");
  opera = game::FindChildComponent<engine::Slider>(root, "Panel/opera", "UISetting");
  sound = game::FindChildComponent<engine::Slider>(root, "Panel/sound", "UISetting");
  Common::ButtonExt::OnClickListener(closeBtn.get(), [this] { Close(); });
  if (engine::Slider* s = opera.get()) s->onValueChanged.AddListener([this](float v) { OnChangeOpera(v); });
  if (engine::Slider* s = sound.get()) s->onValueChanged.AddListener([this](float v) { OnChangeSound(v); });

  board = game::FindChildComponent<engine::InputField>(root, "Board/board", "UISetting");
  boardLabel_ = game::FindChildComponent<engine::Text>(root, "Board/BoardLabel", "UISetting");
  boardPlaceholder_ = game::FindChildComponent<engine::Text>(root, "Board/board/Placeholder", "UISetting");
  if (engine::InputField* f = board.get()) {
    f->SetText(BoardClient::Ins().address());
    f->onEndEdit.AddListener([this](const std::string& text) { OnEndEditBoard(text); });
  }

  UserData& data = UserData::Instance();
  // Setting a value calls its handler, which writes the same value back.
  if (engine::Slider* s = opera.get()) s->SetValue(data.GetOpera());
  if (engine::Slider* s = sound.get()) s->SetValue(data.GetSound());
  engine::AudioDevice::Get().SetMasterVolume(data.GetSound());
}

void UISetting::Show() {
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, false);
  UIBase::Show();
  engine::Time::SetTimeScale(0);
  pausing_ = true;
}

void UISetting::Close() {
  UIBase::Close();
  Resume();
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, true);
}

void UISetting::Dispose() {
  Resume();
  UIBase::Dispose();
}

// Only the pause this page made is undone: closing it while hidden (every open of another Top page does)
// leaves alone a pause that belongs to someone else.
void UISetting::Resume() {
  if (!pausing_) return;
  pausing_ = false;
  engine::Time::SetTimeScale(1);
}

void UISetting::OnRefreshLanguage() {
  Common::LanguageManager& language = Common::LanguageManager::Instance();
  if (language.GetLanguage() == Common::LanguageType::CN) return;  // the layout is laid out in Chinese
  if (engine::Text* t = boardLabel_.get()) t->SetText(language.GetTextByID(kBoardLabelId));
  if (engine::Text* t = boardPlaceholder_.get()) t->SetText(language.GetTextByID(kBoardPlaceholderId));
}

void UISetting::OnEndEditBoard(const std::string& address) {
  BoardClient& client = BoardClient::Ins();
  if (!client.SetAddress(address))
    Common::UIPage::Instance()->Open<UITipBox>(
        Common::LanguageManager::Instance().GetTextByID(kBoardRefusedId));
  if (engine::InputField* f = board.get()) f->SetText(client.address());
}

void UISetting::OnChangeOpera(float value) {
  UserData::Instance().SetOpera(value);
}

void UISetting::OnChangeSound(float value) {
  UserData::Instance().SetSound(value);
  engine::AudioDevice::Get().SetMasterVolume(value);
}
