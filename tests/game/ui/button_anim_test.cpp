// The long-press button's click rules, and the pulse, curve-scale, spin and per-frame hook components.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_animations.h"
#include "game/ui/ui_button.h"
#include "tests/game/ui/game_ui_fixture.h"

namespace {

using namespace Common;
using namespace engine;

// Exercises UI components by stepping the app through fixed frames and reading what changed. The
// long-press fixture builds a canvas, an event system and one button, injects presses and releases
// at the button's centre, and collects the callbacks as words in a log, so one string comparison
// checks both their number and their order. The animation tests attach a component to an object,
// run frames and read its scale, direction or call count.
class LongPressTest : public sftest::GameUiTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the objects below are created in the app it sets up.
    GameUiTest::SetUp();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* es = GameObject::Create("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<StandaloneInputModule>();
    GameObject* b = GameObject::Create("Item0");
    b->transform().SetParent(&canvas->transform(), false);
    b->AddComponent<RectTransform>()->SetSizeDelta({144, 144});
    b->AddComponent<Image>();
    button = b->AddComponent<UIButton>();
    button->onClick.AddListener([this] { log += "click "; });
    button->AddLongPressListen([this](bool on) { log += on ? "long(true) " : "long(false) "; });
    // Taken last, once the parent and the size are set, because both affect where the centre lies.
    centre = CentreOf(b);
  }
  void Press() { EventSystem::InjectPointer({-1, PointerAction::Down, centre}); }
  void Release() { EventSystem::InjectPointer({-1, PointerAction::Up, centre}); }
  // Frames of 0.1 s of game time.
  void Wait(float seconds) { app_->RunFrames(int(seconds * 10 + 0.5f)); }

  UIButton* button = nullptr;
  Vector2 centre;
  std::string log;
};

TEST_F(LongPressTest, AShortTapClicksAndReportsFalseTwice) {
  Press();
  Wait(0.3f);
  Release();
  // No frame runs between the release and this check, so the callbacks have to fire within the
  // injected event.
  EXPECT_EQ(log, "long(false) click long(false) ");
  Wait(1.5f);  // the pending check finds no press
  EXPECT_EQ(log, "long(false) click long(false) ");
}

TEST_F(LongPressTest, AHeldPressReportsTrueAtOneSecondAndDoesNotClick) {
  Press();
  Wait(0.9f);
  EXPECT_EQ(log, "");
  // The checks sit at 0.9 s and 1.1 s, clear of 1 s, so rounding in the sum of 0.1 s steps cannot
  // decide the result.
  Wait(0.2f);
  EXPECT_EQ(log, "long(true) ");
  Wait(0.4f);
  Release();
  EXPECT_EQ(log, "long(true) long(false) long(false) ");
  // The release clears the flag, so the next press starts fresh.
  EXPECT_FALSE(button->isLongPress);
}

TEST_F(LongPressTest, ASecondPressGetsItsOwnCheck) {
  Press();
  Wait(0.5f);
  Release();
  log.clear();
  Press();  // at 0.5 s: the first check (due at 1.0 s) finds this younger press and does nothing
  // Now 1.2 s have passed since the first press, beyond its check, but only 0.7 s since the
  // second.
  Wait(0.7f);
  EXPECT_EQ(log, "");
  Wait(0.4f);  // 1 s after the second press
  EXPECT_EQ(log, "long(true) ");
  Release();
}

TEST_F(LongPressTest, TheLongPressWaitsWhileGameTimeStands) {
  Time::SetTimeScale(0);
  Press();
  // Thirty frames run, yet the press does not age because game time stands still.
  Wait(3);
  EXPECT_EQ(log, "");
  Time::SetTimeScale(1);
  Wait(1.1f);
  EXPECT_EQ(log, "long(true) ");
  Release();
}

class AnimTest : public sftest::GameUiTest {};

TEST_F(AnimTest, OnePulseGrowsToOneAndAHalfAndRestsAtOne) {
  // Destroys the fixture's app before the new one is built; assigning directly would have both
  // alive at once.
  app_ = nullptr;
  // 1/64 is exact in binary, so 8 frames make exactly 0.125 s and the peak falls on a frame.
  app_ = std::make_unique<App>(AppOptions{.fixedDelta = 1.0 / 64});
  GameObject* o = GameObject::Create("Heart");
  UIScaleAnim* anim = UIScaleAnim::GetIns(o);
  EXPECT_EQ(UIScaleAnim::GetIns(o), anim);  // shared by repeated pulses
  EXPECT_EQ(UIScaleAnim::GetIns(nullptr), nullptr);
  anim->Twinkle();
  app_->RunFrames(8);  // 0.125 s
  EXPECT_NEAR(o->transform().localScale().x, 1.5f, 1e-4f);
  app_->RunFrames(4);
  // The pulse takes 0.125 s up and 0.125 s down, so 4 of the 8 falling frames bring 1.5 back to
  // 1.25.
  EXPECT_NEAR(o->transform().localScale().x, 1.25f, 1e-4f);
  app_->RunFrames(4);
  EXPECT_NEAR(o->transform().localScale().y, 1.0f, 1e-4f);
  EXPECT_EQ(anim->twinkleCount, 0);
  app_->RunFrames(10);
  EXPECT_NEAR(o->transform().localScale().z, 1.0f, 1e-4f);
  // Twinkle mid-pulse restarts from scale 1.
  anim->Twinkle();
  app_->RunFrames(6);
  anim->Twinkle();
  EXPECT_EQ(anim->twinkleTime, 0);
  app_->RunFrames(1);
  // One of 8 rising frames gives 1 + 0.5 / 8 = 1.0625; a pulse that had carried on would be at 1 +
  // 0.5 * 7 / 8 = 1.4375.
  EXPECT_NEAR(o->transform().localScale().x, 1.0f + 0.5f / 8, 1e-4f);
}

TEST_F(AnimTest, CurveScaleFollowsTimeTimesSpeed) {
  GameObject* o = GameObject::Create("Badge");
  auto* anim = o->AddComponent<UIAnim>();
  // The curves rise by 0.1 and 0.2 per unit, so at 1.2 they give 1.12 and 1.24.
  anim->curveX = AnimationCurve::Linear(0, 1, 10, 2);
  anim->curveY = AnimationCurve::Linear(0, 1, 10, 3);
  app_->RunFrames(5);
  EXPECT_EQ(o->transform().localScale(), Vector3::one());  // not running until `scale`
  anim->scale = true;
  // The five frames before scale was set count toward the time; starting from zero here would give
  // only 1.02 for x.
  app_->RunFrame();  // time 0.6, speed 2: curves at 1.2
  EXPECT_NEAR(o->transform().localScale().x, 1.12f, 1e-3f);
  EXPECT_NEAR(o->transform().localScale().y, 1.24f, 1e-3f);
  EXPECT_EQ(o->transform().localScale().z, 1);
}

TEST_F(AnimTest, SpinIsClockwiseAtOneHundredTwentyDegreesASecond) {
  GameObject* o = GameObject::Create("Loading");
  o->AddComponent<UIRotate>();
  app_->RunFrames(5);  // 0.5 s: 60 degrees
  Vector3 right = o->transform().TransformDirection(Vector3::right());
  // Clockwise on screen (y up): +x turns toward -y.
  EXPECT_NEAR(right.x, 0.5f, 1e-3f);
  // A quarter turn or less keeps x positive, and the negative y shows the direction: cos 60 = 0.5,
  // -sin 60 = -0.866.
  EXPECT_NEAR(right.y, -0.8660f, 1e-3f);
  Time::SetTimeScale(0);
  app_->RunFrames(5);
  EXPECT_NEAR(o->transform().TransformDirection(Vector3::right()).x, 0.5f, 1e-3f);
}

TEST_F(AnimTest, TheFrameHookRunsEveryFrameWhileActive) {
  GameObject* o = GameObject::Create("View");
  int calls = 0;
  o->AddComponent<UIBehaviour>()->Setup([&] { ++calls; });
  app_->RunFrames(3);
  EXPECT_EQ(calls, 3);
  o->SetActive(false);
  app_->RunFrames(3);
  EXPECT_EQ(calls, 3);
  o->SetActive(true);
  // Passing null replaces the hook, so the active object runs its frames without calling anything.
  o->GetComponent<UIBehaviour>()->Setup(nullptr);
  app_->RunFrames(3);
  EXPECT_EQ(calls, 3);
}

}  // namespace
