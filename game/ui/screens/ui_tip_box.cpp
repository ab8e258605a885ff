// The UITipBox page: the message, its 2 s of real time, and a place where it hides no button.
#include "game/ui/screens/ui_tip_box.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/ui/ui_animations.h"
#include "game/ui/ui_page.h"

namespace {

// Hiding a button is never worth it while any other place is free; hiding a text only a little.
constexpr float kButtonWeight = 1000;
constexpr float kTextWeight = 1;
// Canvas units between the places tried, and kept free at the screen's edges.
constexpr float kStep = 24;
constexpr float kEdge = 24;

bool Within(const engine::GameObject* object, const engine::GameObject* ancestor) {
  for (const engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

float OverlapArea(const engine::Rect& a, const engine::Rect& b) {
  float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
  float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
  return w > 0 && h > 0 ? w * h : 0;
}

// Where a UI element is drawn among the pages: its layer, then its page's place in the layer; -1, -1 when it
// is on none.
std::pair<int, int> DrawOrder(const engine::GameObject* object, Common::UIPage& pages) {
  for (const engine::Transform* t = object ? &object->transform() : nullptr; t && t->parent();
       t = t->parent())
    for (int layer = 0; layer <= int(Common::LayerType::Idle); ++layer)
      if (t->parent()->gameObject() == pages.LayerRoot(Common::LayerType(layer)))
        return {layer, t->GetSiblingIndex()};
  return {-1, -1};
}

UITipBox::Obstacles Gather(Common::UIPage& pages) {
  UITipBox::Obstacles found;
  engine::EventSystem* events = engine::EventSystem::current();
  auto topmost = [&](engine::Vector2 at) -> const engine::GameObject* {
    if (!events) return nullptr;
    std::vector<engine::RaycastResult> hits = events->RaycastAll(at);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
  };
  for (Common::LayerType layer : {Common::LayerType::Normal, Common::LayerType::Middle,
                                  Common::LayerType::Top, Common::LayerType::Popup}) {
    engine::GameObject* root = pages.LayerRoot(layer);
    if (!root || !root->activeInHierarchy()) continue;
    // A button counts when a tap on its centre would reach it: one under another page's shade does not.
    for (engine::Selectable* s : root->GetComponentsInChildren<engine::Selectable>(false)) {
      auto* rect = s->gameObject()->GetComponent<engine::RectTransform>();
      if (!rect || !s->isActiveAndEnabled() || !s->IsInteractable()) continue;
      engine::Rect r = rect->pixelRect();
      if (events && !Within(topmost(r.center()), s->gameObject())) continue;
      found.buttons.push_back(r);
    }
    // A text counts unless a page drawn over its own covers its centre.
    for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(false)) {
      auto* rect = t->gameObject()->GetComponent<engine::RectTransform>();
      if (!rect || !t->isActiveAndEnabled() || t->text().empty() || t->color().a <= 0) continue;
      engine::Rect r = rect->pixelRect();
      if (const engine::GameObject* over = topmost(r.center()))
        if (DrawOrder(over, pages) > DrawOrder(t->gameObject(), pages)) continue;
      found.texts.push_back(r);
    }
  }
  return found;
}

engine::RectTransform* PanelOf(const engine::WeakPtr<engine::GameObject>& view) {
  engine::Transform* t = view ? view->transform().Find("Panel") : nullptr;
  return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

std::string UITipBox::OnPath() {
  uiLayer = Common::LayerType::Idle;
  return kLayoutPath;
}

void UITipBox::InitView() {
  view->AddComponent<Common::UIBehaviour>()->Setup([this] { OnUpdate(); });
  if (engine::Transform* t = view->transform().Find("Panel/content"))
    message = t->gameObject()->GetComponent<engine::Text>();
  if (!message) engine::Log::Error(engine::Cat("UITipBox: ", kLayoutPath, " has no text at Panel/content"));
  if (engine::RectTransform* panel = PanelOf(view)) {
    laidOutY_ = panel->anchoredPosition().y;
    laidOutHeight_ = panel->sizeDelta().y;
  }
}

void UITipBox::SetDate(const std::any& data) {
  showTime = engine::Time::unscaledTime();
  std::string text;
  if (const auto* s = std::any_cast<std::string>(&data))
    text = *s;
  else if (const auto* c = std::any_cast<const char*>(&data); c && *c)
    text = *c;
  shownText_ = text;
  if (message) message->SetText(std::move(text));
  Place();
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
  if (engine::Time::unscaledTime() > showTime + kShowSeconds) {
    Close();
    return;
  }
  // A page opened under the box since it was placed may have put a button (or a text) where it is.
  engine::RectTransform* panel = PanelOf(view);
  Common::UIPage* pages = Common::UIPage::Instance();
  if (!panel || !pages) return;
  engine::UISystem::Ins().Layout();
  if (HiddenBy(panel->pixelRect(), Gather(*pages)) > placedCost_ + 1) Place();
}

float UITipBox::HiddenBy(const engine::Rect& box, const Obstacles& obstacles) {
  float cost = 0;
  for (const engine::Rect& r : obstacles.buttons)
    cost += kButtonWeight * OverlapArea(box, r);
  for (const engine::Rect& r : obstacles.texts)
    cost += kTextWeight * OverlapArea(box, r);
  return cost;
}

void UITipBox::Place() {
  engine::RectTransform* panel = PanelOf(view);
  engine::RectTransform* layer = panel ? panel->parentRect() : nullptr;
  Common::UIPage* pages = Common::UIPage::Instance();
  if (!panel || !layer || !pages) return;
  engine::UISystem::Ins().Layout();

  // Tall enough for the message as it wraps, never smaller than laid out.
  float height = laidOutHeight_;
  if (message)
    if (auto* text = message->gameObject()->GetComponent<engine::RectTransform>()) {
      float margins = panel->sizeDelta().y - text->rect().height;
      height = std::max(laidOutHeight_, message->preferredHeight() + margins);
    }
  panel->SetSizeDelta({panel->sizeDelta().x, height});
  panel->SetAnchoredPosition({panel->anchoredPosition().x, laidOutY_});
  engine::UISystem::Ins().Layout();

  Obstacles obstacles = Gather(*pages);
  engine::Rect at = panel->pixelRect();
  float pixelsPerUnit = panel->rect().height > 0 ? at.height / panel->rect().height : 1;
  float reach = std::max(0.0f, layer->rect().height / 2 - height / 2 - kEdge);
  float bestY = laidOutY_, bestCost = -1;
  // The laid-out place first, then outwards from it, one step up and one down at a time.
  int tries = int(2 * (reach + std::fabs(laidOutY_)) / kStep) + 2;
  for (int k = 0; k <= tries; ++k) {
    float offset = float((k + 1) / 2) * kStep * (k % 2 ? 1.0f : -1.0f);
    float y = std::clamp(laidOutY_ + offset, -reach, reach);
    engine::Rect box = at;
    box.y += (y - laidOutY_) * pixelsPerUnit;
    float hidden = HiddenBy(box, obstacles);
    float cost = hidden + std::fabs(y - laidOutY_) * pixelsPerUnit;
    if (bestCost < 0 || cost < bestCost) bestCost = cost, bestY = y, placedCost_ = hidden;
  }
  panel->SetAnchoredPosition({panel->anchoredPosition().x, bestY});
}
