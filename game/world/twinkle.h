#pragma once
// A strength that swings between 0 and 1 for a set number of half-swings: the head's hurt flash (four
// half-swings at 8 per second) and a body node's pulse (two at 6 per second) both run on it.
//
//   StartTwinkle(twinkleTime, twinkleCount, direction, 4);
//   if (StepTwinkle(twinkleTime, twinkleCount, direction, Time::deltaTime(), 8)) ApplyStrength(twinkleTime);

// Restarts a swing from strength 0, rising.
inline void StartTwinkle(float& twinkleTime, int& twinkleCount, int& direction, int halfSwings) {
  twinkleTime = 0;
  twinkleCount = halfSwings;
  direction = 1;
}

// One frame of a running swing: the strength moves by deltaTime x direction x speed; reaching 1 or 0 ends a
// half-swing and turns the direction. False (and nothing changes) while no swing runs, and while the game
// clock stands still, so a pause never uses up half-swings at a turning point.
inline bool StepTwinkle(float& twinkleTime, int& twinkleCount, int& direction, float deltaTime, float speed) {
  if (twinkleCount < 1 || !(deltaTime > 0)) return false;
  float t = twinkleTime + deltaTime * static_cast<float>(direction) * speed;
  if (t >= 1 || t <= 0) {
    twinkleCount -= 1;
    direction = -direction;
  }
  twinkleTime = t < 0 ? 0 : (t > 1 ? 1 : t);
  return true;
}
