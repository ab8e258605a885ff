#pragma once
// PlatformHelper: the game's one contact with its surroundings. It keeps the player's profile as the host
// supplies it, stores the saved-data text in the engine's persistent settings, and drives the advertising
// network: a rewarded video that pays 100 money and a full-screen video that pays nothing.
//
// It is a component on the holder "[PlatformHelper]", which survives scene loads; the first Instance()
// makes it and runs Init() once. Main thread only; reading the storage calls back before it returns.
//
// The ad identifiers and the date ads start on are settings with built-in defaults (see the keys below).
// On the desktop the network is DesktopAdNetwork, a stand-in; a phone build hands its own network to
// SetAdNetwork and runs Init again (the boot runs it a second time anyway).
//
//   PlatformHelper::Instance()->GetUserData([](bool ok, const std::string& text) { ... });
//   PlatformHelper::Instance()->ShowReward();
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "game/core/action.h"
#include "game/data/ad_network.h"
#include "game/data/save_data.h"

// The player's profile as the host gives it.
struct UserInfo {
  OptionalText nickName = "Snake";
  OptionalText avatarUrl = "";  // an image address when set; the screens download it
  OptionalText cloudID;
};

// Where the saved-data text is kept: the engine's persistent settings unless a host brings its own store
// (a phone's cloud save). Both operations answer through the callback, with the text or the reason.
class UserDataStorage {
 public:
  using Callback = std::function<void(bool succ, const std::string& text)>;
  virtual ~UserDataStorage() = default;
  virtual void Get(const Callback& callback) = 0;
  virtual void Set(const std::string& text, const Callback& callback) = 0;
};

class PlatformHelper final : public engine::Component {
  SF_COMPONENT(PlatformHelper)
 public:
  using StoreCallback = std::function<void(bool succ, const std::string& text)>;

  // Settings keys and their built-in defaults.
  static constexpr const char* kUserDataKey = "UserData";
  static constexpr const char* kAppIdKey = "Ads.AppId";
  static constexpr const char* kRewardSlotKey = "Ads.RewardSlotId";
  static constexpr const char* kFullScreenSlotKey = "Ads.FullScreenSlotId";
  static constexpr const char* kDisplayNameKey = "Ads.DisplayName";
  static constexpr const char* kStartDateKey = "Ads.StartDate";
  static constexpr const char* kNicknameKey = "Profile.Nickname";  // the default profile's name, when set
  static constexpr const char* kDefaultAppId = "5100001";
  static constexpr const char* kDefaultRewardSlot = "910000001";
  static constexpr const char* kDefaultFullScreenSlot = "910000002";
  static constexpr const char* kDefaultDisplayName = "Serpent Forge";
  static constexpr int32_t kDefaultStartDate = 20250906;

  // The instance; the first call makes the holder and runs Init() without a continuation.
  static PlatformHelper* Instance();

  // ---- Profile
  const UserInfo& userInfo() const { return userInfo_; }
  // The entry through which a host delivers the profile: stores it, raises 获取用户信息 and copies the
  // nickname and avatar into the saved data. Nothing in the game calls it.
  void UserInfoCallback(const OptionalText& nickName, const OptionalText& avatarUrl,
                        const OptionalText& cloudID);

  // ---- Start-up: a fresh default profile, the ad set-up, then the continuation; may run again.
  void Init(Common::Action continuation = nullptr);
  bool isInit() const { return isInit_; }

  // ---- Storage of the saved-data text under "UserData". Both answer (false, "not init") before Init.
  // In the settings, SetUserData answers once the settings file holds the text (at the end of the frame
  // that writes it, or at once for a store in memory), or with the reason when that write fails.
  void SetUserData(const std::string& sdata, const StoreCallback& callback);
  // The stored text, or "" when there is none.
  void GetUserData(const StoreCallback& callback);
  // Replaces the store (null goes back to the settings).
  void SetUserDataStorage(std::shared_ptr<UserDataStorage> storage);
  // Keeps a stored text that could not be read under "UserData.broken-yyyyMMdd-HHmmss" (made unique), so
  // nothing is lost when the game starts over. Returns the key.
  std::string KeepUserDataAside(const std::string& text);

  // ---- Ads
  void InitZRQAD();
  void LoadReward();
  void LoadFullAd();
  void ShowReward();
  void ShowFullAd();
  bool adInit() const { return adInit_; }
  bool hasRewardAd() const { return rewardAd != nullptr; }
  bool hasFullScreenAd() const { return fullScreenVideoAd != nullptr; }

  // The network in use (DesktopAdNetwork unless replaced).
  AdNetwork& adNetwork() const { return *network_; }
  void SetAdNetwork(std::shared_ptr<AdNetwork> network);

  // ---- Sharing: the main menu's share button. With a share sheet (the host's, or the desktop's
  // stand-in) it hands the sheet the share text; without one it shows the full-screen video, as the
  // button always did.
  using ShareSheet = std::function<void(const std::string& text)>;
  void SetShareSheet(ShareSheet sheet) { shareSheet_ = std::move(sheet); }
  bool hasShareSheet() const { return bool(shareSheet_); }
  void Share();
  // What a share says: the game's display name and the player's unlock level.
  std::string ShareText() const;

  // The identifiers read from the settings by the last ad set-up.
  const std::string& APP_ID() const { return appId_; }
  const std::string& Code_ID() const { return codeId_; }
  const std::string& FullCode_ID() const { return fullCodeId_; }

 protected:
  void Awake() override;

 private:
  friend class RewardVideoAdListener;
  friend class RewardAdInteractionListener;
  friend class FullScreenVideoAdListener;
  friend class FullScreenAdInteractionListener;

  AdSlot buildRewardAdSlot() const;
  AdSlot buildFullAdSlot() const;
  void OnRewardAdLoaded(std::shared_ptr<VideoAd> ad);
  void OnFullScreenAdLoaded(std::shared_ptr<VideoAd> ad);
  void OnRewardPaid(bool isRewardValid);
  void OnFullScreenAdClosed();

  UserInfo userInfo_;
  bool isInit_ = false;
  bool adInit_ = false;
  std::shared_ptr<VideoAd> rewardAd;
  std::shared_ptr<VideoAd> fullScreenVideoAd;
  std::shared_ptr<AdNetwork> network_;
  ShareSheet shareSheet_;
  std::shared_ptr<UserDataStorage> storage_;
  std::string appId_, codeId_, fullCodeId_, appName_;
};
