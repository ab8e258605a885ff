// Frame-time statistics in constant memory: percentiles within a bin's width of the exact ones.
#include "engine/app/frame_time_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::FrameTimeStats;

TEST(FrameTimeStats, PercentilesStayWithinABinOfTheSortedTimes) {
  FrameTimeStats stats;
  std::vector<float> times;
  // A run of ordinary frames with a few long ones and one hitch.
  for (int i = 0; i < 10000; ++i) {
    float t = 16.0f + float(i % 7) * 0.25f + (i % 97 == 0 ? 20.0f : 0.0f) + (i == 5000 ? 400.0f : 0.0f);
    times.push_back(t);
    stats.Add(t);
  }
  std::sort(times.begin(), times.end());
  for (double p : {0.0, 0.5, 0.95, 0.99, 1.0}) {
    double exact = times[size_t(p * double(times.size() - 1) + 0.5)];
    EXPECT_NEAR(stats.Percentile(p), exact, exact * 0.012) << "p" << p;
  }
  EXPECT_EQ(stats.count(), 10000u);
  EXPECT_FLOAT_EQ(float(stats.max()), times.back());
  double sum = 0;
  for (float t : times)
    sum += t;
  EXPECT_NEAR(stats.mean(), sum / double(times.size()), 1e-9);
}

TEST(FrameTimeStats, EmptyTinyHugeAndBrokenTimes) {
  FrameTimeStats stats;
  EXPECT_EQ(stats.Percentile(0.5), 0);
  EXPECT_EQ(stats.mean(), 0);
  stats.Add(0);
  stats.Add(1e-7f);
  EXPECT_LE(stats.Percentile(1.0), 1e-7 + 1e-12);  // kept within the largest time seen
  stats.Add(1e9f);                                 // beyond the last bin: counted there, max exact
  EXPECT_EQ(stats.max(), 1e9);
  EXPECT_EQ(stats.Percentile(1.0), 1e9);
  stats.Add(-3);  // a clock that went backwards counts as no time
  EXPECT_EQ(stats.Percentile(0.0), 0);
  EXPECT_EQ(stats.count(), 4u);
}

}  // namespace
