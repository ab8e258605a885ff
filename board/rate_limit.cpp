// Token buckets.
#include "board/rate_limit.h"

#include <algorithm>

namespace board {

void RateLimiter::Refill(Bucket& bucket, double now) const {
  if (now > bucket.at)
    bucket.tokens = std::min(settings_.burst, bucket.tokens + (now - bucket.at) * settings_.perSecond);
  bucket.at = std::max(bucket.at, now);
}

// Drops buckets that would be full by now: they hold nothing a new bucket wouldn't.
void RateLimiter::Forget(double now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    Refill(it->second, now);
    it = it->second.tokens >= settings_.burst ? buckets_.erase(it) : std::next(it);
  }
  lastSweep_ = now;
}

bool RateLimiter::Allow(const std::string& key, double now) {
  if (!settings_.enabled) return true;
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(key);
  if (it == buckets_.end()) {
    if (buckets_.size() >= settings_.maxKeys && now - lastSweep_ >= 1) Forget(now);
    if (buckets_.size() >= settings_.maxKeys) return false;
    it = buckets_.emplace(key, Bucket{settings_.burst, now}).first;
  }
  Refill(it->second, now);
  if (it->second.tokens < 1) return false;
  it->second.tokens -= 1;
  return true;
}

double RateLimiter::RetryAfter(const std::string& key, double now) {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(key);
  if (it == buckets_.end()) return 0;
  Refill(it->second, now);
  return it->second.tokens >= 1 || settings_.perSecond <= 0 ? 0
                                                            : (1 - it->second.tokens) / settings_.perSecond;
}

}  // namespace board
