// The animator: frame events once per pass at the frame that reaches them (also across loops, long
// frames and a stopped clock), curve poses on named children, Play's rules, and states declared in a
// prefab document.
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "tests/support/log_capture.h"

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimationEvent;
using engine::Animator;
using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

// Writes every event it receives as "frame:function:int"; may act on one.
class EventRecorder final : public engine::Component, public engine::AnimationEventReceiver {
  SF_COMPONENT(EventRecorder)
 public:
  // Stays null on a recorder built from a prefab, which then writes -1 as its frame.
  const int* frame = nullptr;
  std::vector<std::string> received;
  // Runs after the event is stored, so a callback that switches states still leaves its own
  // trigger in the list.
  std::function<void(const AnimationEvent&)> onEvent;

  void OnAnimationEvent(const AnimationEvent& e) override {
    // An Attack event with int 0 in frame 3 becomes "3:Attack:0".
    received.push_back(std::to_string(frame ? *frame : -1) + ":" + e.functionName + ":" +
                       std::to_string(e.intParameter));
    if (onEvent) onEvent(e);
  }
};

// Events keep the order given here, sorted or not. With an empty next, a clip that doesn't loop
// stays current once it has finished.
AnimationClip Clip(std::string name, float length, bool loop, std::vector<AnimationEvent> events,
                   std::string next = "") {
  AnimationClip clip;
  clip.name = std::move(name);
  clip.length = length;
  clip.loop = loop;
  clip.events = std::move(events);
  clip.next = std::move(next);
  return clip;
}

// Members initialize in declaration order, so the app and the log capture exist before the objects
// are created. The constructor body runs last, when head, jaw and recorder are all set.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    // Tracks find this child by the path "Jaw", looked up from Head.
    jaw->transform().SetParent(&head->transform(), false);
    recorder->frame = &frame;
  }

  // Runs `count` frames on the 0.1 s clock, numbering them from 1 across calls.
  void Run(int count) {
    for (int i = 0; i < count; ++i) {
      // Counted before the frame runs, so events sent during it carry its number. A test that
      // calls Advance directly before any Run records frame 0.
      ++frame;
      app.RunFrame();
    }
  }

  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  sftest::LogCapture log;
  int frame = 0;
  GameObject* head = GameObject::Create("Head");
  GameObject* jaw = GameObject::Create("Jaw");
  Animator* animator = head->AddComponent<Animator>();
  EventRecorder* recorder = head->AddComponent<EventRecorder>();
};

TEST_F(AnimatorTest, EventsFireOnceInTheFrameThatReachesThem) {
  // Listed latest first on purpose: the expected order below is by time, not by position in the
  // list.
  animator->AddState(Clip("Bite", 0.5f, false, {{0.5f, "End", 7}, {0.25f, "Attack", 0}, {0, "Begin", 0}}));
  ASSERT_TRUE(animator->Play("Bite"));
  // The clip ends in frame 5; the three frames after it must not send End again or count another
  // pass.
  Run(8);
  // 0 s is reached by the first step, 0.25 s in the third frame (0.3 s), the end in the fifth.
  EXPECT_EQ(recorder->received, (std::vector<std::string>{"1:Begin:0", "3:Attack:0", "5:End:7"}));
  EXPECT_TRUE(animator->finished());
  EXPECT_EQ(animator->currentStateName(), "Bite");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
  EXPECT_EQ(animator->completedPasses(), 1);
}

TEST_F(AnimatorTest, ALoopingStateFiresItsEventsOncePerPass) {
  animator->AddState(Clip("Swim", 0.5f, true, {{0.1f, "a", 0}, {0.45f, "b", 1}}));
  animator->Play("Swim");
  // Twelve frames are 1.2 s. "a" falls due at 0.1, 0.6 and 1.1 s, "b" at 0.45 and 0.95 s, hence
  // frames 1, 6, 11 and 5, 10. Two passes are complete at 1.0 s, and the remaining 0.2 s of a 0.5
  // s clip is 0.4 of the third.
  Run(12);
  EXPECT_EQ(recorder->received, (std::vector<std::string>{"1:a:0", "5:b:1", "6:a:0", "10:b:1", "11:a:0"}));
  EXPECT_EQ(animator->completedPasses(), 2);
  EXPECT_NEAR(animator->normalizedTime(), 0.4f, 1e-4);
}

TEST_F(AnimatorTest, AFrameSpanningSeveralPassesFiresEachPass) {
  animator->AddState(Clip("Spin", 0.5f, true, {{0.2f, "tick", 0}}));
  animator->Play("Spin");
  // Advance is called directly, not through the app's fixed 0.1 s frames, to get a single step
  // longer than the clip: two whole passes of 0.5 s plus 0.25 s of a third.
  animator->Advance(1.25f);
  EXPECT_EQ(recorder->received.size(), 3u);  // at 0.2, 0.7 and 1.2 s
  EXPECT_EQ(animator->completedPasses(), 2);
  EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-5);
}

TEST_F(AnimatorTest, AStoppedClockOrSpeedZeroHoldsTheStateAndItsEvents) {
  AnimationClip clip = Clip("Bite", 0.5f, false, {{0.25f, "Attack", 0}});
  clip.tracks.push_back({"Jaw", AnimatedProperty::LocalEulerX, AnimationCurve::Linear(0, 0, 0.5f, 40)});
  animator->AddState(clip);
  animator->Play("Bite");
  // Stops at 0.2 s, just short of the event at 0.25 s, so even one unwanted step would send it.
  Run(2);
  const float held = animator->stateTime();
  const float jawAngle = jaw->transform().localEulerAngles().x;

  // Frames still run and are numbered while game time stands still, so these ten count as frames 3
  // to 12.
  engine::Time::SetTimeScale(0);
  Run(10);
  EXPECT_TRUE(recorder->received.empty());
  EXPECT_FLOAT_EQ(animator->stateTime(), held);
  EXPECT_FLOAT_EQ(jaw->transform().localEulerAngles().x, jawAngle);

  // The clock runs again before speed goes to 0, so each way of holding the state is tested on its
  // own.
  engine::Time::SetTimeScale(1);
  animator->speed = 0;
  Run(3);
  EXPECT_TRUE(recorder->received.empty());
  EXPECT_FLOAT_EQ(animator->stateTime(), held);

  animator->speed = 1;
  // Frame 16 is 2 + 10 + 3 + 1. The state goes on from 0.2 to 0.3 s and passes the event, which
  // shows that holding neither lost it nor sent it early.
  Run(1);
  EXPECT_EQ(recorder->received, (std::vector<std::string>{"16:Attack:0"}));
}

TEST_F(AnimatorTest, CurvesPoseNamedChildrenAndKeepTheAxesTheyDoNotDrive) {
  // Only the X angle has a curve below. The Y angle and the position are set to values other than
  // zero so that a pose overwriting them would show.
  jaw->transform().SetLocalEulerAngles({0, 10, 0});
  jaw->transform().SetLocalPosition({0, -0.12f, -0.2f});
  AnimationClip clip = Clip("Bite", 0.5f, false, {});
  clip.tracks.push_back({"Jaw", AnimatedProperty::LocalEulerX, AnimationCurve::Linear(0, 0, 0.5f, 40)});
  // An empty path drives the animator's own object, so this curve is checked on head.
  clip.tracks.push_back({"", AnimatedProperty::LocalScaleY, AnimationCurve::Linear(0, 1, 0.5f, 2)});
  animator->AddState(clip);
  animator->Play("Bite");

  // At 0.2 of 0.5 s the curves are 0.4 of the way: 40 * 0.4 = 16 degrees, and a scale of 1 + 0.4 =
  // 1.4.
  Run(2);  // 0.2 s
  Vector3 euler = jaw->transform().localEulerAngles();
  EXPECT_NEAR(euler.x, 16, 1e-3);
  EXPECT_NEAR(euler.y, 10, 1e-3);
  EXPECT_NEAR(jaw->transform().localPosition().y, -0.12f, 1e-6);  // not animated
  EXPECT_NEAR(head->transform().localScale().y, 1.4f, 1e-5);
  EXPECT_NEAR(head->transform().localScale().x, 1.0f, 1e-6);

  Run(5);  // past the end: the last pose holds
  EXPECT_NEAR(jaw->transform().localEulerAngles().x, 40, 1e-3);
  EXPECT_NEAR(head->transform().localScale().y, 2.0f, 1e-5);
}

TEST_F(AnimatorTest, PlayKeepsARunningStateRestartsAFinishedOneAndRefusesUnknownNames) {
  animator->AddState(Clip("Attack1", 0.3f, false, {{0.2f, "hit", 0}}));
  animator->AddState(Clip("Idle", 1.0f, true, {}));
  animator->Play("Attack1");
  Run(1);
  animator->Play("Attack1");  // still running: no restart
  EXPECT_NEAR(animator->stateTime(), 0.1f, 1e-5);

  // A failed Play returns false, logs the name and leaves the running state as it was.
  EXPECT_FALSE(animator->Play("Attack9"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Attack9"));
  EXPECT_EQ(animator->currentStateName(), "Attack1");

  // Frames 2 to 4: the hit comes at 0.2 s in frame 2 and the clip ends at 0.3 s in frame 3.
  Run(3);
  ASSERT_TRUE(animator->finished());
  animator->Play("Attack1");  // finished: from the start again
  EXPECT_FALSE(animator->finished());
  // Frames 5 to 7 play the second pass, which reaches 0.2 s in frame 6.
  Run(3);
  EXPECT_EQ(recorder->received, (std::vector<std::string>{"2:hit:0", "6:hit:0"}));

  // The second argument is a fraction of the length: 0.9 * 0.3 s. One more frame carries the state
  // past its end, so it finishes without a third hit.
  animator->Play("Attack1", 0.9f);  // from 0.27 s: the event at 0.2 s is skipped this pass
  Run(1);
  EXPECT_EQ(recorder->received.size(), 2u);
  EXPECT_TRUE(animator->finished());
}

TEST_F(AnimatorTest, AStateThatEndsGoesOnToItsNextState) {
  animator->AddState(Clip("Attack1", 0.2f, false, {{0.2f, "hit", 3}}, "Idle"));
  animator->AddState(Clip("Idle", 1.0f, true, {{0.05f, "idle", 0}}));
  animator->Play("Attack1");
  // Frame 2 reaches the end at 0.2 s: the event there is still sent, then Idle becomes current at
  // time 0. Idle takes its first step in frame 3, which passes its event at 0.05 s.
  Run(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->stateTime(), 0);
  Run(1);
  EXPECT_EQ(recorder->received, (std::vector<std::string>{"2:hit:3", "3:idle:0"}));
}

TEST_F(AnimatorTest, AReceiverThatPlaysAnotherStateDropsTheRestOfTheOldOnesEvents) {
  animator->AddState(Clip("A", 1.0f, false, {{0.1f, "switch", 0}, {0.15f, "late", 0}}));
  animator->AddState(Clip("B", 1.0f, false, {{0.05f, "b", 0}}));
  // Calls Play from inside event delivery, while the animator is still working through A's events.
  recorder->onEvent = [this](const AnimationEvent& e) {
    if (e.functionName == "switch") animator->Play("B");
  };
  animator->Play("A");
  // One step reaches both 0.1 and 0.15 s. The switch at 0.1 s drops "late", and B starts at 0
  // without taking over the rest of the step.
  animator->Advance(0.2f);
  EXPECT_EQ(animator->currentStateName(), "B");
  EXPECT_FLOAT_EQ(animator->stateTime(), 0);
  Run(1);
  EXPECT_EQ(recorder->received, (std::vector<std::string>{"0:switch:0", "1:b:0"}));
}

TEST_F(AnimatorTest, ALoopNeedsALengthAndAnEventNeedsAReceiver) {
  // A loop of zero length has no pass to repeat, so AddState logs an error and stores the state
  // with loop turned off.
  animator->AddState(Clip("Blink", 0, true, {{0, "blink", 0}}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "can't loop"));
  EXPECT_FALSE(animator->FindState("Blink")->loop);
  animator->Play("Blink");
  // The event at 0 and the end both fall in the first frame; the other two frames must add
  // nothing.
  Run(3);
  EXPECT_EQ(recorder->received, (std::vector<std::string>{"1:blink:0"}));
  EXPECT_TRUE(animator->finished());

  // The object is removed during the frame run next, so the recorder pointer must not be used from
  // here on. That frame has to pass before Blink plays again, or the receiver could still be
  // there.
  engine::Destroy(recorder);
  Run(1);
  animator->Play("Blink");
  Run(1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no receiver"));
}

TEST_F(AnimatorTest, AOneShotRemovesItsObjectWhenItEnds) {
  animator->destroyOnFinish = true;
  animator->AddState(Clip("Pop", 0.3f, false, {}));
  animator->AddState(Clip("Fade", 0.2f, false, {}));
  animator->Play("Pop");
  // Once the object is removed, head, jaw and animator are dangling; only the weak pointer can
  // still be asked.
  engine::WeakPtr<GameObject> effect = head;
  Run(2);
  EXPECT_TRUE(effect);
  // Pop would have ended in frame 3. Fade starts from 0 after frame 2 and needs 0.2 s, so the
  // object survives frame 3 and is gone after frame 4.
  animator->Play("Fade");  // a new state: the end is later
  Run(1);
  EXPECT_TRUE(effect);
  Run(1);
  EXPECT_FALSE(effect);
}

TEST(AnimatorDocumentTest, StatesAndCurvesDeclaredInAPrefab) {
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  sftest::LogCapture log;
  engine::RegisterAnimationComponents();
  engine::RegisterAnimationComponents();  // a second call changes nothing
  // Lets the document below name this test's own component by its type.
  engine::ComponentRegistry::Global().Register<EventRecorder>();

  // Two entries are wrong on purpose: the event time 0.3 has no matching function, and localSize.x
  // is not a property that can be animated. Both are reported, while the rest of the document must
  // still work.
  const char* document = R"({"root": {"name": "Snake", "components": [
      {"type": "Animator", "defaultState": "Idle"},
      {"type": "EventRecorder"},
      {"type": "AnimatorState", "stateName": "Idle", "length": 1, "loop": true},
      {"type": "AnimatorState", "stateName": "Attack2", "length": 0.4, "nextState": "Idle",
       "eventTimes": [0.2, 0.3], "eventFunctions": ["AnimFarmEvent_Attack"], "eventInts": [1]},
      {"type": "AnimatorCurve", "stateName": "Attack2", "path": "Jaw", "property": "localEulerAngles.x",
       "curve": [[0, 0], [0.2, 30], [0.4, 0]]},
      {"type": "AnimatorCurve", "stateName": "Attack2", "path": "Jaw", "property": "localSize.x",
       "curve": [[0, 1]]}],
    "children": [{"name": "Jaw"}]}})";
  std::string error;
  auto prefab = engine::Prefab::FromDocument(document, "Snake.prefab", error);
  ASSERT_TRUE(prefab) << error;
  GameObject* snake = engine::Instantiate(*prefab, {0, 0, 0}, engine::Quaternion::identity());
  auto* animator = snake->GetComponent<Animator>();
  ASSERT_TRUE(animator);

  // The first frame starts the default state; both reports must be in the log by then.
  app.RunFrame();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "names no function"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "localSize.x"));

  animator->Play("Attack2");
  // Two frames reach 0.2 s, where the curve peaks at 30 degrees and the first event is due.
  app.RunFrames(2);
  EXPECT_NEAR(snake->transform().Find("Jaw")->localEulerAngles().x, 30, 1e-3);
  auto* recorder = snake->GetComponent<EventRecorder>();
  EXPECT_EQ(recorder->received, (std::vector<std::string>{"-1:AnimFarmEvent_Attack:1"}));
  // Reaches the 0.4 s length, so nextState takes over.
  app.RunFrames(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

}  // namespace
