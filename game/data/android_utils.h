#pragma once
// AndroidUtils: the channel to the Android host application's Java side, plain text both ways. The game
// sends nothing over it and listens for nothing. This machine has no Android host, so this is a stand-in
// that logs what would cross: SendToAndroid writes the message to the log, and a host's message is
// handed in through the proxy's OnAndroidMessage.
//
//   AndroidUtils::Instance().SetAndroidMessageListen([](const std::string& msg) { ... });
//   AndroidUtils::Instance().SendToAndroid("hello");
#include <functional>
#include <memory>
#include <string>

#include "engine/app/app.h"

// The listener the host calls with its messages (it implements the host's callback interface
// "com.kavro.androidforvelto.AndroidToVeltoCallback").
class AndroidToVeltoCallbackProxy {
 public:
  using Callback = std::function<void(const std::string& msg)>;

  // Logs "Android Message:" + msg and hands msg to the callback, if one is set.
  void OnAndroidMessage(const std::string& msg);

  Callback callback;
};

class AndroidUtils : private engine::Singleton<AndroidUtils> {
 public:
  // The host class whose static Instance() gives the host object.
  static constexpr const char* kHostClass = "com.game.androidforvelto.VeltoUtils";

  static AndroidUtils& Instance();

  // Hands a message to the host (here: logs it).
  void SendToAndroid(const std::string& msg);
  // Makes a new proxy holding `callback` and registers it with the host.
  void SetAndroidMessageListen(AndroidToVeltoCallbackProxy::Callback callback);
  // The proxy the host would call, or null before SetAndroidMessageListen.
  AndroidToVeltoCallbackProxy* listener() const { return proxy_.get(); }
  // The host's current activity; there is none off Android.
  void* currentActivity() const { return nullptr; }

 private:
  friend class engine::Singleton<AndroidUtils>;
  AndroidUtils();
  ~AndroidUtils() = default;

  std::unique_ptr<AndroidToVeltoCallbackProxy> proxy_;
};
