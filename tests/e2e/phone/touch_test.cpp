// A game played by fingers as on the phone: every touch is an SDL finger event pushed into SDL's own
// queue on a window, read by the input layer as the phone's are. A drag scrolls the store's list and a
// quick one flings it on after the finger lifts; a tap starts the game; one finger steers on the joystick
// while a second taps the attack button; a finger held on a prop shows what it does; the stick steers the
// snake to its death and a tap on the game-over page goes home.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/screens/ui_player_opera.h"
#include "game/ui/screens/ui_store.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"
#include "game/world/joystick_touch.h"
#include "tests/support/composed_program.h"

namespace {

using Common::UIPage;
using engine::Vector2;
using sftest::OwnSnake;
using sftest::PageOf;
using sftest::Shown;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

engine::GameObject* At(Common::UIBase* page, const std::string& path) {
  engine::Transform* t = page && page->view ? page->view->transform().Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// The centre of a UI object on the screen, in pixels from the lower left.
Vector2 Centre(engine::GameObject* object) {
  engine::UISystem::Ins().Layout();
  auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) {
    ADD_FAILURE() << "no UI object";
    return {};
  }
  engine::Rect r = rect->pixelRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

class TouchTest : public sftest::ProgramTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    window_ = SDL_CreateWindow("touch", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    if (!window_) GTEST_SKIP() << "no SDL offscreen window: " << SDL_GetError();
    StartProgram({.width = kWidth, .height = kHeight});
    // The frame reads SDL's queue, as a windowed run does.
    engine::Input::SetPlatformPolling(true);
  }

  void TearDown() override {
    engine::Input::SetPlatformPolling(false);
    ProgramTest::TearDown();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // A finger event of SDL's touch device at `pixel` (from the lower left, as the UI counts).
  void Finger(Uint32 type, SDL_FingerID finger, Vector2 pixel) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = pixel.x / kWidth;
    e.tfinger.y = 1 - pixel.y / kHeight;  // SDL counts from the top
    e.tfinger.pressure = 1;
    e.tfinger.windowID = SDL_GetWindowID(window_);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  void Tap(engine::GameObject* button, SDL_FingerID finger = 7) {
    Vector2 at = Centre(button);
    Finger(SDL_FINGERDOWN, finger, at);
    Frames(2);
    Finger(SDL_FINGERUP, finger, at);
    Frames(10);
  }

  SDL_Window* window_ = nullptr;
};

TEST_F(TouchTest, FingersScrollTheStoreAndPlayAGameToItsEndSteeringAttackingAndHoldingAProp) {
  ASSERT_TRUE(app_->scenes().LoadSceneNow("Boot"));
  ASSERT_TRUE(Until([] { return Shown<UIMain>(); }, 600));
  Until([] { return !Shown<UITipBox>(); }, 120);

  // The store's list: a slow drag moves it with the finger, a quick one flings it on after the lift.
  Tap(At(PageOf<UIMain>(), "StoreBtn"));
  ASSERT_TRUE(Shown<UIStore>());
  engine::GameObject* list = At(PageOf<UIStore>(), "Panel/Scroll View");
  ASSERT_NE(list, nullptr);
  auto* scroll = list->GetComponent<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  auto contentY = [&] { return scroll->content->anchoredPosition().y; };
  const float top = contentY();
  Vector2 from = Centre(list) + Vector2(0, -60);
  Finger(SDL_FINGERDOWN, 3, from);
  Frames(2);
  for (int step = 1; step <= 6; ++step) {
    Finger(SDL_FINGERMOTION, 3, from + Vector2(0, 20.0f * step));
    Frames(1);
  }
  EXPECT_GT(contentY(), top + 30) << "the list follows the finger up";
  Finger(SDL_FINGERUP, 3, from + Vector2(0, 120));
  Frames(1);
  const float released = contentY();
  Frames(8);
  EXPECT_GT(contentY(), released + 1) << "a flung list runs on after the finger lifts";
  Tap(At(PageOf<UIStore>(), "BackBtn"));
  EXPECT_FALSE(Shown<UIStore>());

  // A tap on Start begins a game.
  Tap(At(PageOf<UIMain>(), "StartBtn"));
  ASSERT_TRUE(Until([] { return Shown<View::UIPlayerOpera>() && OwnSnake(); }, 300));
  PlayerSnake* snake = OwnSnake();
  auto* opera = PageOf<View::UIPlayerOpera>();
  ASSERT_TRUE(opera->joystick && opera->attackBtn);

  // Two fingers at once: one holds the joystick to the right, the other taps the attack button.
  Vector2 stick = Centre(opera->joystick->gameObject());
  Finger(SDL_FINGERDOWN, 11, stick);
  Frames(1);
  Finger(SDL_FINGERMOTION, 11, stick + Vector2(120, 0));
  Frames(2);
  EXPECT_GT(opera->joystick->horizontal, 0.9f) << "the first finger steers right";
  log_.Clear();
  Tap(opera->attackBtn->gameObject(), 12);
  EXPECT_GT(opera->joystick->horizontal, 0.9f) << "the second finger leaves the first one's steering alone";
  EXPECT_TRUE(log_.Contains(":Attack")) << "the second finger's tap fires the attack";
  const engine::Vector3 before = snake->HeadPosition();
  Frames(30);
  EXPECT_GT(snake->HeadPosition().x - before.x, 0.3f) << "the snake heads right while the finger holds";
  Finger(SDL_FINGERUP, 11, stick + Vector2(120, 0));
  Frames(2);

  // A finger held a second on a prop shows what it does until it lifts.
  engine::GameObject* prop = At(PageOf<UIPlay>(), "Prop/Item0");
  ASSERT_NE(prop, nullptr);
  ASSERT_GT(prop->transform().childCount(), 1);
  engine::GameObject* description = prop->transform().GetChild(1)->gameObject();
  Finger(SDL_FINGERDOWN, 21, Centre(prop));
  Frames(40);
  EXPECT_TRUE(description->activeInHierarchy()) << "held a second, the prop shows its description";
  Finger(SDL_FINGERUP, 21, Centre(prop));
  Frames(2);
  EXPECT_FALSE(description->activeInHierarchy());

  // To the game's end by finger: the stick held up until the snake dies (off the island's edge, or on a
  // hazard on the way), then Home on the game-over page.
  Finger(SDL_FINGERDOWN, 31, stick);
  Frames(1);
  Finger(SDL_FINGERMOTION, 31, stick + Vector2(0, 120));
  EXPECT_TRUE(Until([] { return Shown<UIOver>(); }, 3000)) << "the game never ended";
  Finger(SDL_FINGERUP, 31, stick + Vector2(0, 120));
  Frames(45);  // the page has come in
  ASSERT_TRUE(Shown<UIOver>());
  Tap(At(PageOf<UIOver>(), "Panel/HomeBtn"));
  EXPECT_TRUE(Until([] { return Shown<UIMain>(); }, 300)) << "Home by finger goes back to the menu";
}

}  // namespace
