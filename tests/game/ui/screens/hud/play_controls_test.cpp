// The play controls page from its shipped layout, under the HUD as in a game: the attack button and the
// joystick on the touch area, driven through the event system.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/data/user_data.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/screens/ui_player_opera.h"
#include "game/world/joystick_touch.h"
#include "tests/game/ui/page_shot.h"
#include "tests/game/ui/screens/hud/hud_fixture.h"

// Named, so that unity builds keep these apart from the other pages' test helpers.
namespace hudtest {
namespace {

using Common::UIPage;
using engine::GameObject;
using engine::Vector2;

class PlayControlsTest : public PlayPagesTest {
 protected:
  View::UIPlayerOpera* OpenBoth() {
    UIPage::Instance()->Open<UIPlay>();
    auto* page = UIPage::Instance()->Open<View::UIPlayerOpera>();
    Frames(1);
    return page;
  }
  static Vector2 ScreenCentre(const engine::WeakPtr<GameObject>& o) {
    engine::UISystem::Ins().Layout();
    return o->GetComponent<engine::RectTransform>()->pixelRect().center();
  }
};

TEST_F(PlayControlsTest, TheAttackButtonFiresSkillZeroForTheOwnSnake) {
  PlayerSnake* snake = MakeSnake();
  hudtest::InputLog input;
  View::UIPlayerOpera* page = OpenBoth();
  ASSERT_TRUE(page && page->view && page->attackBtn);
  EXPECT_EQ(page->view->transform().parent()->gameObject(),
            UIPage::Instance()->LayerRoot(Common::LayerType::Normal));
  Tap(CentreOf(page->attackBtn->gameObject()));
  Frames(1);
  ASSERT_EQ(input.fires.size(), 1u);
  EXPECT_EQ(input.fires[0].skillIndex, 0);
  EXPECT_EQ(input.fires[0].attackPlayerID, snake->uID);
  EXPECT_EQ(sounds, std::vector<std::string>{"BundleRes/Audio/Click.mp3"});
}

// The layout must put the touch area's origin at the screen's lower-left corner in layout units, or the
// stick lands away from the finger; checked at the reference size and on a smaller, taller phone.
TEST_F(PlayControlsTest, TheJoystickFollowsTheFingerOnItsTouchAreaAndSteersTheOwnSnake) {
  struct Case {
    int width, height;
  };
  for (Case c : {Case{1080, 1920}, Case{720, 1600}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    engine::UISystem::Ins().SetScreenSize(c.width, c.height);
    PlayerSnake* snake = MakeSnake();
    hudtest::InputLog input;
    View::UIPlayerOpera* page = OpenBoth();
    ASSERT_TRUE(page && page->joystick);
    JoystickTouch* stick = page->joystick.get();
    EXPECT_EQ(stick->gameObject()->name(), "DirPanel");
    Vector2 rest = ScreenCentre(stick->p0);

    // Down in the middle of the screen, then 240 pixels to the right.
    Vector2 down{float(c.width) * 0.5f, float(c.height) * 0.4f};
    Press(down);
    Frames(1);
    EXPECT_NEAR(ScreenCentre(stick->p0).x, down.x, 1);
    EXPECT_NEAR(ScreenCentre(stick->p0).y, down.y, 1);
    for (int step = 1; step <= 4; ++step) {
      Drag(down + Vector2{60.0f * float(step), 0});
      Frames(1);
    }
    Vector2 finger = down + Vector2{240, 0};
    EXPECT_NEAR(ScreenCentre(stick->p2).x, finger.x, 1);
    EXPECT_NEAR(ScreenCentre(stick->p2).y, finger.y, 1);
    ASSERT_FALSE(input.moves.empty());
    EXPECT_EQ(input.moves.back().playerID, snake->uID);
    EXPECT_FLOAT_EQ(input.moves.back().Horizontal, 1);
    EXPECT_FLOAT_EQ(input.moves.back().Vertical, 0);

    Release(finger);
    Frames(1);
    EXPECT_NEAR(ScreenCentre(stick->p0).x, rest.x, 1);
    EXPECT_FLOAT_EQ(input.moves.back().Horizontal, 0);
    // Idle, the stick says nothing, so it never overrides the keyboard's steering.
    size_t sent = input.moves.size();
    Frames(3);
    EXPECT_EQ(input.moves.size(), sent);
    // Next case: a new scene's pages and snake.
    app_->scenes().LoadSceneNow("Test");
    PlayerManager::Dispose();
    Frames(1);
  }
}

TEST_F(PlayControlsTest, LeftHandedTheStickAndTheButtonsTradeSidesAtOnce) {
  MakeSnake();
  View::UIPlayerOpera* page = OpenBoth();
  UIPlay* hud = UIPage::Instance()->getView<UIPlay>(false);
  ASSERT_TRUE(page && page->joystick && page->attackBtn && hud && hud->prop1);
  JoystickTouch* stick = page->joystick.get();
  const float middle = 1080 / 2.0f;
  auto sides = [&] {
    return std::string(ScreenCentre(stick->p0).x < middle ? "stick left" : "stick right") +
           (CentreOf(page->attackBtn->gameObject()).x < middle ? ", attack left" : ", attack right") +
           (CentreOf(hud->prop1->gameObject()).x < middle ? ", props left" : ", props right");
  };
  EXPECT_EQ(sides(), "stick left, attack right, props right");
  Vector2 rest = ScreenCentre(stick->p0);

  // Switched on the settings page during the game: the next frame has them the other way round.
  UserData::Instance().SetLeftHanded(true);
  Frames(1);
  EXPECT_EQ(sides(), "stick right, attack left, props left");
  EXPECT_NEAR(ScreenCentre(stick->p0).x, 1080 - rest.x, 1) << "a mirror image";
  // A prop's description opens toward the middle of the screen.
  hud->prop1->transform()->GetChild(1)->gameObject()->SetActive(true);
  engine::UISystem::Ins().Layout();
  EXPECT_GT(sftest::PixelRect(hud->prop1->transform()->GetChild(1)->gameObject()).xMin(),
            CentreOf(hud->prop1->gameObject()).x);
  // The stick goes back to its new rest after a drag.
  Vector2 right = ScreenCentre(stick->p0);
  Press({300, 800});
  Frames(1);
  Drag({500, 800});
  Frames(1);
  Release({500, 800});
  Frames(1);
  EXPECT_NEAR(ScreenCentre(stick->p0).x, right.x, 1);
  // A fire still fires, from the left.
  hudtest::InputLog input;
  Tap(CentreOf(page->attackBtn->gameObject()));
  Frames(1);
  EXPECT_EQ(input.fires.size(), 1u);

  // A change while a finger is on the stick waits for it to lift.
  Press({700, 800});
  Frames(1);
  UserData::Instance().SetLeftHanded(false);
  Frames(2);
  EXPECT_TRUE(sides().starts_with("stick right, attack left")) << sides();
  Release({700, 800});
  Frames(1);
  EXPECT_EQ(sides(), "stick left, attack right, props right");
  EXPECT_NEAR(ScreenCentre(stick->p0).x, rest.x, 1);

  // A game started left-handed shows it from its first frame.
  UserData::Instance().SetLeftHanded(true);
  app_->scenes().LoadSceneNow("Test");
  PlayerManager::Dispose();
  MakeSnake();
  page = OpenBoth();
  stick = page->joystick.get();
  hud = UIPage::Instance()->getView<UIPlay>(false);
  EXPECT_EQ(sides(), "stick right, attack left, props left");
}

}  // namespace
}  // namespace hudtest
