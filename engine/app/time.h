#pragma once
// The scaled game clock. Every frame: deltaTime = min(real delta, maximumDeltaTime) × timeScale; a time scale
// of 0 stops game time (time, deltaTime) while unscaled time runs on. Headless runs advance by a fixed delta.
namespace engine {

struct Clock {
  double time = 0;
  float deltaTime = 0;
  float timeScale = 1;
  double unscaledTime = 0;
  float unscaledDeltaTime = 0;
  double realtimeSinceStartup = 0;
  int frameCount = 0;
  int targetFrameRate = -1;  // <= 0: no limit
  float maximumDeltaTime = 0.1f;

  // Advances by one frame whose real length was `realDelta` seconds.
  void Advance(double realDelta);
};

// Static access to the current app's clock, for game code: Time::deltaTime().
class Time {
 public:
  static float time();
  static float deltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();
  static int frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static Clock& clock();
};

}  // namespace engine
