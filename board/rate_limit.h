#pragma once
// RateLimiter: a token bucket per key (a client address, a player): `perSecond` requests on average, up
// to `burst` at once. Keys that have been quiet long enough to refill are forgotten, so a flood of new keys
// can't grow it beyond `maxKeys` (past that, unknown keys are refused until some are forgotten).
//
//   board::RateLimiter perAddress({.perSecond = 20, .burst = 60});
//   if (!perAddress.Allow(address, seconds)) return TooManyRequests();
//
// Safe from any thread. Times are seconds on any steady clock.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

struct RateSettings {
  double perSecond = 1;
  double burst = 10;
  size_t maxKeys = 100000;
  bool enabled = true;
};

class RateLimiter {
 public:
  explicit RateLimiter(RateSettings settings) : settings_(settings) {}

  // Takes one token from the key's bucket; false (nothing taken) when it is empty.
  bool Allow(const std::string& key, double now);
  // Seconds until the key's bucket holds a token again (0 when it does now).
  double RetryAfter(const std::string& key, double now);

 private:
  struct Bucket {
    double tokens;
    double at;
  };
  void Refill(Bucket& bucket, double now) const;
  void Forget(double now);

  RateSettings settings_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  double lastSweep_ = 0;
};

}  // namespace board
