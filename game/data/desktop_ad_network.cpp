// The desktop stand-in for the advertising network: delayed loads, a countdown page and main-thread
// listener calls.
#include "game/data/desktop_ad_network.h"

#include <functional>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/platform/log.h"

// Simulates ad loading and playback: a load waits out a delay, the ad it brings shows as a
// counted-down page, and listeners hear of each step through posted calls. The network, its
// loaders and its ads share one State, so loaders and ads can outlive the network and still read
// the current settings. A load fixes its outcome and due time when requested; Show fixes the
// countdown and the presenter. The page's Close leads back to the ad's OnClose, which decides the
// reward. Init has to come before Start and before a load for either to succeed.
struct DesktopAdNetwork::State {
  std::shared_ptr<AdPresenter> presenter;
  AdConfig config;
  bool initialised = false;
  bool failLoads = false;
  float loadDelay = 0.5f;
  float countdown = 5.0f;
  int starts = 0;
  int rewardLoads = 0;
  int fullScreenLoads = 0;
};

namespace {

// Hands a listener call to the main thread's next asynchronous step.
void Deliver(std::function<void()> call) {
  if (engine::App* app = engine::App::TryCurrent()) {
    app->Post(std::move(call));
  } else {
    engine::Log::Error("desktop ad network: no app to deliver a listener call on; dropped");
  }
}

// Runs `step` once per frame, at the asynchronous step, until it returns true.
void EveryFrame(std::function<bool()> step) {
  if (engine::App* app = engine::App::TryCurrent()) {
    app->StartRoutine(std::move(step));
  } else {
    engine::Log::Error("desktop ad network: no app to run on; the request is dropped");
  }
}

}  // namespace

// ---- Ads -----------------------------------------------------------------------------------------------

class DesktopVideoAd final : public VideoAd, public std::enable_shared_from_this<DesktopVideoAd> {
 public:
  DesktopVideoAd(AdKind kind, std::string slotId, std::shared_ptr<DesktopAdNetwork::State> state)
      : kind_(kind), slotId_(std::move(slotId)), state_(std::move(state)) {}

  AdKind kind() const override { return kind_; }

  // The thread flag is ignored because Notify posts every call to the app anyway. Calls already
  // posted keep the listener they were made for.
  void SetInteractionListener(std::shared_ptr<AdInteractionListener> listener, bool) override {
    listener_ = std::move(listener);
  }

  void Show() override {
    if (disposed_ || playback_) {
      engine::Log::Warning(engine::Cat("desktop ad network: ad of slot ", slotId_,
                                       disposed_ ? " was released" : " was shown already", "; not shown"));
      return;
    }
    // The ad owns the playback and the playback points back weakly, so the two don't keep each
    // other alive. It is set before Open, so a presenter may already close the page from there.
    playback_ = std::shared_ptr<DesktopAdPlayback>(
        new DesktopAdPlayback(kind_, slotId_, state_->countdown, weak_from_this()));
    presenter_ = state_->presenter;  // the page stays with the presenter that opened it
    Notify([](AdInteractionListener& l) { l.OnAdShow(); });
    presenter_->Open(playback_);
    // The routine holds the ad weakly: once its owners let go of it, the next step ends the
    // routine.
    std::weak_ptr<DesktopVideoAd> self = weak_from_this();
    EveryFrame([self] {
      auto ad = self.lock();
      if (!ad || ad->playback_->closed()) return true;
      DesktopAdPlayback& page = *ad->playback_;
      if (!page.finished()) {
        // With 0.05 s left and a frame of 0.1 s this gives -0.05, which is set to 0 below. The
        // next frame finds the page finished and skips the block, so OnVideoComplete is sent once.
        page.secondsLeft_ -= engine::Time::unscaledDeltaTime();
        if (page.finished()) {
          page.secondsLeft_ = 0;
          ad->Notify([](AdInteractionListener& l) { l.OnVideoComplete(); });
        }
      }
      std::shared_ptr<DesktopAdPlayback> keep = ad->playback_;
      std::shared_ptr<AdPresenter> presenter = ad->presenter_;
      presenter->Tick(keep);
      // Tick may have closed the page, so the flag is read after it and the routine can end in
      // this same frame.
      return keep->closed();
    });
  }

  // Only bars a later Show; a page that is already open keeps counting and can still be closed.
  void Dispose() override { disposed_ = true; }

  // The page's close button.
  void OnClose() {
    DesktopAdPlayback& page = *playback_;
    // Closed with 2 s left, a rewarded ad sends OnSkippedVideo, OnRewardArrived(false, 0, "closed
    // early") and OnAdClose. Closed at 0 it sends OnRewardArrived(true, 0, "finished") and
    // OnAdClose. A full-screen ad leaves out the reward call.
    bool valid = page.finished();
    std::shared_ptr<AdPresenter> presenter = presenter_;
    presenter->Closed(playback_);
    if (!valid) Notify([](AdInteractionListener& l) { l.OnSkippedVideo(); });
    if (kind_ == AdKind::RewardedVideo)
      Notify([valid](AdInteractionListener& l) {
        l.OnRewardArrived(valid, 0, valid ? "finished" : "closed early");
      });
    Notify([](AdInteractionListener& l) { l.OnAdClose(); });
  }

 private:
  template <class F>
  void Notify(F call) {
    if (!listener_) return;
    // The posted call shares ownership of the listener, so it still arrives if the ad is released
    // in the meantime.
    Deliver([listener = listener_, call] { call(*listener); });
  }

  AdKind kind_;
  std::string slotId_;
  std::shared_ptr<DesktopAdNetwork::State> state_;
  std::shared_ptr<AdInteractionListener> listener_;
  std::shared_ptr<DesktopAdPlayback> playback_;
  std::shared_ptr<AdPresenter> presenter_;
  bool disposed_ = false;
};

void DesktopAdPlayback::Close() {
  if (closed_) return;
  // Set before OnClose runs, so a presenter that calls Close again from Closed returns at once and
  // the listeners are not told twice.
  closed_ = true;
  if (auto ad = ad_.lock()) ad->OnClose();
}

// ---- Presenter -----------------------------------------------------------------------------------------

void HeadlessAdPresenter::Open(const std::shared_ptr<DesktopAdPlayback>& ad) {
  current_ = ad;
  ++openCount_;
}

void HeadlessAdPresenter::Tick(const std::shared_ptr<DesktopAdPlayback>& ad) {
  if (closeWhenFinished && ad->finished()) ad->Close();
}

void HeadlessAdPresenter::Closed(const std::shared_ptr<DesktopAdPlayback>& ad) {
  // The comparison keeps the close of an earlier page from clearing a newer one.
  if (current_ == ad) current_.reset();
}

// ---- Loader --------------------------------------------------------------------------------------------

namespace {

class DesktopAdLoader final : public AdLoader {
 public:
  explicit DesktopAdLoader(std::shared_ptr<DesktopAdNetwork::State> state) : state_(std::move(state)) {}

  void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<AdLoadListener> listener, bool) override {
    ++state_->rewardLoads;
    Load(AdKind::RewardedVideo, slot, std::move(listener));
  }
  void LoadFullScreenVideoAd(const AdSlot& slot, std::shared_ptr<AdLoadListener> listener, bool) override {
    ++state_->fullScreenLoads;
    Load(AdKind::FullScreenVideo, slot, std::move(listener));
  }

 private:
  void Load(AdKind kind, const AdSlot& slot, std::shared_ptr<AdLoadListener> listener) {
    // The request has been counted by now, so loadRequests includes requests made without a
    // listener.
    if (!listener) return;
    std::shared_ptr<DesktopAdNetwork::State> state = state_;
    // The outcome is fixed when the request is made, as a network answers the request it got.
    bool fail = !state->initialised || state->failLoads;
    std::string failure = !state->initialised ? "desktop ad network: not initialised"
                                              : "desktop ad network: no ad to fill (told to fail)";
    // A request made at 10.0 s with a delay of 0.5 s is answered on the first step at or after
    // 10.5 s. A later SetLoadDelay doesn't move it.
    double due = engine::Time::unscaledTime() + state->loadDelay;
    std::string slotId = slot.slotId;
    EveryFrame([=] {
      if (engine::Time::unscaledTime() < due) return false;
      if (fail) {
        Deliver([listener, failure] { listener->OnError(20001, failure); });
        return true;
      }
      auto ad = std::make_shared<DesktopVideoAd>(kind, slotId, state);
      // Both calls travel in one posted step, so OnVideoCached directly follows OnLoaded.
      Deliver([listener, ad] {
        listener->OnLoaded(ad);
        listener->OnVideoCached(ad);
      });
      return true;
    });
  }

  std::shared_ptr<DesktopAdNetwork::State> state_;
};

}  // namespace

// ---- Network -------------------------------------------------------------------------------------------

DesktopAdNetwork::DesktopAdNetwork(std::shared_ptr<AdPresenter> presenter)
    : state_(std::make_shared<State>()) {
  SetPresenter(std::move(presenter));
}

DesktopAdNetwork::~DesktopAdNetwork() = default;

void DesktopAdNetwork::Init(const AdConfig& config) {
  state_->config = config;
  state_->initialised = true;
  engine::Log::Info(engine::Cat("desktop ad network (stand-in): initialised for app ", config.appId, " (",
                                config.appName, ")"));
}

void DesktopAdNetwork::Start(StartCallback callback) {
  ++state_->starts;
  if (!callback) return;
  // Read now rather than at delivery: an Init made after Start doesn't turn this answer into a
  // success.
  bool ok = state_->initialised;
  Deliver([callback, ok] {
    callback(ok, ok ? "desktop ad network (stand-in) ready" : "desktop ad network: start before init");
  });
}

std::shared_ptr<AdLoader> DesktopAdNetwork::CreateAdLoader() {
  return std::make_shared<DesktopAdLoader>(state_);
}

void DesktopAdNetwork::SetPresenter(std::shared_ptr<AdPresenter> presenter) {
  // Null falls back to the headless presenter, so the pointer is never null and presenter() can
  // dereference it. A page that is already open stays with its old presenter.
  state_->presenter = presenter ? std::move(presenter) : std::make_shared<HeadlessAdPresenter>();
}

AdPresenter& DesktopAdNetwork::presenter() const {
  return *state_->presenter;
}

void DesktopAdNetwork::SetFailLoads(bool fail) {
  state_->failLoads = fail;
}

void DesktopAdNetwork::SetLoadDelay(float seconds) {
  // Negative values and NaN fail the comparison and become 0, which makes a load due at the next
  // step.
  state_->loadDelay = seconds > 0 ? seconds : 0;
}

void DesktopAdNetwork::SetCountdown(float seconds) {
  // With 0 the page counts as finished from the moment it opens, so closing it at once still earns
  // the reward. A page already open keeps its own countdown.
  state_->countdown = seconds > 0 ? seconds : 0;
}

bool DesktopAdNetwork::initialised() const {
  return state_->initialised;
}

const AdConfig& DesktopAdNetwork::config() const {
  return state_->config;
}

int DesktopAdNetwork::startCount() const {
  return state_->starts;
}

int DesktopAdNetwork::loadRequests(AdKind kind) const {
  return kind == AdKind::RewardedVideo ? state_->rewardLoads : state_->fullScreenLoads;
}
