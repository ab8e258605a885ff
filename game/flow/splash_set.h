#pragma once
// SplashSet: stops the platform's start-up splash screen at once. SplashScreenSet() is called once at
// process start, before the splash would show; it starts a small task on its own thread that asks the
// platform to stop the splash immediately, without fading it out. Join() waits for that task; the
// process's exit waits for it too, so the thread always ends cleanly.
//
// The stop itself belongs to the platform: an app that has a splash screen hands it in with
// SetSplashStop before calling SplashScreenSet. The desktop build has none, and the default stop only
// logs that there is nothing to stop.
//
//   SplashSet::SetSplashStop([] { platform.StopSplashImmediately(); });   // a platform with a splash
//   SplashSet::SplashScreenSet();
#include <functional>

class SplashSet {
 public:
  using SplashStop = std::function<void()>;

  // The platform's immediate splash stop; null goes back to the desktop default. Called on the task's
  // thread.
  static void SetSplashStop(SplashStop stop);
  // Starts the stop task. A second call first waits for the first task.
  static void SplashScreenSet();
  // Waits for the stop task, if one was started; harmless to repeat.
  static void Join();
};
