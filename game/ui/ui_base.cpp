// UIBase: layout loading, showing and hiding, bus registrations.
#include "game/ui/ui_base.h"

#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "game/core/language_manager.h"
#include "game/ui/ui_assets.h"

namespace Common {

UIBase::~UIBase() {
  // The language registration outlives Dispose (pages keep it while they exist) but not the page itself.
  *languageAlive_ = false;
  if (languageSubscription_) LanguageManager::Instance().RemoveChangeLanguage(languageSubscription_);
}

// Failure is reported through `view`, which stays null; CreateView checks it and drops the page.
void UIBase::Load() {
  auto layout = UIAssets::Ins().LoadLayout(uiPath);
  if (!layout) {
    engine::Log::Error("请检查路径 uiPath:" + uiPath);
    return;
  }
  view = engine::Instantiate(*layout);
}

void UIBase::KeepLayoutLabels() {
  layoutLabels_.clear();
  engine::GameObject* root = view.get();
  if (!root) return;
  std::vector<engine::Transform*> stack{&root->transform()};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    if (auto* text = t->gameObject()->GetComponent<engine::Text>(); text && HasChinese(text->text()))
      layoutLabels_.push_back({text, text->text(), text->text()});
    for (int i = t->childCount(); i-- > 0;)
      stack.push_back(t->GetChild(i));
  }
}

void UIBase::OnRefreshLanguage() {
  for (LayoutLabel& label : layoutLabels_) {
    engine::Text* text = label.text.get();
    // A label the page has set to something of its own is the page's to translate.
    if (!text || (text->text() != label.source && text->text() != label.shownAs)) continue;
    label.shownAs = Tr(label.source);
    text->SetText(label.shownAs);
  }
}

bool UIBase::OnBack() {
  if (uiLayer != LayerType::Top && uiLayer != LayerType::Popup) return false;
  Close();
  return true;
}

bool UIBase::shown() const {
  engine::GameObject* v = view.get();
  return v && v->activeSelf();
}

void UIBase::Show() {
  if (engine::GameObject* v = view.get()) v->SetActive(true);
}

void UIBase::Close() {
  if (engine::GameObject* v = view.get()) v->SetActive(false);
}

void UIBase::EventListen(GameEventID EventType, std::function<void(const IEventData&)> callback) {
  EventCallback cb(this, std::move(callback));
  // Checked before the old listener is removed, so an invalid callback leaves the earlier
  // registration in place.
  if (!cb.valid()) return;
  if (auto it = events.find(EventType); it != events.end()) GameEvent::RemoveListener(EventType, it->second);
  GameEvent::AddListener(EventType, cb);
  // Keeps the same EventCallback that was given to the bus, since RemoveListener is later called
  // with it, here on replacement and in RemoveEvents.
  events[EventType] = cb;
}

void UIBase::RemoveEvents() {
  for (auto& [id, cb] : events)
    GameEvent::RemoveListener(id, cb);
}

engine::GameObject* UIBase::GetRes(const std::string& path) {
  auto layout = UIAssets::Ins().LoadLayout(path);
  if (!layout) {
    engine::Log::Error("请检查路径 path:" + path);
    return nullptr;
  }
  return engine::Instantiate(*layout);
}

}  // namespace Common
