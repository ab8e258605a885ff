#include "engine/platform/process_stats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(ProcessStats, TheProcessStartedBeforeNowAndTimeMovesOn) {
  double first = engine::MillisSinceProcessStart();
  ASSERT_GE(first, 0);
  EXPECT_LT(first, 24 * 3600 * 1000.0);  // a test process is not a day old
  double later = engine::MillisSinceProcessStart();
  EXPECT_GE(later, first);
}

TEST(ProcessStats, TouchedAnonymousMemoryShowsInTheFigures) {
  engine::ProcessMemory before = engine::ReadProcessMemory();
  ASSERT_GT(before.rssMiB, 0);
  EXPECT_GE(before.peakRssMiB, before.rssMiB);
  EXPECT_GT(before.anonymousMiB, 0);
  EXPECT_LE(before.anonymousMiB, before.rssMiB);

  constexpr size_t kMiB = 1024 * 1024;
  auto block = std::make_unique<char[]>(64 * kMiB);
  std::memset(block.get(), 1, 64 * kMiB);  // only touched pages are resident
  engine::ProcessMemory after = engine::ReadProcessMemory();
  EXPECT_GE(after.anonymousMiB - before.anonymousMiB, 60)
      << before.anonymousMiB << " -> " << after.anonymousMiB;
  EXPECT_GE(after.rssMiB - before.rssMiB, 60);
  EXPECT_GE(after.peakRssMiB, after.rssMiB);
  EXPECT_EQ(block[64 * kMiB - 1], 1);
}

}  // namespace
