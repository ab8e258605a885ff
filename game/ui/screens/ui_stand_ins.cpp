// The stand-in pages of the desktop: a playing ad and a share.
#include "game/ui/screens/ui_stand_ins.h"

#include <cmath>

#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "game/core/language_manager.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_animations.h"
#include "game/ui/ui_page.h"

namespace {

constexpr const char* kAdPage = "UIAdStandIn";
constexpr const char* kSharePage = "UIShareStandIn";

void SetLabel(const engine::WeakPtr<engine::Text>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

}  // namespace

// ---- UIAdStandIn -----------------------------------------------------------------------------------------

std::string UIAdStandIn::OnPath() {
  uiLayer = Common::LayerType::Popup;
  return kLayoutPath;
}

void UIAdStandIn::InitView() {
  engine::GameObject* root = view.get();
  title = game::FindChildComponent<engine::Text>(root, "Panel/Title/Text", kAdPage);
  body = game::FindChildComponent<engine::Text>(root, "Panel/Body", kAdPage);
  countdown = game::FindChildComponent<engine::Text>(root, "Panel/Countdown", kAdPage);
  hint = game::FindChildComponent<engine::Text>(root, "Panel/Hint", kAdPage);
  closeBtn = game::FindChildComponent<engine::Button>(root, "BackBtn", kAdPage);
  if (closeBtn) Common::ButtonExt::OnClickListener(closeBtn.get(), [this] { OnClickClose(); });
  if (engine::Transform* caption = root->transform().Find("Panel/Screen/Caption"))
    if (auto* text = caption->gameObject()->GetComponent<engine::Text>())
      text->SetText(Common::Tr("广告替身"));
}

void UIAdStandIn::Play(const std::shared_ptr<DesktopAdPlayback>& ad) {
  playing = ad;
  finishedAt_ = -1;
  bool rewarded = ad && ad->kind() == AdKind::RewardedVideo;
  SetLabel(title, Common::Tr(rewarded ? "激励视频" : "全屏视频"));
  SetLabel(
      body,
      Common::Tr(rewarded
                     ? "桌面版没有广告网络：这一页代替手机上播放的激励视频。看完即得奖励，提前关闭没有奖励。"
                     : "桌面版没有广告网络：这一页代替手机上播放的全屏视频。"));
  Refresh();
}

void UIAdStandIn::Refresh() {
  if (!playing) return;
  if (!playing->finished()) {
    SetLabel(countdown, std::to_string(int(std::ceil(playing->secondsLeft()))));
    SetLabel(hint, Common::Tr(playing->kind() == AdKind::RewardedVideo ? "倒计时结束即获得奖励"
                                                                       : "倒计时结束即关闭"));
    return;
  }
  // The end: said for a moment, then the page goes and the network hears the close.
  float now = engine::Time::unscaledTime();
  if (finishedAt_ < 0) {
    finishedAt_ = now;
    SetLabel(countdown, "0");
    SetLabel(hint, Common::Tr(playing->kind() == AdKind::RewardedVideo ? "看完了，奖励马上到" : "播放完毕"));
  }
  if (now >= finishedAt_ + kEndLinger) playing->Close();
}

void UIAdStandIn::OnClickClose() {
  if (!playing) {
    Close();
    return;
  }
  std::shared_ptr<DesktopAdPlayback> ad = playing;
  bool early = !ad->finished() && ad->kind() == AdKind::RewardedVideo;
  ad->Close();
  if (early) Common::UIPage::Instance()->Open<UITipBox>(Common::Tr("视频没有看完，没有奖励"));
}

// ---- AdStandInPresenter ----------------------------------------------------------------------------------

void AdStandInPresenter::Open(const std::shared_ptr<DesktopAdPlayback>& ad) {
  engine::Log::Info(engine::Cat("ad stand-in: showing the page of slot ", ad->slotId()));
  if (UIAdStandIn* page = Common::UIPage::Instance()->Open<UIAdStandIn>()) {
    page->Play(ad);
  } else {
    ad->Close();  // nothing to show it on: as if the player had closed it at once
  }
}

void AdStandInPresenter::Tick(const std::shared_ptr<DesktopAdPlayback>& ad) {
  UIAdStandIn* page = Common::UIPage::Instance()->getView<UIAdStandIn>(false);
  if (!page || page->playing != ad || !page->view || !page->view->activeSelf()) {
    // The page went with its scene: the ad closes rather than play on unseen.
    ad->Close();
    return;
  }
  page->Refresh();
}

void AdStandInPresenter::Closed(const std::shared_ptr<DesktopAdPlayback>& ad) {
  UIAdStandIn* page = Common::UIPage::Instance()->getView<UIAdStandIn>(false);
  if (page && page->playing == ad) {
    page->playing.reset();
    page->Close();
  }
}

// ---- UIShareStandIn --------------------------------------------------------------------------------------

std::string UIShareStandIn::OnPath() {
  uiLayer = Common::LayerType::Popup;
  return kLayoutPath;
}

void UIShareStandIn::InitView() {
  engine::GameObject* root = view.get();
  note = game::FindChildComponent<engine::Text>(root, "Panel/Note", kSharePage);
  shared = game::FindChildComponent<engine::Text>(root, "Panel/Quote/Text", kSharePage);
  okBtn = game::FindChildComponent<engine::Button>(root, "Panel/OkBtn", kSharePage);
  closeBtn = game::FindChildComponent<engine::Button>(root, "BackBtn", kSharePage);
  if (okBtn) Common::ButtonExt::OnClickListener(okBtn.get(), [this] { Close(); });
  if (closeBtn) Common::ButtonExt::OnClickListener(closeBtn.get(), [this] { Close(); });
  SetLabel(note, Common::Tr("分享替身：手机上会打开系统的分享，发出下面这段话。"));
}

void UIShareStandIn::SetDate(const std::any& data) {
  const auto* text = std::any_cast<std::string>(&data);
  SetLabel(shared, text ? *text : std::string());
}
