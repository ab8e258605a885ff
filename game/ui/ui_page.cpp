// UIPage: the UI root, page creation and the layer rules.
#include "game/ui/ui_page.h"

#include <vector>

#include "engine/platform/log.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/language_manager.h"
#include "game/ui/ui_setup.h"

namespace Common {

// Static, so the registry is shared by all UIPage objects and outlives each of them; OnDestroy has
// to empty it, or pages would remain whose views belonged to the old root.
std::map<std::type_index, std::unique_ptr<UIBase>>& UIPage::views() {
  static std::map<std::type_index, std::unique_ptr<UIBase>> registry;
  return registry;
}

engine::WeakPtr<UIPage>& UIPage::ins() {
  static engine::WeakPtr<UIPage> instance;
  return instance;
}

size_t UIPage::viewCount() {
  return views().size();
}

UIPage* UIPage::Instance() {
  UIPage* page = ins().get();
  // A root already marked for destruction can still be reached through the weak pointer, so it is
  // passed over and a new one is built.
  if (page && !page->gameObject()->pendingDestroy()) return page;
  RegisterGameUIComponents();  // layouts and copies need every UI component type
  engine::GameObject* root = engine::GameObject::Create("UIRoot");
  page = root->AddComponent<UIPage>();
  // Stored before the root is built, so a nested Instance() call during CreateUIRoot finds this
  // page instead of starting a second root.
  ins() = page;
  page->CreateUIRoot();
  return page;
}

void UIPage::CreateUIRoot() {
  engine::GameObject* root = gameObject();
  root->SetLayer(engine::Layers::UI);
  engine::EnsureRectTransform(root);
  if (!root->GetComponent<engine::Canvas>())
    root->AddComponent<engine::Canvas>()->renderMode = engine::CanvasRenderMode::ScreenSpaceOverlay;
  auto* scaler = root->GetComponent<engine::CanvasScaler>();
  if (!scaler) scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
  if (!root->GetComponent<engine::GraphicRaycaster>()) root->AddComponent<engine::GraphicRaycaster>();

  // LayerRoot uses the LayerType value as a child index, so kLayerNames must follow the order of
  // the enum, and nothing may be inserted among or before these children.
  for (const char* name : kLayerNames) {
    engine::GameObject* layer = engine::GameObject::Create(name, root->scene());
    layer->SetLayer(engine::Layers::UI);
    layer->transform().SetParent(&root->transform(), false);
    engine::EnsureRectTransform(layer);
    setUILayout(layer);
  }

  engine::GameObject* holder = engine::GameObject::Create("[GameUI]", root->scene());
  root->transform().SetParent(&holder->transform(), false);

  bool haveEventSystem = false;
  root->scene()->ForEachObject([&](engine::GameObject* o) {
    // The match is by object name, not by component, and inactive or dying objects do not count.
    if (!o->pendingDestroy() && o->activeInHierarchy() && o->name() == "EventSystem") haveEventSystem = true;
  });
  if (!haveEventSystem) {
    engine::GameObject* es = engine::GameObject::Create("EventSystem", root->scene());
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
    es->transform().SetParent(&holder->transform(), false);
  }
  engine::UISystem::Ins().Layout();
}

engine::GameObject* UIPage::LayerRoot(LayerType layer) const {
  int i = int(layer);
  const engine::Transform& t = gameObject()->transform();
  if (i < 0 || i >= t.childCount()) return nullptr;
  return t.GetChild(i)->gameObject();
}

void UIPage::setUILayout(engine::GameObject* go) {
  if (!go) return;
  engine::RectTransform* rt = engine::EnsureRectTransform(go);
  rt->SetSizeDelta({0, 0});
  rt->SetLocalPosition({0, 0, 0});
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
}

void UIPage::ResetReferenceResolution(engine::Vector2 size) {
  if (auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>()) scaler->referenceResolution = size;
}

UIBase* UIPage::Find(std::type_index type) const {
  auto it = views().find(type);
  return it == views().end() ? nullptr : it->second.get();
}

UIBase* UIPage::CreateView(std::type_index type, std::unique_ptr<UIBase> page) {
  // The order binds: the layer is known from OnPath before anything else of the page runs.
  page->uiPath = page->OnPath();
  page->Load();
  if (!page->view) return nullptr;  // logged by Load; a later open tries again
  page->KeepLayoutLabels();
  page->InitView();
  UIBase* raw = page.get();
  std::shared_ptr<bool> alive = page->languageAlive_;
  page->languageSubscription_ = LanguageManager::Instance().OnChangeLanguage([alive, raw] {
    if (*alive) raw->OnRefreshLanguage();
  });
  raw->OnRefreshLanguage();
  engine::GameObject* layer = LayerRoot(raw->uiLayer);
  if (!layer) {
    engine::Log::Error(
        engine::Cat("UI page ", raw->uiPath, ": no layer ", int(raw->uiLayer), "; placed on Normal"));
    layer = LayerRoot(LayerType::Normal);
  }
  if (engine::GameObject* v = raw->view.get()) {
    if (layer) v->transform().SetParent(&layer->transform(), false);
    v->transform().SetLocalScale({1, 1, 1});
    setUILayout(v);
  }
  views()[type] = std::move(page);
  return raw;
}

UIBase* UIPage::OpenView(std::type_index type, Factory make, const std::any& data) {
  UIBase* p = Find(type);
  if (!p) p = CreateView(type, make());
  if (!p) return nullptr;
  // If the page is already registered, this closes it too and Show then brings it back, so
  // reopening a visible page runs its Close and then its Show.
  HideViewByLayer(p->uiLayer);
  p->Show();
  // An open without data skips SetDate, so a page opened before keeps what it last received.
  if (data.has_value()) p->SetDate(data);
  return p;
}

bool UIPage::Back() {
  // The topmost layer first; the tip box on the Idle layer is no dialog and lets the key through.
  for (LayerType layer : {LayerType::Popup, LayerType::Top, LayerType::Middle, LayerType::Normal}) {
    std::vector<UIBase*> shownPages;
    for (auto& [type, page] : views())
      if (page->uiLayer == layer && page->shown()) shownPages.push_back(page.get());
    for (UIBase* page : shownPages)
      if (page->OnBack()) return true;
  }
  return false;
}

void UIPage::HideViewByLayer(LayerType layerType) {
  // Close is virtual and an override may open another page, which changes views(). Working from a
  // separate list keeps such a page out of this pass.
  std::vector<UIBase*> onLayer;
  for (auto& [type, page] : views())
    if (page->uiLayer == layerType) onLayer.push_back(page.get());
  for (UIBase* p : onLayer)
    p->Close();
}

void UIPage::ClearViews() {
  // Every page is disposed before the first is destroyed, so a Dispose override can still reach
  // the other pages.
  for (auto& [type, page] : views())
    page->Dispose();
  views().clear();
}

void UIPage::OnDestroy() {
  ClearViews();
  // When Instance() has already replaced this dying root, ins() points to the new one and must be
  // left as it is.
  if (ins().get() == this || ins().expired()) ins().reset();
}

}  // namespace Common
