// Holds on the game clock: it stands still while anyone holds it and runs once the last one lets go, in
// whatever order they do; a hold taken twice is one, a release never taken changes nothing, and the holds
// end with their app.
#include "game/core/clock_hold.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/app.h"
#include "engine/app/time.h"

namespace {

TEST(ClockHold, TheClockRunsOnlyOnceEveryHolderHasLetGo) {
  engine::App app(engine::AppOptions{.fixedDelta = 0.1});
  int settings = 0, pause = 0, stranger = 0;
  Common::ClockHold::Take(&pause);
  Common::ClockHold::Take(&settings);
  Common::ClockHold::Take(&settings);  // twice is one hold
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Common::ClockHold::Release(&settings);  // the settings close over a paused game
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(Common::ClockHold::Held());
  EXPECT_TRUE(Common::ClockHold::Holds(&pause));
  EXPECT_FALSE(Common::ClockHold::Holds(&settings));
  app.RunFrame();
  EXPECT_EQ(app.clock().time, 0);
  Common::ClockHold::Release(&stranger);  // never held: nothing changes
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Common::ClockHold::Release(&pause);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(Common::ClockHold::Held());
  app.RunFrame();
  EXPECT_NEAR(app.clock().time, 0.1, 1e-6);
}

TEST(ClockHold, HoldsEndWithTheirApp) {
  int holder = 0;
  {
    engine::App first(engine::AppOptions{.fixedDelta = 0.1});
    Common::ClockHold::Take(&holder);
  }
  engine::App second(engine::AppOptions{.fixedDelta = 0.1});
  EXPECT_FALSE(Common::ClockHold::Held());
  int other = 0;
  Common::ClockHold::Take(&other);
  Common::ClockHold::Release(&other);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
