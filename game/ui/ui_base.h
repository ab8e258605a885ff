#pragma once
// UIBase: one page of the game. A page owns one copy of its layout (`view`), looks up its children in
// InitView, and registers its bus listeners through EventListen so Dispose can remove them all.
//
// Pages are made by UIPage (ui_page.h), never directly: OnPath, Load, InitView, OnRefreshLanguage, then
// the view is placed on its layer. Closing only hides the view; the next open shows the same page again.
#include <any>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "game/core/game_event.h"
#include "game/ui/layer_type.h"

namespace Common {

class UIPage;

class UIBase : public ListenerOwner {
 public:
  UIBase() = default;
  ~UIBase() override;
  UIBase(const UIBase&) = delete;
  UIBase& operator=(const UIBase&) = delete;

  LayerType uiLayer = LayerType::Normal;
  // The root of this page's copy of its layout; null if the layout failed to load.
  engine::WeakPtr<engine::GameObject> view;

  // The layout's resource name; a page whose layer is not Normal sets uiLayer here too.
  virtual std::string OnPath() { return ""; }
  // Loads the layout named uiPath and makes this page's copy of it.
  virtual void Load();
  // Looks up children and wires buttons.
  virtual void InitView() {}
  // Called once after InitView and again on every language change.
  virtual void OnRefreshLanguage() {}
  // Receives the data of an open with data, after the page is visible.
  virtual void SetDate(const std::any& data) { (void)data; }
  virtual void Show();
  virtual void Close();
  // Removes the page's bus registrations.
  virtual void Dispose() { RemoveEvents(); }

  // Registers `callback` for the event and records it; a second one for the same id replaces the first.
  void EventListen(GameEventID EventType, std::function<void(const IEventData&)> callback);
  void RemoveEvents();
  // A new copy of the UI template at `path`, or null (logged: "请检查路径 path:" + path).
  engine::GameObject* GetRes(const std::string& path);

  const std::string& path() const { return uiPath; }

 protected:
  std::string uiPath;

 private:
  friend class UIPage;
  std::map<GameEventID, EventCallback> events;
  int languageSubscription_ = 0;
  std::shared_ptr<bool> languageAlive_ = std::make_shared<bool>(true);
};

}  // namespace Common
