// The UITipBox page: the message and its 2 s on the game clock.
#include "game/ui/screens/ui_tip_box.h"

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "game/ui/ui_animations.h"
#include "game/ui/ui_page.h"

std::string UITipBox::OnPath() {
  uiLayer = Common::LayerType::Idle;
  return kLayoutPath;
}

void UITipBox::InitView() {
  view->AddComponent<Common::UIBehaviour>()->Setup([this] { OnUpdate(); });
  if (engine::Transform* t = view->transform().Find("Panel/content"))
    message = t->gameObject()->GetComponent<engine::Text>();
  if (!message) engine::Log::Error(engine::Cat("UITipBox: ", kLayoutPath, " has no text at Panel/content"));
}

void UITipBox::SetDate(const std::any& data) {
  showTime = engine::Time::time();
  std::string text;
  if (const auto* s = std::any_cast<std::string>(&data))
    text = *s;
  else if (const auto* c = std::any_cast<const char*>(&data); c && *c)
    text = *c;
  shownText_ = text;
  if (message) message->SetText(std::move(text));
}

void UITipBox::Close() {
  UIBase::Close();
  shownText_.clear();
}

void UITipBox::Dispose() {
  if (!shownText_.empty())
    if (engine::App* app = engine::App::TryCurrent())
      // Posted: the old scene is still being torn down; the next step runs in the new one.
      app->Post(
          [text = std::move(shownText_)] { Common::UIPage::Instance()->Open<UITipBox>(std::any(text)); });
  shownText_.clear();
  UIBase::Dispose();
}

void UITipBox::OnUpdate() {
  if (engine::Time::time() > showTime + kShowSeconds) Close();
}
