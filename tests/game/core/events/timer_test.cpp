// Delayed actions on the game clock: due times, order, delays added while the step runs, a paused clock,
// failing actions, and the timer dying with its scene.
#include "game/core/timer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/scene/game_object.h"
#include "tests/support/log_capture.h"

using namespace Common;

namespace {

using Lines = std::vector<std::string>;

// Each test gets its own fixture, so the app's clock and the list start fresh. Actions built by
// Mark only append their label to the list, and Frame steps the app once and hands the labels
// over, so a test reads as a series of frames with what each one ran.
class TimerTest : public ::testing::Test {
 protected:
  // Runs one frame (0.1 s of game time at scale 1) and returns what ran in it.
  Lines Frame() {
    app.RunFrame();
    // The exchange empties the list, so a label is reported by exactly one Frame call.
    return std::exchange(ran, {});
  }
  Action Mark(std::string label) {
    return [this, label] { ran.push_back(label); };
  }
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  Lines ran;
};

}  // namespace

TEST_F(TimerTest, ActionsRunAtTheFirstStepPastTheirTimeInTheOrderAdded) {
  // The steps fall at 0.1, 0.2 and 0.3, so a wait of 0.25 is first reached by the third one.
  Timer::Delay(Mark("late a"), 0.25f);
  Timer::Delay(Mark("soon"), 0.05f);
  Timer::Delay(Mark("late b"), 0.25f);
  Timer::Delay(Mark("at once"), 0);
  Timer::Delay(nullptr, 0);  // never called
  // Delay only queues: even a zero wait does not run inside the call.
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(Frame(), (Lines{"soon", "at once"}));   // t = 0.1
  EXPECT_EQ(Frame(), Lines{});                      // t = 0.2
  EXPECT_EQ(Frame(), (Lines{"late a", "late b"}));  // t = 0.3
  // An empty list here means the null action was removed too, not left behind.
  EXPECT_TRUE(Timer::Ins()->calculagraphs.empty());

  // Due at 0.3 + 0.15 = 0.45, so the step to 0.4 is too early and the one to 0.5 runs it.
  Timer::Delay(Mark("from now"), 0.15f);  // counted from the current clock, 0.3
  EXPECT_EQ(Frame(), Lines{});
  EXPECT_EQ(Frame(), (Lines{"from now"}));
}

TEST_F(TimerTest, DelaysAddedByARunningActionAreLookedAtInTheSameStep) {
  // Everything here is added while the step to 0.1 runs. Zero waits are due at once, however
  // deeply nested, while "later" is due at 0.25 and has to wait for the step to 0.3.
  Timer::Delay(
      [this] {
        ran.push_back("outer");
        Timer::Delay(Mark("zero wait"), 0);
        Timer::Delay(Mark("later"), 0.15f);
        Timer::Delay(
            [this] {
              ran.push_back("nested zero");
              Timer::Delay(Mark("deeper zero"), 0);
            },
            0);
      },
      0);
  EXPECT_EQ(Frame(), (Lines{"outer", "zero wait", "nested zero", "deeper zero"}));
  // The one entry left is "later".
  EXPECT_EQ(Timer::Ins()->calculagraphs.size(), 1u);
  EXPECT_EQ(Frame(), Lines{});
  EXPECT_EQ(Frame(), (Lines{"later"}));
}

TEST_F(TimerTest, APausedClockHoldsEveryActionThenTheyRunInTheOrderAdded) {
  Frame();
  // With the clock at 0.1 these are due at 0.2 and 0.15. Once time moves again a single step
  // reaches both, and then the order of adding decides, not the due time.
  Timer::Delay(Mark("first added, due later"), 0.1f);
  Timer::Delay(Mark("second added, due sooner"), 0.05f);
  engine::Time::SetTimeScale(0);
  Timer::Delay(Mark("zero wait"), 0);  // due now: a stopped clock has already reached it
  EXPECT_EQ(Frame(), (Lines{"zero wait"}));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(Frame(), Lines{}) << "frame " << i;
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(Frame(), (Lines{"first added, due later", "second added, due sooner"}));
}

TEST_F(TimerTest, AFailingActionIsLoggedAndTheOthersStillRunOnce) {
  sftest::LogCapture log;
  Timer::Delay(Mark("before"), 0);
  Timer::Delay([] { throw std::runtime_error("bad row"); }, 0);
  Timer::Delay(Mark("after"), 0);
  EXPECT_EQ(Frame(), (Lines{"before", "after"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Timer: a delayed action failed: bad row"));
  // The action that threw is gone as well: it is not tried again.
  EXPECT_EQ(Frame(), Lines{});
}

TEST_F(TimerTest, ASceneChangeDropsEveryPendingActionAndTheNextDelayMakesANewTimer) {
  app.scenes().SetSceneSource([](const std::string& name) -> std::optional<std::string> {
    if (name == "Next") return R"({"objects": [{"name": "n"}]})";
    return std::nullopt;
  });
  Timer::Delay(Mark("soon"), 0.05f);
  // Due at 0.5, so the ten empty frames below go well past its time.
  Timer::Delay(Mark("dropped"), 0.5f);
  // A weak pointer lets the test see the timer die without keeping it alive.
  engine::WeakPtr<Timer> old = Timer::Ins();
  EXPECT_EQ(old->gameObject()->name(), "Timer");
  EXPECT_EQ(old->gameObject()->scene(), &app.scenes().active());

  app.scenes().LoadScene("Next");
  EXPECT_EQ(Frame(), (Lines{"soon"}));  // the load happens at the frame end
  EXPECT_TRUE(old.expired());
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(Frame(), Lines{});

  Timer::Delay(Mark("new scene"), 0);
  EXPECT_NE(Timer::Ins(), old.get());
  EXPECT_EQ(Timer::Ins()->gameObject()->scene(), &app.scenes().active());
  EXPECT_EQ(app.scenes().active().name(), "Next");
  EXPECT_EQ(Frame(), (Lines{"new scene"}));
}
