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
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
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
  // Called once after InitView and again on every language change. The base shows the layout's own labels
  // in the current language (those still showing the text they were laid out with); a page that sets texts
  // itself sets them again here, after the base.
  virtual void OnRefreshLanguage();
  // Receives the data of an open with data, after the page is visible.
  virtual void SetDate(const std::any& data) { (void)data; }
  virtual void Show();
  virtual void Close();
  // Removes the page's bus registrations.
  virtual void Dispose() { RemoveEvents(); }
  // The player's "back" (Escape, a phone's back key) while this page is the topmost one shown: true when
  // the page took it. A page of the Top or Popup layer closes; the others let it pass.
  virtual bool OnBack();
  // Whether the page is on screen.
  bool shown() const;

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
  // The layout's own labels, with the text each was laid out with (see OnRefreshLanguage).
  struct LayoutLabel {
    engine::WeakPtr<engine::Text> text;
    std::string source, shownAs;
  };
  void KeepLayoutLabels();
  std::vector<LayoutLabel> layoutLabels_;
  std::map<GameEventID, EventCallback> events;
  int languageSubscription_ = 0;
  std::shared_ptr<bool> languageAlive_ = std::make_shared<bool>(true);
};

}  // namespace Common
