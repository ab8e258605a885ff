#pragma once
// UIPage: the page manager on the "UIRoot" object. It builds the UI root (a screen-space canvas scaled from
// 1080 x 1920, with one stretched container per layer, under "[GameUI]", plus an "EventSystem" if the scene
// has none), makes each page the first time it is opened, keeps one instance per page class, and shows
// pages so that at most one per layer is visible.
//
//   UIPage::Instance()->Open<UIStore>();
//   UIPage::Instance()->Open<UITipBox>(std::string("购买成功！"));
//   UIPage::Instance()->Close<UISetting>();
//
// The root belongs to the scene it was made in. When it goes, every page is disposed and forgotten, and
// the next Instance() builds a fresh root whose pages are made again on demand. Main thread only.
#include <any>
#include <map>
#include <memory>
#include <typeindex>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/ui/ui_base.h"

namespace Common {

class UIPage final : public engine::Component {
  SF_COMPONENT(UIPage)
 public:
  // The manager, building "UIRoot" when there is none or the last one was destroyed.
  static UIPage* Instance();

  template <class T>
  T* Open(const std::any& data = {}) {
    return static_cast<T*>(OpenView(
        typeid(T), []() -> std::unique_ptr<UIBase> { return std::make_unique<T>(); }, data));
  }
  template <class T>
  void Close() {
    if (UIBase* p = Find(typeid(T))) p->Close();
  }
  // The page of class T; made (and registered) when asked to and there is none yet. Null when the page
  // cannot be made (its layout is missing).
  template <class T>
  T* getView(bool iscreate) {
    if (UIBase* p = Find(typeid(T))) return static_cast<T*>(p);
    if (!iscreate) return nullptr;
    return static_cast<T*>(CreateView(typeid(T), std::make_unique<T>()));
  }

  // The player's "back": the shown pages, topmost layer first, are offered it (UIBase::OnBack) until one
  // takes it. False when none did: nothing to close, so the scene decides (pause, leave).
  bool Back();
  // Closes every registered page on the layer, visible or not.
  void HideViewByLayer(LayerType layerType);
  // Disposes every page and empties the registry (their layout copies stay).
  void ClearViews();
  void ResetReferenceResolution(engine::Vector2 size);
  // Stretches an element over its parent.
  static void setUILayout(engine::GameObject* go);
  void CreateUIRoot();

  // The container of a layer, or null before CreateUIRoot.
  engine::GameObject* LayerRoot(LayerType layer) const;
  engine::GameObject* canvasObject() const { return gameObject(); }
  // Registered pages (for tests and tools).
  static size_t viewCount();

 protected:
  void OnDestroy() override;

 private:
  using Factory = std::unique_ptr<UIBase> (*)();
  UIBase* Find(std::type_index type) const;
  UIBase* CreateView(std::type_index type, std::unique_ptr<UIBase> page);
  UIBase* OpenView(std::type_index type, Factory make, const std::any& data);
  static std::map<std::type_index, std::unique_ptr<UIBase>>& views();
  static engine::WeakPtr<UIPage>& ins();
};

}  // namespace Common
