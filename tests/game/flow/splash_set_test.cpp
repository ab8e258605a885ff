// The splash-screen stop runs on a start-up task of its own thread, which is always joined.
#include "game/flow/splash_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/log_capture.h"

namespace {

class SplashSetTest : public ::testing::Test {
 protected:
  ~SplashSetTest() override {
    SplashSet::Join();
    SplashSet::SetSplashStop(nullptr);
  }
  sftest::LogCapture log;
};

TEST_F(SplashSetTest, WithoutASplashScreenTheTaskOnlySaysThereIsNoneToStop) {
  SplashSet::SplashScreenSet();
  SplashSet::Join();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "no splash screen"));
}

TEST_F(SplashSetTest, ThePlatformsStopRunsOnceOnTheTasksOwnThread) {
  std::atomic<int> calls{0};
  std::thread::id stoppedOn;
  SplashSet::SetSplashStop([&] {
    stoppedOn = std::this_thread::get_id();
    ++calls;
  });
  SplashSet::SplashScreenSet();
  SplashSet::Join();
  EXPECT_EQ(calls, 1);
  EXPECT_NE(stoppedOn, std::this_thread::get_id());
  EXPECT_FALSE(log.Contains("no splash screen"));

  // Another start waits for the first task; joining again is harmless.
  SplashSet::SplashScreenSet();
  SplashSet::SplashScreenSet();
  SplashSet::Join();
  SplashSet::Join();
  EXPECT_EQ(calls, 3);
}

}  // namespace
