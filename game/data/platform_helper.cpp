// The host platform bridge: profile, saved-data storage, and the rewarded and full-screen video ads.
#include "game/data/platform_helper.h"
#include "game/core/language_manager.h"

#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/scene/game_object.h"
#include "game/core/game_event.h"
#include "game/data/bool_text.h"
#include "game/data/data_links.h"
#include "game/data/desktop_ad_network.h"
#include "game/data/local_date.h"
#include "game/data/user_data.h"

namespace {

// Remembers the shared component without owning it. When the component is destroyed the reference
// reads as null, and the next Instance() call builds and initialises a new one.
engine::WeakPtr<PlatformHelper>& PlatformHelperHolder() {
  static engine::WeakPtr<PlatformHelper> ins;
  return ins;
}

}  // namespace

// ---- The listeners: each keeps its PlatformHelper, and does nothing once that is gone. ------------------

class RewardVideoAdListener final : public AdLoadListener {
 public:
  explicit RewardVideoAdListener(PlatformHelper* owner) : platform(owner) {}
  void OnError(int, const std::string& message) override {
    // Not retried: only the close of a shown ad asks again.
    engine::Log::Error("广告加载 Error:" + message);
  }
  // An ad that arrives after its owner is gone has no one left to release it, so it is disposed of
  // here.
  void OnLoaded(std::shared_ptr<VideoAd> ad) override {
    engine::Log::Info("广告加载 成功");
    if (PlatformHelper* p = platform.get())
      p->OnRewardAdLoaded(std::move(ad));
    else if (ad)
      ad->Dispose();
  }
  engine::WeakPtr<PlatformHelper> platform;
};

class RewardAdInteractionListener final : public AdInteractionListener {
 public:
  explicit RewardAdInteractionListener(PlatformHelper* owner) : platform(owner) {}
  void OnRewardArrived(bool isRewardValid, int, const std::string&) override {
    if (PlatformHelper* p = platform.get()) p->OnRewardPaid(isRewardValid);
  }
  // Reloads whether or not the reward was valid, since an ad shows only once. The payment itself
  // depends on OnRewardArrived alone.
  void OnAdClose() override {
    if (PlatformHelper* p = platform.get()) p->LoadReward();
  }
  engine::WeakPtr<PlatformHelper> platform;
};

class FullScreenVideoAdListener final : public AdLoadListener {
 public:
  explicit FullScreenVideoAdListener(PlatformHelper* owner) : platform(owner) {}
  void OnError(int, const std::string&) override {
    if (PlatformHelper* p = platform.get()) p->LoadFullAd();
  }
  void OnLoaded(std::shared_ptr<VideoAd> ad) override {
    if (PlatformHelper* p = platform.get())
      p->OnFullScreenAdLoaded(std::move(ad));
    else if (ad)
      ad->Dispose();
  }
  engine::WeakPtr<PlatformHelper> platform;
};

class FullScreenAdInteractionListener final : public AdInteractionListener {
 public:
  explicit FullScreenAdInteractionListener(PlatformHelper* owner) : platform(owner) {}
  void OnAdClose() override {
    if (PlatformHelper* p = platform.get()) p->OnFullScreenAdClosed();
  }
  engine::WeakPtr<PlatformHelper> platform;
};

// ---- Instance and profile ------------------------------------------------------------------------------

PlatformHelper* PlatformHelper::Instance() {
  if (PlatformHelper* existing = PlatformHelperHolder().get()) return existing;
  engine::GameObject* holder = engine::GameObject::Create("[PlatformHelper]");
  engine::DontDestroyOnLoad(holder);
  PlatformHelper* helper = holder->AddComponent<PlatformHelper>();
  // Stored before Init, so a call to Instance() made during start-up finds this component instead
  // of building a second one.
  PlatformHelperHolder() = helper;
  // Needs the network that Awake sets, because InitZRQAD dereferences it.
  helper->Init();
  return helper;
}

void PlatformHelper::Awake() {
  // Keeps a network that was already supplied through SetAdNetwork.
  if (!network_) network_ = std::make_shared<DesktopAdNetwork>();
}

void PlatformHelper::SetAdNetwork(std::shared_ptr<AdNetwork> network) {
  // Null is ignored, so the network in use can be replaced but not removed.
  if (!network) return;
  network_ = std::move(network);
}

void PlatformHelper::UserInfoCallback(const OptionalText& nickName, const OptionalText& avatarUrl,
                                      const OptionalText& cloudID) {
  // All three fields are stored before the event fires, so its handlers don't meet a mix of old
  // and new values.
  userInfo_.nickName = nickName;
  userInfo_.avatarUrl = avatarUrl;
  userInfo_.cloudID = cloudID;
  Common::GameEvent::TriggerEvent(Common::GameEventID::获取用户信息);
  UserData::Instance().UpdateUserinfo();
}

void PlatformHelper::Init(Common::Action continuation) {
  userInfo_ = UserInfo{};
  // Without a host (the desktop) the player's name may come from the settings.
  if (std::string name = engine::Settings::Current().GetString(kNicknameKey); !name.empty())
    userInfo_.nickName = name;
  InitZRQAD();
  if (continuation) continuation();
  isInit_ = true;
}

// ---- Storage -------------------------------------------------------------------------------------------

namespace {

// The saved-data text in the engine's settings, under "UserData".
class SettingsStorage final : public UserDataStorage {
 public:
  void Get(const Callback& callback) override {
    std::string res = engine::Settings::Current().GetString(PlatformHelper::kUserDataKey, "");
    engine::Log::Info("UserData:" + res);
    if (callback) callback(true, res);
  }
  void Set(const std::string& text, const Callback& callback) override {
    engine::Settings& settings = engine::Settings::Current();
    settings.SetString(PlatformHelper::kUserDataKey, text);
    // Committed once the settings file holds it: a write that fails (a full disk) is a failed commit.
    settings.WhenWritten([callback](bool ok, const std::string& why) {
      if (callback) callback(ok, ok ? "ok" : why);
    });
  }
};

}  // namespace

void PlatformHelper::SetUserDataStorage(std::shared_ptr<UserDataStorage> storage) {
  storage_ = std::move(storage);
}

void PlatformHelper::SetUserData(const std::string& sdata, const StoreCallback& callback) {
  if (!isInit_) {
    if (callback) callback(false, "not init");
    return;
  }
  if (!storage_) storage_ = std::make_shared<SettingsStorage>();
  storage_->Set(sdata, callback);
}

void PlatformHelper::GetUserData(const StoreCallback& callback) {
  if (!isInit_) {
    if (callback) callback(false, "not init");
    return;
  }
  if (!storage_) storage_ = std::make_shared<SettingsStorage>();
  storage_->Get(callback);
}

std::string PlatformHelper::KeepUserDataAside(const std::string& text) {
  engine::Settings& settings = engine::Settings::Current();
  std::string base = std::string(kUserDataKey) + ".broken-" + LocalDate::Stamp();
  std::string key = base;
  // The first copy in a given second ends in the stamp, such as 20250906-101530; further ones in
  // that second get "-2", then "-3". No earlier copy is overwritten, and the caller receives the
  // key actually used.
  for (int n = 2; settings.HasKey(key); ++n)
    key = base + "-" + std::to_string(n);
  settings.SetString(key, text);
  return key;
}

// ---- Ads -----------------------------------------------------------------------------------------------

void PlatformHelper::InitZRQAD() {
  engine::Settings& settings = engine::Settings::Current();
  int32_t today = LocalDate::Today();
  engine::Log::Info(engine::Cat("CurrTime=", today));
  // Both sides are yyyyMMdd integers: with a start date of 20250906, a call on 20250905 returns
  // here. The network is then untouched and adInit_ stays false, so a later ShowReward or
  // ShowFullAd checks the date again.
  if (today < settings.GetInt(kStartDateKey, kDefaultStartDate)) return;

  // Stored settings win over the built-in defaults. The slot ids are kept in members because the
  // slot builders read them at each later load.
  appId_ = settings.GetString(kAppIdKey, kDefaultAppId);
  codeId_ = settings.GetString(kRewardSlotKey, kDefaultRewardSlot);
  fullCodeId_ = settings.GetString(kFullScreenSlotKey, kDefaultFullScreenSlot);
  appName_ = settings.GetString(kDisplayNameKey, kDefaultDisplayName);

  AdConfig config;
  config.appId = appId_;
  config.appName = appName_;
  config.useMediation = true;
  config.debug = false;
  config.themeStatus = 0;
  config.supportMultiProcess = false;
  config.privacy =
      AdPrivacy{};  // phone state, storage, Wi-Fi, location and Android id allowed; ads personalised
  network_->Init(config);

  // The start-up answer comes later, when this component may be gone, so the callback holds it
  // weakly.
  engine::WeakPtr<PlatformHelper> self(this);
  network_->Start([self](bool success, const std::string& message) {
    PlatformHelper* p = self.get();
    if (!p) return;
    engine::Log::Info(
        engine::Cat("ZRQM_Velto sdk初始化结束：success: ", BoolText(success), ", message: ", message));
    p->LoadReward();
    p->LoadFullAd();
    // Until this is set, ShowReward and ShowFullAd begin another start-up instead of showing, so
    // several can be under way at once.
    p->adInit_ = true;
  });
}

AdSlot PlatformHelper::buildRewardAdSlot() const {
  return AdSlot{codeId_, AdOrientation::Vertical, false};
}

AdSlot PlatformHelper::buildFullAdSlot() const {
  return AdSlot{fullCodeId_, AdOrientation::Vertical, false};
}

// Releases the held ad before asking for the next one. Until that arrives rewardAd is null, and
// ShowReward answers with the tip.
void PlatformHelper::LoadReward() {
  if (rewardAd) {
    rewardAd->Dispose();
    rewardAd.reset();
  }
  // The loader is a temporary that ends with this statement; the desktop loader's pending request
  // carries its own copy of all it needs.
  network_->CreateAdLoader()->LoadRewardVideoAd(buildRewardAdSlot(),
                                                std::make_shared<RewardVideoAdListener>(this), true);
}

// Unlike LoadReward this leaves the held ad alone: OnFullScreenAdClosed releases it first, and
// OnFullScreenAdLoaded replaces one that is still there.
void PlatformHelper::LoadFullAd() {
  network_->CreateAdLoader()->LoadFullScreenVideoAd(buildFullAdSlot(),
                                                    std::make_shared<FullScreenVideoAdListener>(this), true);
}

void PlatformHelper::OnRewardAdLoaded(std::shared_ptr<VideoAd> ad) {
  // Two requests in flight (a second start-up) bring two ads; the older one is released.
  if (rewardAd && rewardAd != ad) rewardAd->Dispose();
  rewardAd = std::move(ad);
}

void PlatformHelper::OnFullScreenAdLoaded(std::shared_ptr<VideoAd> ad) {
  // The comparison matters if the same ad is delivered twice: it must not be disposed of while it
  // remains the current one.
  if (fullScreenVideoAd && fullScreenVideoAd != ad) fullScreenVideoAd->Dispose();
  fullScreenVideoAd = std::move(ad);
}

void PlatformHelper::Share() {
  if (!shareSheet_) {
    ShowFullAd();
    return;
  }
  std::string text = ShareText();
  engine::Log::Info("Share: " + text);
  shareSheet_(text);
}

std::string PlatformHelper::ShareText() const {
  std::string name = appName_.empty() ? std::string(kDefaultDisplayName) : appName_;
  return Common::TrFormat("我在《{0}》里解锁到了第 {1} 级，快来和我比一比！",
                          {name, std::to_string(UserData::Instance().GetUnlockLevel())});
}

void PlatformHelper::ShowReward() {
  if (!adInit_) {
    InitZRQAD();
    return;
  }
  if (!rewardAd) {
    engine::Log::Error("ZRQM_Velto 请先加载广告");
    DataLinks::ShowTip(Common::Tr("请先加载广告"));
    return;
  }
  rewardAd->SetInteractionListener(std::make_shared<RewardAdInteractionListener>(this), true);
  rewardAd->Show();
}

void PlatformHelper::ShowFullAd() {
  if (!adInit_) {
    InitZRQAD();
    return;
  }
  if (!fullScreenVideoAd) {
    engine::Log::Error("ZRQM_Velto 请先加载广告");
    DataLinks::ShowTip(Common::Tr("请先加载广告"));
    return;
  }
  fullScreenVideoAd->SetInteractionListener(std::make_shared<FullScreenAdInteractionListener>(this), true);
  fullScreenVideoAd->Show();
}

void PlatformHelper::OnRewardPaid(bool isRewardValid) {
  engine::Log::Info(engine::Cat("视频播放完毕:", BoolText(isRewardValid)));
  if (!isRewardValid) return;
  engine::Log::Info("RewardedVideoAd:获得奖励");
  UserData::Instance().AddMoney(100);
  Common::GameEvent::TriggerEvent(Common::GameEventID::UserData);
  DataLinks::ShowTip(Common::Tr("获得 100 购买卷"));
}

void PlatformHelper::OnFullScreenAdClosed() {
  if (fullScreenVideoAd) {
    fullScreenVideoAd->Dispose();
    // Cleared before the new request, so ShowFullAd can't pick up the used ad while the next one
    // loads.
    fullScreenVideoAd.reset();
  }
  LoadFullAd();
}
