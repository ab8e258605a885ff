#pragma once
// DesktopAdNetwork: a stand-in for the phone's advertising network, so the desktop build, the tests and
// the bot can watch an ad from request to reward. It serves house ads of its own; nothing is fetched.
//
// - Start reports success on the next frame.
// - A load delivers an ad (or, when told to fail, an error) once `loadDelay` seconds have passed.
// - A shown ad is a full-screen page with a countdown of `countdown` seconds and a close button. The
//   network counts the countdown itself, so the reward's validity never rests on the page: the reward is
//   valid only if the countdown ran out before the page was closed.
// - Every wait runs on the clock's unscaled time (real frames, capped like the game clock, fixed in
//   headless runs), so ads load and play while the game is paused at time scale 0.
// - Every listener is called on the main thread through engine::App::Post, never inside the call that
//   started the work.
//
// What the player sees is up to an AdPresenter: the UI layer draws the page; HeadlessAdPresenter draws
// nothing and closes the page itself once the countdown has run out.
//
//   auto network = std::make_shared<DesktopAdNetwork>();
//   network->SetFailLoads(true);  // every later load reports an error
#include <memory>
#include <string>

#include "game/data/ad_network.h"

class DesktopVideoAd;

// One showing of a desktop ad: what its page shows, and its close button.
class DesktopAdPlayback {
 public:
  AdKind kind() const { return kind_; }
  const std::string& slotId() const { return slotId_; }
  // Seconds of countdown left, 0 once it has run out.
  float secondsLeft() const { return secondsLeft_; }
  bool finished() const { return secondsLeft_ <= 0; }
  bool closed() const { return closed_; }
  // The close button; it works at any time. Closing before the countdown ends forfeits the reward.
  void Close();

 private:
  friend class DesktopVideoAd;
  DesktopAdPlayback(AdKind kind, std::string slotId, float countdown, std::weak_ptr<DesktopVideoAd> ad)
      : kind_(kind), slotId_(std::move(slotId)), secondsLeft_(countdown), ad_(std::move(ad)) {}

  AdKind kind_;
  std::string slotId_;
  float secondsLeft_;
  bool closed_ = false;
  std::weak_ptr<DesktopVideoAd> ad_;
};

// Draws the page of a playing ad. All calls come on the main thread.
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // The page opens.
  virtual void Open(const std::shared_ptr<DesktopAdPlayback>& ad) = 0;
  // Once per frame while the page is open, after the countdown moved.
  virtual void Tick(const std::shared_ptr<DesktopAdPlayback>& ad) = 0;
  // The page closed (through its close button).
  virtual void Closed(const std::shared_ptr<DesktopAdPlayback>& ad) = 0;
};

// Shows nothing. Closes the page once its countdown has run out, unless told not to; a test closes it
// early through current()->Close().
class HeadlessAdPresenter : public AdPresenter {
 public:
  bool closeWhenFinished = true;

  // The open page, or null.
  const std::shared_ptr<DesktopAdPlayback>& current() const { return current_; }
  int openCount() const { return openCount_; }

  void Open(const std::shared_ptr<DesktopAdPlayback>& ad) override;
  void Tick(const std::shared_ptr<DesktopAdPlayback>& ad) override;
  void Closed(const std::shared_ptr<DesktopAdPlayback>& ad) override;

 private:
  std::shared_ptr<DesktopAdPlayback> current_;
  int openCount_ = 0;
};

class DesktopAdNetwork final : public AdNetwork {
 public:
  struct State;

  explicit DesktopAdNetwork(std::shared_ptr<AdPresenter> presenter = std::make_shared<HeadlessAdPresenter>());
  ~DesktopAdNetwork() override;

  std::string name() const override { return "desktop ad network (stand-in)"; }
  void Init(const AdConfig& config) override;
  void Start(StartCallback callback) override;
  std::shared_ptr<AdLoader> CreateAdLoader() override;

  void SetPresenter(std::shared_ptr<AdPresenter> presenter);
  AdPresenter& presenter() const;
  // Every load requested from now on reports an error instead of an ad.
  void SetFailLoads(bool fail);
  void SetLoadDelay(float seconds);
  void SetCountdown(float seconds);

  // What was asked of it, for tests and tools.
  bool initialised() const;
  const AdConfig& config() const;
  int startCount() const;
  int loadRequests(AdKind kind) const;

 private:
  std::shared_ptr<State> state_;
};
