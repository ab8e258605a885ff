// The UITipBox page: the message, its 2 s of real time, and a place where it hides no button.
#include "game/ui/screens/ui_tip_box.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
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

float OverlapArea(const engine::Rect& a, const engine::Rect& b) {
  float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
  float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
  return w > 0 && h > 0 ? w * h : 0;
}

// Whether the page lays a visible picture over the whole screen (its dim backdrop): what is below it is
// out of the player's reach and mostly out of sight.
bool ShadesTheScreen(engine::GameObject* page, const engine::Rect& screen) {
  engine::Transform& root = page->transform();
  for (int i = -1; i < root.childCount(); ++i) {
    engine::GameObject* o = i < 0 ? page : root.GetChild(i)->gameObject();
    if (!o->activeInHierarchy()) continue;
    auto* graphic = o->GetComponent<engine::Graphic>();
    auto* rect = o->GetComponent<engine::RectTransform>();
    if (!graphic || !rect || !graphic->isActiveAndEnabled() || graphic->color().a < 0.3f) continue;
    engine::Rect r = rect->pixelRect();
    if (r.width * r.height >= 0.95f * screen.width * screen.height) return true;
  }
  return false;
}

// The pages a player sees now, bottom first: every shown page from the topmost one that shades the screen
// up (the tip's own layer is not among them).
std::vector<engine::GameObject*> SeenPages(Common::UIPage& pages) {
  std::vector<engine::GameObject*> shown;
  engine::Rect screen;
  for (Common::LayerType layer : {Common::LayerType::Normal, Common::LayerType::Middle,
                                  Common::LayerType::Top, Common::LayerType::Popup}) {
    engine::GameObject* root = pages.LayerRoot(layer);
    if (!root || !root->activeInHierarchy()) continue;
    if (auto* rect = root->GetComponent<engine::RectTransform>()) screen = rect->pixelRect();
    for (int i = 0; i < root->transform().childCount(); ++i)
      if (engine::GameObject* page = root->transform().GetChild(i)->gameObject(); page->activeInHierarchy())
        shown.push_back(page);
  }
  size_t from = 0;
  for (size_t i = 0; i < shown.size(); ++i)
    if (ShadesTheScreen(shown[i], screen)) from = i;
  return {shown.begin() + ptrdiff_t(from), shown.end()};
}

UITipBox::Obstacles Gather(const std::vector<engine::GameObject*>& seen) {
  UITipBox::Obstacles found;
  for (engine::GameObject* page : seen) {
    for (engine::Selectable* s : page->GetComponentsInChildren<engine::Selectable>(false)) {
      auto* rect = s->gameObject()->GetComponent<engine::RectTransform>();
      if (rect && s->isActiveAndEnabled() && s->IsInteractable()) found.buttons.push_back(rect->pixelRect());
    }
    for (engine::Text* t : page->GetComponentsInChildren<engine::Text>(false)) {
      auto* rect = t->gameObject()->GetComponent<engine::RectTransform>();
      if (rect && t->isActiveAndEnabled() && !t->text().empty() && t->color().a > 0)
        found.texts.push_back(rect->pixelRect());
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
  // A page opened or closed under the box since it was placed: it looks for its place again.
  Common::UIPage* pages = Common::UIPage::Instance();
  if (pages && !SamePages(SeenPages(*pages))) Place();
}

bool UITipBox::SamePages(const std::vector<engine::GameObject*>& seen) const {
  if (seen.size() != placedOver_.size()) return false;
  for (size_t i = 0; i < seen.size(); ++i)
    if (placedOver_[i].get() != seen[i]) return false;
  return true;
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

  std::vector<engine::GameObject*> seen = SeenPages(*pages);
  placedOver_.assign(seen.begin(), seen.end());
  Obstacles obstacles = Gather(seen);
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
    float cost = HiddenBy(box, obstacles) + std::fabs(y - laidOutY_) * pixelsPerUnit;
    if (bestCost < 0 || cost < bestCost) bestCost = cost, bestY = y;
  }
  panel->SetAnchoredPosition({panel->anchoredPosition().x, bestY});
}
