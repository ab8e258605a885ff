// Token buckets: a burst, then the rate; keys apart; a flood of new keys bounded.
#include <gtest/gtest.h>

#include "board/rate_limit.h"

namespace {

TEST(RateLimiter, ABurstThenTheRatePerKey) {
  board::RateLimiter limit({.perSecond = 2, .burst = 3});
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(limit.Allow("a", 100.0));
  EXPECT_FALSE(limit.Allow("a", 100.0));
  EXPECT_NEAR(limit.RetryAfter("a", 100.0), 0.5, 1e-9);
  EXPECT_TRUE(limit.Allow("b", 100.0)) << "keys have buckets of their own";
  EXPECT_FALSE(limit.Allow("a", 100.4));
  EXPECT_TRUE(limit.Allow("a", 100.5));
  EXPECT_FALSE(limit.Allow("a", 100.5));
  // A long pause fills the bucket to its burst, no more.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(limit.Allow("a", 1000.0));
  EXPECT_FALSE(limit.Allow("a", 1000.0));
}

TEST(RateLimiter, ManyNewKeysAreBoundedAndQuietOnesForgotten) {
  board::RateLimiter limit({.perSecond = 1, .burst = 1, .maxKeys = 3});
  EXPECT_TRUE(limit.Allow("a", 0));
  EXPECT_TRUE(limit.Allow("b", 0));
  EXPECT_TRUE(limit.Allow("c", 0));
  EXPECT_FALSE(limit.Allow("d", 0.5)) << "full, and nobody refilled yet";
  EXPECT_TRUE(limit.Allow("d", 2)) << "the quiet keys have refilled and are forgotten";
  board::RateLimiter off({.enabled = false});
  for (int i = 0; i < 100; ++i)
    EXPECT_TRUE(off.Allow("x", 0));
}

}  // namespace
