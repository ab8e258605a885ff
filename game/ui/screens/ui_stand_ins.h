#pragma once
// The desktop's stand-ins for what a phone's surroundings show: the pages of the stand-in ad network and
// of the stand-in share sheet. Both say plainly what they stand in for.
//
// - UIAdStandIn: a playing ad of DesktopAdNetwork, full screen: what it stands in for (a rewarded or a
//   full-screen video), the seconds left, and a close button that works at any time. Closing a rewarded
//   video before its end earns nothing, as with a real one; once the countdown ends the page says so and
//   closes itself, and the network pays.
// - UIShareStandIn: the text a share would send, with a button to close it.
//
// AdStandInPresenter is the network's presenter that drives UIAdStandIn; the boot installs it, and the
// share sheet, on the desktop build.
//
//   network.SetPresenter(std::make_shared<AdStandInPresenter>());
//   UIPage::Instance()->Open<UIShareStandIn>(std::string("…"));
#include <any>
#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/data/desktop_ad_network.h"
#include "game/ui/ui_base.h"

class UIAdStandIn : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIAdStandIn.prefab";
  // How long the page stays once the video has run to its end, in real seconds.
  static constexpr float kEndLinger = 0.8f;

  // The layout, on the Popup layer.
  std::string OnPath() override;
  void InitView() override;

  // Shows a playing ad; Refresh follows its countdown.
  void Play(const std::shared_ptr<DesktopAdPlayback>& ad);
  void Refresh();
  // The close button: the ad closes (early: no reward).
  void OnClickClose();
  // The back key is the close button.
  bool OnBack() override {
    OnClickClose();
    return true;
  }

  engine::WeakPtr<engine::Text> title;
  engine::WeakPtr<engine::Text> body;
  engine::WeakPtr<engine::Text> countdown;
  engine::WeakPtr<engine::Text> hint;
  engine::WeakPtr<engine::Button> closeBtn;
  std::shared_ptr<DesktopAdPlayback> playing;

 private:
  float finishedAt_ = -1;  // real time at which the countdown ran out; -1 before
};

class AdStandInPresenter final : public AdPresenter {
 public:
  void Open(const std::shared_ptr<DesktopAdPlayback>& ad) override;
  void Tick(const std::shared_ptr<DesktopAdPlayback>& ad) override;
  void Closed(const std::shared_ptr<DesktopAdPlayback>& ad) override;
};

class UIShareStandIn : public Common::UIBase {
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/UIShareStandIn.prefab";

  // The layout, on the Popup layer.
  std::string OnPath() override;
  void InitView() override;
  // The text to share (a std::string).
  void SetDate(const std::any& data) override;

  engine::WeakPtr<engine::Text> note;
  engine::WeakPtr<engine::Text> shared;
  engine::WeakPtr<engine::Button> okBtn;
  engine::WeakPtr<engine::Button> closeBtn;
};
