// The host channel's stand-in: everything that would cross to the Java side is logged.
#include "game/data/android_utils.h"

#include "engine/platform/log.h"

// Carries text between the game and a host: outgoing messages go to the log, and incoming ones
// reach the registered callback through the proxy.
void AndroidToVeltoCallbackProxy::OnAndroidMessage(const std::string& msg) {
  engine::Log::Info("Android Message:" + msg);
  if (callback) callback(msg);
}

AndroidUtils::AndroidUtils() {
  engine::Log::Info(engine::Cat("AndroidUtils: no Android host here (", kHostClass,
                                "); the channel is a stand-in that logs what it is given"));
}

AndroidUtils& AndroidUtils::Instance() {
  return Ins();
}

void AndroidUtils::SendToAndroid(const std::string& msg) {
  engine::Log::Info("AndroidUtils.sendToAndroid (stand-in): " + msg);
}

void AndroidUtils::SetAndroidMessageListen(AndroidToVeltoCallbackProxy::Callback callback) {
  // A second registration destroys the earlier proxy, so a pointer taken from listener() before it
  // must be fetched again.
  proxy_ = std::make_unique<AndroidToVeltoCallbackProxy>();
  proxy_->callback = std::move(callback);
  engine::Log::Info("AndroidUtils.setAndroidToVeltoListen (stand-in): listener registered");
}
