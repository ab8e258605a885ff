#pragma once
// The advertising network as the game uses it: a configuration, start-up, ad slots, a loader that
// requests rewarded and full-screen videos, and loaded ads that show with an interaction listener. The
// phone build puts the vendor's SDK behind this; the desktop build uses DesktopAdNetwork
// (desktop_ad_network.h).
//
// Contract for implementations: every listener is called on the main thread, and never from inside the
// call that started the work (Start, a load, Show), when it is registered with callbacks on the main thread
// (the game always asks for that).
#include <functional>
#include <memory>
#include <string>

// What the game lets the network do on the device.
struct AdPrivacy {
  bool canReadPhoneState = true;
  bool canWriteExternalStorage = true;
  bool canReadWifiState = true;
  bool canUseLocation = true;
  bool canUseAndroidId = true;
  bool limitPersonalAds = false;
  bool programmaticRecommend = true;
};

struct AdConfig {
  std::string appId;
  std::string appName;  // the game's display name
  bool useMediation = true;
  bool debug = false;
  int themeStatus = 0;
  bool supportMultiProcess = false;
  AdPrivacy privacy;
};

enum class AdOrientation { Vertical, Horizontal };

struct AdSlot {
  std::string slotId;
  AdOrientation orientation = AdOrientation::Vertical;
  bool muted = false;  // mediation setting: play with sound
};

enum class AdKind { RewardedVideo, FullScreenVideo };

class AdInteractionListener;

// A loaded ad, ready to show once. Release it with Dispose when it is no longer wanted.
class VideoAd {
 public:
  virtual ~VideoAd() = default;
  virtual AdKind kind() const = 0;
  virtual void SetInteractionListener(std::shared_ptr<AdInteractionListener> listener,
                                      bool callbackOnMainThread) = 0;
  virtual void Show() = 0;
  virtual void Dispose() = 0;
};

// The outcome of one load request.
class AdLoadListener {
 public:
  virtual ~AdLoadListener() = default;
  virtual void OnError(int code, const std::string& message) = 0;
  virtual void OnLoaded(std::shared_ptr<VideoAd> ad) = 0;
  // The video's file is on the device; the ad could show before this.
  virtual void OnVideoCached(const std::shared_ptr<VideoAd>& /*ad*/) {}
};

// What happens while a loaded ad plays. A full-screen video never calls OnRewardArrived.
class AdInteractionListener {
 public:
  virtual ~AdInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdBarClick() {}
  virtual void OnAdClose() {}
  virtual void OnVideoComplete() {}
  virtual void OnVideoError() {}
  virtual void OnSkippedVideo() {}
  // Whether the player earned the reward (the video ran to its end), with the network's reward kind and
  // extra information.
  virtual void OnRewardArrived(bool /*isRewardValid*/, int /*rewardType*/, const std::string& /*extraInfo*/) {
  }
};

class AdLoader {
 public:
  virtual ~AdLoader() = default;
  virtual void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<AdLoadListener> listener,
                                 bool callbackOnMainThread) = 0;
  virtual void LoadFullScreenVideoAd(const AdSlot& slot, std::shared_ptr<AdLoadListener> listener,
                                     bool callbackOnMainThread) = 0;
};

class AdNetwork {
 public:
  using StartCallback = std::function<void(bool success, const std::string& message)>;

  virtual ~AdNetwork() = default;
  // A short name for log lines.
  virtual std::string name() const = 0;
  virtual void Init(const AdConfig& config) = 0;
  // Ends the start-up; the callback comes whatever the outcome.
  virtual void Start(StartCallback callback) = 0;
  virtual std::shared_ptr<AdLoader> CreateAdLoader() = 0;
};
