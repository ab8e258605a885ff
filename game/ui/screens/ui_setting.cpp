// The UISetting page: its rows of settings and the pause while it is shown.
#include "game/ui/screens/ui_setting.h"

#include "engine/audio/audio_device.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "game/core/clock_hold.h"
#include "game/core/game_event.h"
#include "game/core/language_manager.h"
#include "game/data/user_data.h"
#include "game/services/board_client.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/screens/row_stack.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_resources_glue.h"

namespace {
constexpr int32_t kBoardRefusedId = 17003;
}  // namespace

std::string UISetting::OnPath() {
  uiLayer = Common::LayerType::Top;
  return kLayoutPath;
}

void UISetting::InitView() {
  engine::GameObject* root = view.get();
  closeBtn = game::FindChildComponent<engine::Button>(root, "BackBtn", "UISetting");
  opera = game::FindChildComponent<engine::Slider>(root, "Panel/OperaRow/opera", "UISetting");
  sound = game::FindChildComponent<engine::Slider>(root, "Panel/SoundRow/sound", "UISetting");
  hand = game::FindChildComponent<engine::Toggle>(root, "Panel/HandRow/hand", "UISetting");
  Common::ButtonExt::OnClickListener(closeBtn.get(), [this] { Close(); });
  if (engine::Slider* s = opera.get()) s->onValueChanged.AddListener([this](float v) { OnChangeOpera(v); });
  if (engine::Slider* s = sound.get()) s->onValueChanged.AddListener([this](float v) { OnChangeSound(v); });
  if (engine::Toggle* t = hand.get()) t->onValueChanged.AddListener([this](bool on) { OnChangeHand(on); });
  chineseBtn = game::FindChildComponent<engine::Button>(root, "Panel/LanguageRow/CN", "UISetting");
  englishBtn = game::FindChildComponent<engine::Button>(root, "Panel/LanguageRow/EN", "UISetting");
  controlsBtn = game::FindChildComponent<engine::Button>(root, "Panel/ControlsRow/controls", "UISetting");
  if (engine::Button* b = chineseBtn.get())
    Common::ButtonExt::OnClickListener(b, [this] { OnChangeLanguage(Common::LanguageType::CN); });
  if (engine::Button* b = englishBtn.get())
    Common::ButtonExt::OnClickListener(b, [this] { OnChangeLanguage(Common::LanguageType::EN); });
  if (engine::Button* b = controlsBtn.get())
    Common::ButtonExt::OnClickListener(b, [] { Common::UIPage::Instance()->Open<UIControls>(); });

  board = game::FindChildComponent<engine::InputField>(root, "Panel/BoardRow/board", "UISetting");
  if (engine::InputField* f = board.get()) {
    f->SetText(game::BoardClient::Ins().address());
    f->onEndEdit.AddListener([this](const std::string& text) { OnEndEditBoard(text); });
  }

  UserData& data = UserData::Instance();
  // Setting a value calls its handler, which writes the same value back.
  if (engine::Slider* s = opera.get()) s->SetValue(data.GetOpera());
  if (engine::Slider* s = sound.get()) s->SetValue(data.GetSound());
  if (engine::Toggle* t = hand.get()) t->SetIsOn(data.GetLeftHanded());
  engine::AudioDevice::Ins().SetMasterVolume(data.GetSound());

  if (engine::Transform* panel = root->transform().Find("Panel"))
    if (auto* rows = panel->gameObject()->GetComponent<game::RowStack>()) rows->Arrange();
}

void UISetting::Show() {
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, false);
  UIBase::Show();
  Common::ClockHold::Take(this);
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

// Only the hold this page took is let go: the clock runs again only if nobody else (a paused game, quick
// buy) still holds it.
void UISetting::Resume() {
  if (!pausing_) return;
  pausing_ = false;
  Common::ClockHold::Release(this);
}

void UISetting::OnRefreshLanguage() {
  UIBase::OnRefreshLanguage();
  // Each language is named in itself; the one on is the highlighted tab.
  Common::LanguageType on = Common::LanguageManager::Instance().GetLanguage();
  auto mark = [on](const engine::WeakPtr<engine::Button>& button, Common::LanguageType type,
                   const char* name) {
    engine::Button* b = button.get();
    if (!b) return;
    if (auto* image = b->gameObject()->GetComponent<engine::Image>())
      image->SetSprite(Common::LoadUISprite(on == type ? kSelectedTab : kUnselectedTab));
    engine::Transform* label = b->gameObject()->transform().Find("Text");
    auto* text = label ? label->gameObject()->GetComponent<engine::Text>() : nullptr;
    if (!text) return;
    text->SetText(name);
    // White with an ink outline on the orange tab, ink on the pale one: readable either way.
    text->SetColor(on == type ? engine::Color::white() : kInk);
    text->outlineSize = on == type ? 3.0f : 0.0f;
  };
  mark(chineseBtn, Common::LanguageType::CN, "中文");
  mark(englishBtn, Common::LanguageType::EN, "English");
}

void UISetting::OnChangeLanguage(Common::LanguageType type) {
  if (Common::LanguageManager::Instance().GetLanguage() == type) return;
  Common::LanguageManager::Instance().SetLanguage(type);  // every page, this one too, refreshes
}

void UISetting::OnEndEditBoard(const std::string& address) {
  game::BoardClient& client = game::BoardClient::Ins();
  if (!client.SetAddress(address))
    Common::UIPage::Instance()->Open<UITipBox>(
        Common::LanguageManager::Instance().GetTextByID(kBoardRefusedId));
  if (engine::InputField* f = board.get()) f->SetText(client.address());
}

void UISetting::OnChangeOpera(float value) {
  UserData::Instance().SetOpera(value);
}

void UISetting::OnChangeHand(bool leftHanded) {
  UserData::Instance().SetLeftHanded(leftHanded);
}

void UISetting::OnChangeSound(float value) {
  UserData::Instance().SetSound(value);
  engine::AudioDevice::Ins().SetMasterVolume(value);
}
