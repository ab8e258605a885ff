// The on-screen joystick driven by pointer notices, directly and through the UI event system.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/world/joystick_touch.h"
#include "tests/game/world/motion/motion_fixture.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using motiontest::BusLog;
using motiontest::MotionTest;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(JoystickScale, ConvertsScreenPixelsToTheReferenceLayout) {
  struct Case {
    float width, height, k;
  };
  for (Case c : {Case{720, 1280, 1.5f}, Case{1080, 1920, 1}, Case{1440, 2560, 0.75f}, Case{1080, 2400, 1},
                 Case{540, 1920, 2}, Case{0, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_FLOAT_EQ(JoystickTouch::ScaleSizeFor(c.width, c.height), c.k);
  }
}

class JoystickTest : public MotionTest {
 protected:
  JoystickTest() { selfId = 3; }

  // A joystick with its three children resting at distinct places, on a screen of the given size.
  JoystickTouch* Joystick(int width = 1080, int height = 1920) {
    engine::UISystem::Ins().SetScreenSize(width, height);
    GameObject* root = GameObject::Create("DirPanel");
    const Vector3 rest[] = {{200, 200, 0}, {210, 200, 0}, {220, 200, 0}};
    for (int i = 0; i < 3; ++i) {
      GameObject* child = GameObject::Create("p" + std::to_string(i));
      child->transform().SetParent(&root->transform(), false);
      child->transform().SetLocalPosition(rest[i]);
    }
    auto* stick = root->AddComponent<JoystickTouch>();
    app.RunFrame();
    return stick;
  }
  static Vector3 At(const engine::WeakPtr<GameObject>& o) { return o->transform().localPosition(); }
};

TEST_F(JoystickTest, StartsAtRestWithTheArrowHidden) {
  JoystickTouch* stick = Joystick();
  EXPECT_FALSE(stick->p1->activeSelf());
  EXPECT_EQ(stick->startPos0, Vector3(200, 200, 0));
  EXPECT_EQ(stick->startPos2, Vector3(220, 200, 0));
}

TEST_F(JoystickTest, DragsBeyondAndWithinTheRadius) {
  struct Case {
    const char* name;
    int width, height;
    Vector2 down, drag;  // screen pixels
    Vector3 base, knob;  // layout units after the drag
    float horizontal, vertical, arrowAngle;
  };
  const Case cases[] = {
      // 300 units right of the base: the base follows by 145, the knob sits at the finger.
      {"300 right", 1080, 1920, {100, 400}, {400, 400}, {245, 400, 0}, {400, 400, 0}, 1, 0, 90},
      // 50 units up: the base stays, the knob is 50 up, full strength anyway.
      {"50 up", 1080, 1920, {100, 400}, {100, 450}, {100, 400, 0}, {100, 450, 0}, 0, 1, 180},
      // The same 300 units on a 720 x 1280 screen are 200 pixels (k = 1.5).
      {"300 right at k 1.5", 720, 1280, {100, 400}, {300, 400}, {295, 600, 0}, {450, 600, 0}, 1, 0, 90},
      {"155 left, exactly the radius",
       1080,
       1920,
       {500, 500},
       {345, 500},
       {500, 500, 0},
       {345, 500, 0},
       -1,
       0,
       270},
      {"down and left",
       1080,
       1920,
       {500, 500},
       {400, 400},
       {500, 500, 0},
       {400, 400, 0},
       -0.70710678f,
       -0.70710678f,
       -45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JoystickTouch* stick = Joystick(c.width, c.height);
    float k = JoystickTouch::GetScaleSize();
    stick->PointerDownAt(c.down);
    Vector3 landed{k * c.down.x, k * c.down.y, 0};
    ExpectNear(At(stick->p0), landed);
    ExpectNear(At(stick->p1), landed);
    ExpectNear(At(stick->p2), landed);
    EXPECT_EQ(stick->horizontal, 0);  // a touch alone doesn't steer
    stick->DragTo(c.drag);
    ExpectNear(At(stick->p0), c.base);
    ExpectNear(At(stick->p1), c.base);  // the arrow travels with the base
    ExpectNear(At(stick->p2), c.knob);
    EXPECT_NEAR(stick->horizontal, c.horizontal, 1e-5f);
    EXPECT_NEAR(stick->vertical, c.vertical, 1e-5f);
    EXPECT_TRUE(stick->p1->activeSelf());
    float angle = stick->p1->transform().localEulerAngles().z;
    EXPECT_NEAR(engine::Mathf::DeltaAngle(angle, c.arrowAngle), 0, 1e-3f) << angle;
    engine::Destroy(stick->gameObject());
  }
}

TEST_F(JoystickTest, ADragBackOntoTheBaseHidesTheArrowAndGivesNoDirection) {
  JoystickTouch* stick = Joystick();
  stick->PointerDownAt({500, 500});
  stick->DragTo({600, 500});
  stick->DragTo({500, 500});
  EXPECT_FALSE(stick->p1->activeSelf());
  EXPECT_EQ(stick->horizontal, 0);
  EXPECT_EQ(stick->vertical, 0);
  EXPECT_EQ(At(stick->p2), At(stick->p0));
}

TEST_F(JoystickTest, SendsItsDirectionEveryFrameAZeroAtOnceOnReleaseAndNothingIdle) {
  JoystickTouch* stick = Joystick();
  BusLog bus;
  stick->PointerDownAt({500, 500});
  stick->DragTo({500, 800});
  app.RunFrame();
  bus.Clear();
  app.RunFrames(2);  // each frame dispatches the one before
  ASSERT_EQ(bus.moves.size(), 2u);
  for (const auto& move : bus.moves) {
    EXPECT_EQ(move.playerID, 3u);
    EXPECT_FLOAT_EQ(move.Vertical, 1);
  }
  bus.Clear();
  stick->PointerUpAt();
  app.RunFrames(2);
  // The last held frame's and the release's own zero; idle, the stick sends nothing more.
  ASSERT_EQ(bus.moves.size(), 2u);
  EXPECT_FLOAT_EQ(bus.moves[0].Vertical, 1);
  EXPECT_FLOAT_EQ(bus.moves[1].Vertical, 0);
  EXPECT_FLOAT_EQ(bus.moves[1].Horizontal, 0);
  // Back at rest.
  EXPECT_EQ(At(stick->p0), Vector3(200, 200, 0));
  EXPECT_EQ(At(stick->p1), Vector3(210, 200, 0));
  EXPECT_EQ(At(stick->p2), Vector3(220, 200, 0));
  EXPECT_FALSE(stick->p1->activeSelf());
  EXPECT_EQ(stick->horizontal, 0);
}

TEST_F(JoystickTest, WithoutItsChildrenItIsReportedOnceAndIgnoresTheFinger) {
  auto* stick = GameObject::Create("Bare")->AddComponent<JoystickTouch>();
  app.RunFrame();
  stick->PointerDownAt({10, 10});
  stick->DragTo({400, 10});
  stick->PointerUpAt();
  EXPECT_EQ(stick->horizontal, 0);
  int reports = 0;
  for (const auto& line : log.Lines())
    reports += line.level == engine::LogLevel::Error && line.text.find("JoystickTouch on \"Bare\"") == 0;
  EXPECT_EQ(reports, 1);
}

// Through the UI: a full-screen panel on a canvas scaled from the reference layout, its children placed by
// rect transforms, fed by the input module's pointer events through the event system.
TEST_F(JoystickTest, SteersFromThePointerNoticesOfTheEventSystemOnAScaledCanvas) {
  engine::Input::Install(app);
  engine::UISystem::Ins().Attach(app, nullptr);
  engine::UISystem::Ins().SetScreenSize(720, 1280);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  canvas->AddComponent<engine::GraphicRaycaster>();
  engine::EnsureRectTransform(canvas);
  GameObject* panel = GameObject::Create("DirPanel");
  panel->transform().SetParent(&canvas->transform(), false);
  auto* panelRect = engine::EnsureRectTransform(panel);
  panelRect->SetAnchors({0, 0}, {1, 1});
  panelRect->SetPivot({0, 0});
  panelRect->SetSizeDelta({0, 0});
  panel->AddComponent<engine::Image>();
  for (const char* name : {"p0", "p1", "p2"}) {
    GameObject* child = GameObject::Create(name);
    child->transform().SetParent(&panel->transform(), false);
    auto* rect = engine::EnsureRectTransform(child);
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition({200, 300});
  }
  GameObject* events = GameObject::Create("EventSystem");
  events->AddComponent<engine::EventSystem>();
  events->AddComponent<engine::StandaloneInputModule>();
  auto* stick = panel->AddComponent<JoystickTouch>();
  app.RunFrame();
  ASSERT_EQ(JoystickTouch::GetScaleSize(), 1.5f);

  // The finger goes down, moves 200 pixels (300 layout units) right and lifts, frame by frame.
  using engine::PointerPhase;
  engine::Input::InjectPointer(0, PointerPhase::Down, {100, 100});
  app.RunFrame();
  engine::Input::InjectPointer(0, PointerPhase::Moved, {300, 100});
  app.RunFrame();
  engine::UISystem::Ins().Layout();  // the layout keeps what the joystick placed
  ExpectNear(At(stick->p0), {295, 150, 0});
  ExpectNear(At(stick->p2), {450, 150, 0});
  EXPECT_FLOAT_EQ(stick->horizontal, 1);
  EXPECT_TRUE(stick->p1->activeSelf());

  engine::Input::InjectPointer(0, PointerPhase::Up, {300, 100});
  app.RunFrame();
  engine::UISystem::Ins().Layout();
  ExpectNear(At(stick->p0), {200, 300, 0});
  ExpectNear(At(stick->p2), {200, 300, 0});
  EXPECT_EQ(stick->horizontal, 0);
  EXPECT_FALSE(stick->p1->activeSelf());
}

TEST_F(JoystickTest, TheJoystickSteersTheSnake) {
  UserData::Instance().SetOpera(1);
  Floor();
  PlayerSnake* snake = Snake();
  JoystickTouch* stick = Joystick();
  float yaw = Yaw(snake);
  stick->PointerDownAt({500, 500});
  stick->DragTo({600, 500});  // right
  app.RunFrames(3);
  EXPECT_GT(Yaw(snake), yaw + 20);
  stick->PointerUpAt();
  app.RunFrames(2);
  yaw = Yaw(snake);
  app.RunFrames(3);
  EXPECT_NEAR(Yaw(snake), yaw, 1e-4f);
}

}  // namespace
