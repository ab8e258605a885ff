// Hit testing across layers, groups and clipped viewports; the pointer rules for buttons, toggles, sliders
// and scroll views.
#include <gtest/gtest.h>

#include <limits>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using sftest::UiTest;

// Records the pointer notices it gets.
class Probe : public Component,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
  SF_COMPONENT(Probe)
 public:
  // Each notice adds a word and a space, so one string compare checks order, repeats and missing
  // calls.
  std::string log;
  void OnPointerDown(PointerEventData&) override { log += "down "; }
  void OnPointerUp(PointerEventData&) override { log += "up "; }
  void OnPointerClick(PointerEventData&) override { log += "click "; }
};

// Hits come sorted from front to back, so the first one is what a press would reach. Null means
// that nothing was hit.
GameObject* TopHit(Vector2 p) {
  auto hits = EventSystem::current()->RaycastAll(p);
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

TEST_F(UiTest, LaterLayersAndLaterSiblingsAreHitFirst) {
  // Two layer containers like the page root: an image on "Top" covers one on "Normal".
  GameObject* normal = Element("Normal", nullptr, {0, 0}, {1, 1}, {0, 0});
  // Made after Normal under the same parent, so it is the later sibling and lies on top.
  GameObject* top = Element("Top", nullptr, {0, 0}, {1, 1}, {0, 0});
  Image* under = ImageElement("Under", normal, {400, 400}, {0, 0});
  Image* over = ImageElement("Over", top, {200, 200}, {0, 0});
  Vector2 centre = CentreOf(over->gameObject());
  EXPECT_EQ(TopHit(centre), over->gameObject());
  auto hits = EventSystem::current()->RaycastAll(centre);
  // The covered image is still in the list, behind the cover; being hidden by another graphic
  // doesn't remove it.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].gameObject.get(), under->gameObject());
  // Outside the small one only the big one is hit.
  EXPECT_EQ(TopHit(centre + Vector2{150, 0}), under->gameObject());
  // Not a raycast target, hidden, or under a group that lets rays through: the one below is hit.
  over->SetRaycastTarget(false);
  EXPECT_EQ(TopHit(centre), under->gameObject());
  over->SetRaycastTarget(true);
  top->SetActive(false);
  EXPECT_EQ(TopHit(centre), under->gameObject());
  top->SetActive(true);
  // The group sits on the layer, not on the image, so this checks that it reaches the graphics
  // below it.
  top->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(TopHit(centre), under->gameObject());
  // A canvas without a raycaster is never hit.
  canvas_->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_EQ(TopHit(centre), nullptr);
}

TEST_F(UiTest, ClippedContentIsOnlyHitInsideItsViewport) {
  Image* behind = ImageElement("Behind", nullptr, {1080, 1920}, {0, 0});
  GameObject* view = Element("Viewport", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300});
  view->AddComponent<RectMask2D>();
  // An item that sticks out 200 units above the viewport.
  Image* item = ImageElement("Item", view, {300, 500}, {0, 100});
  Vector2 c = CentreOf(view);
  // Measured from the viewport's centre, the item runs from -150 to 350 and the mask from -150 to
  // 150. A point at 250 is on the item but outside the mask, while 140 is inside both.
  EXPECT_EQ(TopHit(c), item->gameObject());
  EXPECT_EQ(TopHit(c + Vector2{0, 250}), behind->gameObject());  // the part outside the mask lets it through
  EXPECT_EQ(TopHit(c + Vector2{0, 140}), item->gameObject());
}

TEST_F(UiTest, RotatedElementsAreHitByTheirOwnShape) {
  Image* bar = ImageElement("Bar", nullptr, {400, 40}, {0, 0});
  // The 400 x 40 bar now stands upright: 150 up is within its half length of 200, and 150 to the
  // side is well past its half width of 20. A test against the unturned rectangle would get both
  // answers the wrong way round.
  bar->transform()->SetLocalEulerAngles({0, 0, 90});
  Vector2 c = CentreOf(bar->gameObject());
  EXPECT_EQ(TopHit(c + Vector2{0, 150}), bar->gameObject());
  EXPECT_EQ(TopHit(c + Vector2{150, 0}), nullptr);
}

TEST_F(UiTest, ClickNeedsTheReleaseOnThePressedObject) {
  Image* a = ImageElement("A", nullptr, {200, 200}, {-300, 0});
  Image* b = ImageElement("B", nullptr, {200, 200}, {300, 0});
  auto* pa = a->gameObject()->AddComponent<Probe>();
  auto* pb = b->gameObject()->AddComponent<Probe>();
  Tap(CentreOf(a->gameObject()));
  EXPECT_EQ(pa->log, "down up click ");
  pa->log.clear();
  // Pressed on A, released on B: A hears up without a click; B hears nothing.
  Down(CentreOf(a->gameObject()));
  MoveTo(CentreOf(b->gameObject()));
  Up(CentreOf(b->gameObject()));
  EXPECT_EQ(pa->log, "down up ");
  // B never saw the press, so a release over it gives it neither an up nor a click.
  EXPECT_EQ(pb->log, "");
  // A child without handlers passes the press to its parent.
  Image* child = ImageElement("Child", a->gameObject(), {50, 50}, {0, 0});
  pa->log.clear();
  // The child is the front hit, but it has no handlers, so press, release and click all go to A's
  // Probe.
  Tap(CentreOf(child->gameObject()));
  EXPECT_EQ(pa->log, "down up click ");
}

TEST_F(UiTest, TwoTouchesAreIndependent) {
  Image* a = ImageElement("A", nullptr, {200, 200}, {-300, 0});
  Image* b = ImageElement("B", nullptr, {200, 200}, {300, 0});
  auto* pa = a->gameObject()->AddComponent<Probe>();
  auto* pb = b->gameObject()->AddComponent<Probe>();
  // The last argument is the pointer id. The second touch goes down and up while the first is
  // still held, so one shared "pressed object" would lose A's click.
  Down(CentreOf(a->gameObject()), 0);
  Down(CentreOf(b->gameObject()), 1);
  Up(CentreOf(b->gameObject()), 1);
  Up(CentreOf(a->gameObject()), 0);
  EXPECT_EQ(pa->log, "down up click ");
  EXPECT_EQ(pb->log, "down up click ");
}

TEST_F(UiTest, ButtonClicksOnlyWhileInteractable) {
  Image* img = ImageElement("Button", nullptr, {300, 120}, {0, 0});
  auto* button = img->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Vector2 c = CentreOf(img->gameObject());
  Down(c);
  EXPECT_TRUE(button->isPressed());
  EXPECT_LT(img->tintColor().r, 1.0f);  // pressed tint
  Up(c);
  EXPECT_EQ(clicks, 1);
  // Releasing brings back the normal tint, which is white and leaves the image's own colour
  // unchanged.
  EXPECT_EQ(img->tintColor(), Color::white());
  button->SetInteractable(false);
  Tap(c);
  EXPECT_EQ(clicks, 1);
  EXPECT_LT(img->tintColor().a, 1.0f);  // disabled tint
  button->SetInteractable(true);
  // The button itself is interactable again at this point, so the group alone is what blocks this
  // tap.
  img->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Tap(c);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ToggleFlipsOnClickAndShowsItsGraphic) {
  Image* back = ImageElement("Toggle", nullptr, {176, 96}, {0, 0});
  Image* on = ImageElement("On", back->gameObject(), {176, 96}, {0, 0});
  // The graphic covers the whole toggle; taking it out of hit testing leaves the toggle's own
  // image to receive the tap.
  on->SetRaycastTarget(false);
  auto* toggle = back->gameObject()->AddComponent<Toggle>();
  toggle->graphic = on;
  std::vector<bool> heard;
  toggle->onValueChanged.AddListener([&](bool v) { heard.push_back(v); });
  // Puts the toggle and its graphic in the off state without adding an entry to the list of heard
  // values.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(on->fadeAlpha(), 0);
  Tap(CentreOf(back->gameObject()));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(on->fadeAlpha(), 1);
  toggle->SetIsOn(true);  // no change, no notice
  toggle->SetIsOn(false);
  // The tap gives true and the last SetIsOn gives false; the call between them changed nothing.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// Builds a slider by hand from a root image, a fill and a handle. Each change of value lands in
// "heard", and "left" and "y" let a test aim at a fraction of the 400 wide track.
class SliderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* root = Element("Slider", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 48});
    root->AddComponent<Image>();
    GameObject* fillArea = Element("Fill Area", root, {0, 0}, {1, 1}, {0, 0});
    GameObject* fill = Element("Fill", fillArea, {0, 0}, {1, 1}, {0, 0});
    // The fill is for show, so presses go past it to the slider's own image.
    fill->AddComponent<Image>()->SetRaycastTarget(false);
    GameObject* area = Element("Handle Slide Area", root, {0, 0}, {1, 1}, {0, 0});
    GameObject* handle = Element("Handle", area, {0, 0}, {0, 1}, {88, 40});
    handle->AddComponent<Image>();
    slider = root->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    // Pixel positions are read after the layout is built, since the pointer helpers take screen
    // points.
    left = root->GetComponent<RectTransform>()->pixelRect().xMin();
    y = root->GetComponent<RectTransform>()->pixelRect().center().y;
  }
  Slider* slider = nullptr;
  std::vector<float> heard;
  float left = 0, y = 0;
};

TEST_F(SliderTest, ValuesAreClampedAndEveryChangeIsHeard) {
  slider->SetMaxValue(2);
  slider->SetWholeNumbers(true);
  slider->SetValue(0);  // unchanged: no notice
  slider->SetValue(1);
  slider->SetValue(5);     // clamped to 2
  slider->SetValue(2.2f);  // still 2: no notice
  slider->SetValue(-3);    // clamped to 0
  EXPECT_EQ(heard, (std::vector<float>{1, 2, 0}));
  slider->SetValue(2);
  // Shrinking the range pulls the value along, from 2 to 1, and counts as a change, so listeners
  // hear it.
  slider->SetMaxValue(1);  // the range shrinks under the value
  EXPECT_EQ(slider->value(), 1);
  EXPECT_EQ(heard.back(), 1);
  slider->SetMaxValue(0);
  EXPECT_EQ(slider->value(), 0);
  // Neither of these two calls changes the value, so the list below ends with the 0 from the
  // shrunken range.
  slider->SetValueWithoutNotify(0);
  slider->SetMinValue(0);
  EXPECT_EQ(heard, (std::vector<float>{1, 2, 0, 2, 1, 0}));
  // NaN compares false with everything, so a plain min and max clamp could let it through; the
  // value has to stay at 0.
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(slider->value(), 0);
}

TEST_F(SliderTest, DraggingSetsTheValueAndMovesFillAndHandle) {
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  Down({left + 400 * 0.3f, y});  // a slider moves on the press, with no drag threshold
  // 30% of the track in a range of 0 to 10 gives 3.
  EXPECT_EQ(slider->value(), 3);
  MoveTo({left + 400 * 0.72f, y});
  // 72% gives 7.2, which whole numbers round to 7.
  EXPECT_EQ(slider->value(), 7);
  MoveTo({left + 2000, y});
  // A pointer far beyond the right end still drives the slider and is held at the maximum.
  EXPECT_EQ(slider->value(), 10);
  Up({left + 2000, y});
  // One notice per changed value; the release adds none.
  EXPECT_EQ(heard, (std::vector<float>{3, 7, 10}));
  // Fill and handle follow through their anchors: the value's share of the range, here 10 of 10,
  // is the anchor's x.
  EXPECT_EQ(slider->handleRect->anchorMin().x, 1);
  EXPECT_EQ(slider->fillRect->anchorMax().x, 1);
  slider->SetValue(5);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax().x, 0.5f);
  slider->SetInteractable(false);
  Down({left + 10, y});
  // This press is at 10 / 400 of the track and would round to 0, so an unchanged 5 shows that it
  // was ignored.
  EXPECT_EQ(slider->value(), 5);
}

TEST_F(SliderTest, AHandleKeepsItsSizeAcrossTheTrack) {
  // The fixture's handle is stretched over the track's height (as the store lays it out); a knob laid out
  // round at the track's middle (as the settings page has it) must stay round. The value moves both along
  // the track and reshapes neither.
  RectTransform* stretched = slider->handleRect.get();
  GameObject* knob =
      Element("Knob", stretched->parentRect()->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {88, 88});
  RectTransform* round = knob->GetComponent<RectTransform>();
  for (RectTransform* handle : {stretched, round}) {
    slider->handleRect = handle;
    for (float value : {0.0f, 0.25f, 1.0f}) {
      slider->SetValue(value);
      EXPECT_FLOAT_EQ(handle->anchorMin().x, value);
      EXPECT_FLOAT_EQ(handle->rect().width, 88) << handle->gameObject()->name() << " at " << value;
      EXPECT_FLOAT_EQ(handle->rect().height, 88) << handle->gameObject()->name() << " at " << value;
    }
  }
}

// Sets up a 1000 high view with 4000 of content and one button inside it. The content can
// therefore scroll from 0 to 4000 - 1000 = 3000, the range that the tests below count on.
class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    view = Element("Scroll View", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 1000});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    content = Element("Content", view, {0, 1}, {1, 1}, {0, 4000});
    // With the pivot and the anchors at the top edge, the content's y is 0 at the start of the
    // list and grows as it scrolls.
    content->GetComponent<RectTransform>()->SetPivot({0.5f, 1});
    button = ImageElement("Entry", content, {600, 200}, {0, -100})->gameObject()->AddComponent<Button>();
    button->gameObject()->GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    button->onClick.AddListener([this] { ++clicks; });
    scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->horizontal = false;
  }
  // How far the list has scrolled, in canvas units; negative when pulled past the start.
  float ContentY() const { return content->GetComponent<RectTransform>()->anchoredPosition().y; }
  GameObject* view = nullptr;
  GameObject* content = nullptr;
  Button* button = nullptr;
  ScrollRect* scroll = nullptr;
  int clicks = 0;
};

TEST_F(ScrollTest, ADragStartedOnAnEntryScrollsAndCancelsItsClick) {
  Vector2 p = CentreOf(button->gameObject());
  Tap(p);  // a plain tap clicks
  EXPECT_EQ(clicks, 1);
  Down(p);
  MoveTo(p + Vector2{0, 5});  // under the threshold: nothing moves
  EXPECT_EQ(ContentY(), 0);
  MoveTo(p + Vector2{0, 300});
  // Once past the threshold the content catches up with the whole distance from the press, so it
  // moves by 300 and not by 300 less the threshold.
  EXPECT_NEAR(ContentY(), 300, 1e-3f);
  EXPECT_FALSE(button->isPressed());  // the drag took the pointer away from the button
  Up(p + Vector2{0, 300});
  // Still 1, from the plain tap: the release that ended the drag must not count as a second click.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, EdgesClampOrSpringBackAndInertiaCarriesOn) {
  Vector2 c = CentreOf(view);
  // Pull down past the start: elastic gives a little, then springs back to 0.
  Down(c);
  MoveTo(c + Vector2{0, -400});
  float pulled = ContentY();
  EXPECT_LT(pulled, 0);
  // The content follows, but by less than the pointer's 400, which is the elastic resistance.
  EXPECT_GT(pulled, -400);
  Up(c + Vector2{0, -400});
  // The spring works over frames, so it needs some to settle before the check.
  app_->RunFrames(30);
  EXPECT_NEAR(ContentY(), 0, 1);
  // A fling keeps going after release and slows down.
  Down(c);
  MoveTo(c + Vector2{0, 100});
  // Frames run between the moves so that the drag spans some time; without any there would be no
  // speed to carry on with.
  app_->RunFrame();
  MoveTo(c + Vector2{0, 400});
  app_->RunFrame();
  Up(c + Vector2{0, 400});
  float released = ContentY();
  app_->RunFrame();
  EXPECT_GT(ContentY(), released);
  EXPECT_GT(scroll->velocity().y, 0);
  app_->RunFrames(200);
  // The speed has to reach exactly 0, not just become small, or the list would creep on.
  EXPECT_EQ(scroll->velocity().y, 0);
  EXPECT_LE(ContentY(), 3000 + 1);  // never past the end: 4000 of content in a 1000 view
  // Clamped: the content cannot leave its range at all.
  scroll->movementType = ScrollMovementType::Clamped;
  // With inertia off, the content's position below comes from the pointer alone.
  scroll->inertia = false;
  Down(c);
  // 5000 is more than the whole range of 3000, so each of these two moves must hit its end
  // wherever the fling left the content.
  MoveTo(c + Vector2{0, -5000});
  EXPECT_NEAR(ContentY(), 0, 1e-3f);
  MoveTo(c + Vector2{0, 5000});
  EXPECT_NEAR(ContentY(), 3000, 1e-3f);
  Up(c + Vector2{0, 5000});
}

// The mouse wheel, through the input module: it scrolls the list under the pointer by notches, never past
// its ends, and a list that runs sideways takes the wheel's up and down.
TEST_F(ScrollTest, TheWheelScrollsTheListUnderThePointerAndStopsAtItsEnds) {
  engine::Input::Install(*app_);
  UISystem::Ins().Attach(*app_, nullptr);
  Vector2 c = CentreOf(view);
  auto wheel = [&](Vector2 at, Vector2 notches) {
    engine::Input::Inject(engine::InputEvent::Scroll(at, notches));
    app_->RunFrame();
  };
  wheel(c, {0, -3});  // toward the player: further down the list
  EXPECT_NEAR(ContentY(), 3 * scroll->scrollSensitivity, 1e-3f);
  wheel(c, {0, 10});
  EXPECT_NEAR(ContentY(), 0, 1e-3f);
  wheel(c, {0, -100});
  EXPECT_NEAR(ContentY(), 3000, 1e-3f);
  app_->RunFrames(10);
  EXPECT_NEAR(ContentY(), 3000, 1e-3f) << "no spring-back: the wheel never overshoots";
  wheel({5, 5}, {0, 5});  // beside the list
  EXPECT_NEAR(ContentY(), 3000, 1e-3f);

  scroll->horizontal = true;
  scroll->vertical = false;
  content->GetComponent<RectTransform>()->SetSizeDelta({4000, 0});
  content->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 1});
  content->GetComponent<RectTransform>()->SetPivot({0, 0.5f});
  content->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
  wheel(c, {0, -2});
  EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition().x, -2 * scroll->scrollSensitivity,
              1e-3f);
  UISystem::Ins().Detach();
}

}  // namespace

namespace {

TEST_F(UiTest, PointerEventsFromTheInputModuleReachTheUI) {
  // Unlike the tests above, which use the fixture's pointer helpers, this one goes through the
  // real input queue, so both the input module and the UI have to be attached to the App.
  engine::Input::Install(*app_);
  // No render device is given; pointer handling has to work without one.
  UISystem::Ins().Attach(*app_, nullptr);
  Image* img = ImageElement("Button", nullptr, {300, 120}, {0, 0});
  auto* button = img->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Vector2 c = CentreOf(img->gameObject());
  engine::Input::InjectPointer(kMouseRightPointer, PointerPhase::Down, c);  // not a UI pointer
  engine::Input::InjectPointer(kMouseRightPointer, PointerPhase::Up, c);
  // Injected events reach the UI when a frame runs, so each check has to follow a RunFrame.
  app_->RunFrame();
  EXPECT_EQ(clicks, 0);
  engine::Input::InjectPointer(0, PointerPhase::Down, c);  // a touch
  // Press, move and release all arrive within one frame and must be handled in order, not merged
  // into the last state. The 3 unit wobble must not spoil the click.
  engine::Input::InjectPointer(0, PointerPhase::Moved, c + Vector2{3, 0});
  engine::Input::InjectPointer(0, PointerPhase::Up, c + Vector2{3, 0});
  app_->RunFrame();
  EXPECT_EQ(clicks, 1);
  UISystem::Ins().Detach();
}

}  // namespace
