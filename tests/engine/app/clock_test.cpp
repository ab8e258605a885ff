// The game clock and the frame loop's services: time scale, routines, posted actions, random source.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/app/app.h"

using namespace engine;

TEST(Clock, TimeScaleZeroStopsGameTimeButNotUnscaledTime) {
  // Ten frames of 0.05 s make 0.5 s of game time.
  App app(AppOptions{.fixedDelta = 0.05});
  app.RunFrames(10);
  EXPECT_NEAR(Time::time(), 0.5, 1e-5);
  Time::SetTimeScale(0);
  app.RunFrames(10);
  EXPECT_NEAR(Time::time(), 0.5, 1e-5);
  EXPECT_EQ(Time::deltaTime(), 0);
  // Unscaled time counts all 20 frames: 20 * 0.05 = 1.0 s.
  EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-5);
  // The scale multiplies the step: 0.05 * 2 = 0.1 s.
  Time::SetTimeScale(2);
  app.RunFrame();
  EXPECT_NEAR(Time::deltaTime(), 0.1, 1e-6);
  // Stopped frames count too: 10 + 10 + 1.
  EXPECT_EQ(Time::frameCount(), 21);
}

TEST(Clock, LongFramesAreCappedAtATenthOfASecond) {
  Clock c;
  // Only the game step is cut to 0.1 s; the real-time total keeps the full 2.5 s.
  c.Advance(2.5);
  EXPECT_FLOAT_EQ(c.deltaTime, 0.1f);
  EXPECT_NEAR(c.realtimeSinceStartup, 2.5, 1e-9);
}

TEST(Routines, StepOncePerFrameUntilDoneAndStopWithTheirOwner) {
  App app(AppOptions{.fixedDelta = 0.1});
  int steps = 0;
  // A routine ends when it returns true, here on its third step, so the last two of the five
  // frames must not call it.
  int handle = app.StartRoutine([&] { return ++steps == 3; });
  app.RunFrames(5);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(app.RoutineRunning(handle));

  GameObject* owner = GameObject::Create("owner");
  int ownedSteps = 0;
  // Would go on for 101 steps, so within these few frames only the loss of its owner can stop it.
  app.StartRoutine([&] { return ++ownedSteps > 100; }, owner);
  app.RunFrame();
  Destroy(owner);
  app.RunFrames(3);
  EXPECT_EQ(ownedSteps, 2);  // the destroying frame still stepped; after removal it stops
}

TEST(Post, ActionsFromOtherThreadsRunOnTheMainThreadInOrder) {
  App app(AppOptions{.fixedDelta = 0.1});
  std::vector<int> seen;
  std::thread::id mainId = std::this_thread::get_id();
  bool onMain = true;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      app.Post([&, i] {
        seen.push_back(i);
        onMain = onMain && std::this_thread::get_id() == mainId;
      });
  });
  // Joining first means all 100 actions are queued before the frame that runs them. The worker
  // only posts; seen and onMain are touched when the actions run, so they need no lock.
  worker.join();
  app.RunFrame();
  // Must hold before the loop below indexes up to 99.
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(seen[i], i);
  EXPECT_TRUE(onMain);
}

TEST(RandomSource, RangesAndSeeding) {
  Rng a(7), b(7);
  for (int i = 0; i < 1000; ++i)
    EXPECT_EQ(a.NextU32(), b.NextU32());
  Rng r(3);
  std::set<int> ints;
  // Start at the opposite ends of the range, so the samples pull them apart.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    // The top of an integer range is excluded: -2 to 2 can come out, the five values counted
    // below. The float check allows the top itself.
    int n = r.Range(-2, 3);
    EXPECT_GE(n, -2);
    EXPECT_LT(n, 3);
    ints.insert(n);
    float f = r.Range(0.0f, 1.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_EQ(ints.size(), 5u);
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_EQ(r.Range(5, 5), 5);  // an empty range gives its bottom
  App app(AppOptions{.seed = 42});
  Random::InitState(9);
  int x = Random::Range(0, 1000000);
  // Seeding again with the same number replays the sequence, so the first draw repeats.
  Random::InitState(9);
  EXPECT_EQ(Random::Range(0, 1000000), x);
}
