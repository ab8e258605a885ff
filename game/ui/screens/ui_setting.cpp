// The UISetting page: the two settings sliders and the pause while it is shown.
#include "game/ui/screens/ui_setting.h"

#include "engine/app/time.h"
#include "engine/audio/audio_device.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "game/ui/button_ext.h"
#include "engine/ui/image.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_resources_glue.h"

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
  chineseBtn = game::FindChildComponent<engine::Button>(root, "Panel/language/CN", "UISetting");
  englishBtn = game::FindChildComponent<engine::Button>(root, "Panel/language/EN", "UISetting");
  controlsBtn = game::FindChildComponent<engine::Button>(root, "Panel/ControlsBtn", "UISetting");
  if (engine::Button* b = chineseBtn.get())
    Common::ButtonExt::OnClickListener(b, [this] { OnChangeLanguage(Common::LanguageType::CN); });
  if (engine::Button* b = englishBtn.get())
    Common::ButtonExt::OnClickListener(b, [this] { OnChangeLanguage(Common::LanguageType::EN); });
  if (engine::Button* b = controlsBtn.get())
    Common::ButtonExt::OnClickListener(b, [] { Common::UIPage::Instance()->Open<UIControls>(); });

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
  UIBase::OnRefreshLanguage();
  // Each language is named in itself; the one on is the highlighted tab.
  Common::LanguageType on = Common::LanguageManager::Instance().GetLanguage();
  auto mark = [on](const engine::WeakPtr<engine::Button>& button, Common::LanguageType type, const char* name) {
    engine::Button* b = button.get();
    if (!b) return;
    if (auto* image = b->gameObject()->GetComponent<engine::Image>())
      image->SetSprite(Common::LoadUISprite(on == type ? kSelectedTab : kUnselectedTab));
    if (engine::Transform* label = b->gameObject()->transform().Find("Text"))
      if (auto* text = label->gameObject()->GetComponent<engine::Text>()) text->SetText(name);
  };
  mark(chineseBtn, Common::LanguageType::CN, "中文");
  mark(englishBtn, Common::LanguageType::EN, "English");
}

void UISetting::OnChangeLanguage(Common::LanguageType type) {
  if (Common::LanguageManager::Instance().GetLanguage() == type) return;
  Common::LanguageManager::Instance().SetLanguage(type);  // every page, this one too, refreshes
}

void UISetting::OnChangeOpera(float value) {
  UserData::Instance().SetOpera(value);
}

void UISetting::OnChangeSound(float value) {
  UserData::Instance().SetSound(value);
  engine::AudioDevice::Get().SetMasterVolume(value);
}
