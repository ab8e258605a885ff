// Named axes and buttons, pads, pointers and the event queue, through a real app and its input step.
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/platform/window_area.h"
#include "tests/support/log_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

// Drives the static Input interface through a real App: events are injected, a frame processes
// them, and the queries then show the new state. An injected event has no effect on the queries
// until the next Frame(), so several events before one frame count as simultaneous. The fixed step
// of 1/30 s makes the smoothed axis values predictable. InputTest makes a new App for each test,
// while the MappingFile tests start theirs by hand, after input.json has been put in its temporary
// data directory.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<App>(AppOptions{.fixedDelta = 1.0 / 30}); }
  void TearDown() override { app.reset(); }
  void Frame() { app->RunFrame(); }
  std::unique_ptr<App> app;
};

TEST_F(InputTest, KeysDriveTheAxesRawAndSmoothedAndOppositeKeysCancel) {
  Input::InjectKey(KeyCode::RightArrow, true);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.1f, 1e-5f);  // sensitivity 3 per second, 1/30 s
  // At 3 * 1/30 = 0.1 per frame, nine more frames bring the axis from 0.1 to 1.
  for (int i = 0; i < 9; ++i)
    Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-5f);

  // RightArrow is still held, so both directions of the axis are active.
  Input::InjectKey(KeyCode::A, true);  // left too: they cancel
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.9f, 1e-5f);  // falls back at gravity 3 per second
  // Only A is left. The axis stood at 0.9; without the snap it would read 0.8 after this frame,
  // not -0.1.
  Input::InjectKey(KeyCode::RightArrow, false);
  Frame();
  // Reversing snaps through zero, then climbs toward -1.
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.1f, 1e-5f);

  Input::InjectKey(KeyCode::W, true);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  // Release and press fall into the same frame, so the raw axis goes from 1 to -1 without a frame
  // at 0.
  Input::InjectKey(KeyCode::W, false);
  Input::InjectKey(KeyCode::DownArrow, true);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
}

TEST_F(InputTest, ButtonEdgesLastExactlyOneFrame) {
  Input::InjectKey(KeyCode::Space, true);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  Frame();
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));
  Input::InjectKey(KeyCode::Space, false);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  Frame();
  EXPECT_FALSE(Input::GetButtonUp("Jump"));

  // Down and up within one frame: both edges, not held.
  Input::InjectKey(KeyCode::Return, true);
  Input::InjectKey(KeyCode::Return, false);
  // Both events wait in the queue until this frame, so a tap shorter than a frame is not lost.
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  EXPECT_TRUE(Input::GetButtonUp("Submit"));
  EXPECT_FALSE(Input::GetButton("Submit"));

  // A button with several keys goes down when the first does and up when the last lets go.
  Input::InjectKey(KeyCode::J, true);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  // Control goes down before J lets go, so the button is held throughout and shows neither edge.
  Input::InjectKey(KeyCode::LeftControl, true);
  Input::InjectKey(KeyCode::J, false);
  Frame();
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));
  EXPECT_FALSE(Input::GetButtonUp("Fire1"));
  EXPECT_TRUE(Input::GetButton("Fire1"));
  Input::InjectKey(KeyCode::LeftControl, false);
  Input::InjectGamepadButton(GamepadButton::B, true);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  EXPECT_TRUE(Input::GetButtonDown("Fire2"));
  // Pad button B works Fire2 only, not Cancel, which needs Escape here.
  EXPECT_FALSE(Input::GetButton("Cancel"));
  Input::InjectKey(KeyCode::Escape, true);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Cancel"));
}

TEST_F(InputTest, PadSticksHaveADeadZoneAndTheLargerSourceWins) {
  struct Case {
    float stick, axis;
  };
  // The values fit a dead zone of 0.19 with the rest stretched to the full range: (0.595 - 0.19) /
  // (1 - 0.19) = 0.405 / 0.81 = 0.5. Without the stretch the axis would jump at the edge of the
  // zone. Input beyond the range, such as -3, is clamped.
  for (Case c :
       {Case{0.1f, 0}, Case{-0.19f, 0}, Case{0.595f, 0.5f}, Case{-0.595f, -0.5f}, Case{1, 1}, Case{-3, -1}}) {
    SCOPED_TRACE(c.stick);
    Input::InjectAxis(GamepadAxis::LeftY, c.stick);
    Frame();
    // A stick is not smoothed: GetAxis reaches the full value within one frame, just like
    // GetAxisRaw.
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.axis, 1e-5f);
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.axis, 1e-5f);
  }
  // Stick at half left, key to the right: the key's smoothed 0.1 is smaller, its raw 1 larger.
  Input::InjectAxis(GamepadAxis::LeftX, -0.595f);
  Input::InjectKey(KeyCode::D, true);
  Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // This query gives the stick as injected, before dead zone and stretching.
  EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftX), -0.595f, 1e-6f);
}

TEST_F(InputTest, UnmappedNamesReadAsZeroAndLogOnce) {
  sftest::LogCapture log;
  EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
  EXPECT_FALSE(Input::GetButtonDown("Dance"));
  EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0.0f);
  // Three queries but two names: asking for "Sideways" again through GetAxisRaw logs nothing more.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("input axis \"Sideways\" is not mapped"));
}

TEST_F(InputTest, PointerEventsArriveInOrderAndPointerStatesFollowThem) {
  std::vector<std::pair<std::string, int>> observed;
  Input::AddEventObserver([&](const InputEvent& e, int frame) {
    observed.push_back({EncodeInputEvent(e), frame});
  });

  Input::InjectPointer(0, PointerPhase::Down, {100, 200});
  Input::InjectPointer(1, PointerPhase::Down, {500, 600});
  Input::InjectPointer(0, PointerPhase::Moved, {110, 190});
  Input::InjectKey(KeyCode::Space, true);
  Input::InjectPointer(kMouseLeftPointer, PointerPhase::Down, {5, 6});
  Frame();
  const auto& events = Input::pointerEvents();
  // The key event is left out and the pointers keep their order; frameEvents() below holds all
  // five.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], InputEvent::Pointer(0, PointerPhase::Down, {100, 200}));
  EXPECT_EQ(events[1], InputEvent::Pointer(1, PointerPhase::Down, {500, 600}));
  EXPECT_EQ(events[2], InputEvent::Pointer(0, PointerPhase::Moved, {110, 190}));
  EXPECT_EQ(events[3].pointerId, kMouseLeftPointer);
  EXPECT_EQ(Input::frameEvents().size(), 5u);

  auto touches = Input::touches();
  // The mouse is a pointer event but not a touch, so only pointers 0 and 1 are listed.
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);  // moved in the frame it began: still began
  // The position is the latest one in the frame, not where the touch began.
  EXPECT_EQ(touches[0].position, Vector2(110, 190));
  EXPECT_TRUE(touches[0].pressed);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(5, 6));

  Input::InjectPointer(0, PointerPhase::Moved, {130, 170});
  Input::InjectPointer(1, PointerPhase::Up, {500, 600});
  Frame();
  // `touches` is a copy, so it has to be fetched again after each frame.
  touches = Input::touches();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  // The move since the last frame: 130 - 110 = 20 and 170 - 190 = -20.
  EXPECT_EQ(touches[0].delta, Vector2(20, -20));
  // A lifted touch stays listed for the frame of its Up event, so that callers get to see the end.
  EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
  EXPECT_FALSE(touches[1].pressed);
  // The mouse had no event in this frame: its down edge is over, but the button is still held.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Frame();
  touches = Input::touches();
  ASSERT_EQ(touches.size(), 1u);  // the ended touch is gone a frame later
  // No event for pointer 0 in this frame, so it is held but not moving.
  EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::pointerEvents().empty());

  // The observer saw every processed event, in order, with the frame it was processed at.
  ASSERT_EQ(observed.size(), 7u);
  EXPECT_EQ(observed[0], std::make_pair(std::string("pointer 0 down 100 200"), 0));
  EXPECT_EQ(observed[3], std::make_pair(std::string("key Space 1"), 0));
  EXPECT_EQ(observed[6], std::make_pair(std::string("pointer 1 up 500 600"), 1));
}

TEST_F(InputTest, EventsHaveALineFormThatReadsBack) {
  for (const InputEvent& e :
       {InputEvent::Key(KeyCode::LeftArrow, true), InputEvent::Button(GamepadButton::DPadUp, false),
        InputEvent::Axis(GamepadAxis::RightTrigger, 0.3f),
        InputEvent::Pointer(-2, PointerPhase::Moved, {1.5f, 1079}), InputEvent::Scroll({40, 700}, {0, -1.5f}),
        InputEvent::Text("http://a b \"q\" \\ 李"), InputEvent::Text("")}) {
    auto back = DecodeInputEvent(EncodeInputEvent(e));
    ASSERT_TRUE(back.has_value()) << EncodeInputEvent(e);
    EXPECT_EQ(*back, e);
  }
  for (const char* bad :
       {"", "key Nope 1", "key Space 2", "axis LeftX nan", "pointer x down 1 2", "pointer 1 sideways 1 2",
        "axis LeftX 0.5 extra", "scroll 1 2 3", "scroll 1 2 inf 0", "text abc", "text \"open", "text 12"})
    EXPECT_FALSE(DecodeInputEvent(bad).has_value()) << bad;
}

TEST_F(InputTest, SdlEventsGoThroughTheSameQueueAndQuitAsksTheAppToStop) {
  // SDL's event queue has to be running before SDL_PushEvent can be used; the matching quit is at
  // the end of the test.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  // The other tests inject straight into Input. Here the frame has to fetch the events from SDL's
  // queue.
  Input::SetPlatformPolling(true);
  std::vector<Uint32> watched;
  Input::AddPlatformEventWatch([&](const SDL_Event& e) { watched.push_back(e.type); });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_K;
  SDL_PushEvent(&key);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's vertical axis grows downward, so full negative must arrive as +1 on Vertical.
  axis.caxis.value = -32767;  // SDL's up
  SDL_PushEvent(&axis);
  Frame();
  // Only the scancode of the key event was filled in, so the key is recognised by its position,
  // not by its symbol.
  EXPECT_TRUE(Input::GetButtonDown("Fire2"));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  EXPECT_EQ(Input::frameEvents().front(), InputEvent::Key(KeyCode::K, true));
  // Watchers see SDL's events as they come (a real pad would add its own arrival first).
  EXPECT_NE(std::find(watched.begin(), watched.end(), Uint32(SDL_KEYDOWN)), watched.end());
  EXPECT_NE(std::find(watched.begin(), watched.end(), Uint32(SDL_CONTROLLERAXISMOTION)), watched.end());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Quitting is only a request: the frame completes and the app is still there to be asked.
  Frame();
  EXPECT_TRUE(app->quitRequested());
  // The app goes before the SDL subsystem it polls. TearDown's own reset then finds an empty
  // pointer and does nothing.
  app.reset();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(InputTest, TheWindowsFocusAndMinimisingReachTheFocusObservers) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  Input::SetPlatformPolling(true);
  std::vector<bool> seen;
  int handle = Input::AddFocusObserver([&](bool focused) { seen.push_back(focused); });
  auto window = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_MOVED);  // nothing to do with attention
  Frame();
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
  Input::RemoveFocusObserver(handle);
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_EQ(seen.size(), 4u);
  app.reset();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The wheel and the pointers of a window whose frame sits between bars: positions count from the frame's
// lower left, and the wheel's notches reach the UI's events and the frame's scroll total.
TEST_F(InputTest, PointersAndTheWheelCountFromTheFrameShownInTheWindow) {
  sftest::ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
  bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_Window* window = video ? SDL_CreateWindow("input", 0, 0, 800, 450, SDL_WINDOW_HIDDEN) : nullptr;
  if (!window) {
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no SDL offscreen video here";
  }
  Input::SetPlatformPolling(true);
  WindowArea::Set({273, 0, 253, 450});  // a 9:16 frame in the middle of a wide window
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.windowID = SDL_GetWindowID(window);
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 300;
  down.button.y = 49;  // 400 from the bottom
  SDL_PushEvent(&down);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = SDL_GetWindowID(window);
  wheel.wheel.preciseY = -2;
  wheel.wheel.y = -2;
  wheel.wheel.mouseX = 400;
  wheel.wheel.mouseY = 349;
  SDL_PushEvent(&wheel);
  Frame();
  ASSERT_EQ(Input::pointerEvents().size(), 2u);
  EXPECT_EQ(Input::pointerEvents()[0], InputEvent::Pointer(kMouseLeftPointer, PointerPhase::Down, {27, 400}));
  EXPECT_EQ(Input::pointerEvents()[1], InputEvent::Scroll({127, 100}, {0, -2}));
  EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, -2}));
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 0})) << "the wheel counts per frame";

  WindowArea::Set({});
  app.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- The mapping file -----------------------------------------------------------------------------------

class MappingFile : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir / "input.json"; }
  void Write(const std::string& text) const { std::ofstream(File()) << text; }
  // Separate from the fixture's set-up, so that a test can write input.json first. The caller must
  // hold on to the result, or the app ends at once.
  std::unique_ptr<App> Start() {
    return std::make_unique<App>(AppOptions{.fixedDelta = 1.0 / 30, .dataDir = dir.path()});
  }
  // A member of the fixture, so the directory outlives the app, which is a local of the test body.
  sftest::TempDir dir;
};

TEST_F(MappingFile, AMissingFileIsWrittenWithTheDefaults) {
  auto app = Start();
  // This first use of Input sets up the mapping, so it must come before the check that the file
  // exists.
  EXPECT_NE(Input::mapping().FindButton("Jump"), nullptr);
  ASSERT_TRUE(std::filesystem::exists(File()));
  InputMapping reread;
  std::string error;
  std::ifstream in(File());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Read on top of an empty mapping, not the defaults: an entry absent from the file would
  // otherwise be filled in and go unnoticed.
  ASSERT_TRUE(InputMapping::Parse(text, InputMapping{}, reread, error)) << error;
  EXPECT_EQ(reread.ToJson(), InputMapping::Defaults().ToJson());
}

TEST_F(MappingFile, EntriesOverrideTheDefaultsFieldByFieldAndMayAddNames) {
  // "Jump" names only its keys, "Dash" is a new button, and "Horizontal" changes a single field.
  Write(R"({"buttons": {"Jump": {"keys": ["K"]}, "Dash": {"keys": ["LeftShift"], "gamepad": ["X"]}},
            "axes": {"Horizontal": {"deadZone": 0.5}}})");
  auto app = Start();
  Input::InjectKey(KeyCode::K, true);
  Input::InjectGamepadButton(GamepadButton::X, true);
  // Would pass a dead zone of 0.19 and give about 0.26, so the zero below shows that the file's
  // 0.5 is in force.
  Input::InjectAxis(GamepadAxis::LeftX, 0.4f);
  Input::InjectKey(KeyCode::Space, true);
  app->RunFrame();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButtonDown("Dash"));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);  // inside the wider dead zone
  // Space stays down, so Jump would still be held if the file's keys had been added to the default
  // ones instead of replacing them.
  Input::InjectKey(KeyCode::K, false);
  app->RunFrame();
  EXPECT_FALSE(Input::GetButton("Jump"));  // Space no longer jumps
  // The rest of Horizontal kept its defaults.
  EXPECT_EQ(Input::mapping().FindAxis("Horizontal")->positive.size(), 2u);
}

TEST_F(MappingFile, AnOlderFilesRetiredDefaultsGiveWayToTodaysAndAChoiceStays) {
  // Version 1 wrote the dodge on left Alt by default; the Alt of Alt+Enter fired it.
  struct Case {
    const char* file;
    std::vector<KeyCode> dodge;  // Fire2's keys as read
    bool rewritten;
  };
  const Case cases[] = {
      {R"({"version": 1, "buttons": {"Fire2": {"keys": ["K", "LeftAlt"]}}})",
       {KeyCode::K, KeyCode::LeftShift},
       true},
      {R"({"version": 1, "buttons": {"Fire2": {"keys": ["LeftAlt"]}}})", {KeyCode::LeftAlt}, true},
      {R"({"version": 2, "buttons": {"Fire2": {"keys": ["K", "LeftAlt"]}}})",
       {KeyCode::K, KeyCode::LeftAlt},
       false},
      {R"({"buttons": {"Fire2": {"keys": ["K", "LeftAlt"]}}})", {KeyCode::K, KeyCode::LeftAlt}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file);
    auto app = Start();
    EXPECT_EQ(Input::mapping().FindButton("Fire2")->keys, c.dodge);
    EXPECT_EQ(Input::mapping().FindButton("Fire1")->keys, InputMapping::Defaults().FindButton("Fire1")->keys);
    InputMapping reread;
    std::string error;
    ASSERT_TRUE(InputMapping::Parse(sftest::ReadWholeFile(File()), InputMapping{}, reread, error)) << error;
    EXPECT_EQ(reread.ToJson() == Input::mapping().ToJson(), c.rewritten) << "the file says what is in use";
  }
}

TEST_F(MappingFile, ABadFileIsKeptAsideAndTheDefaultsServe) {
  // Four kinds of bad file: broken syntax, an unknown key name, a dead zone out of range, and a
  // top level that is not an object.
  for (const char* bad : {"{not json", R"({"buttons": {"Jump": {"keys": ["Spacebar"]}}})",
                          R"({"axes": {"Vertical": {"deadZone": 2}}})", R"(["axes"])"}) {
    SCOPED_TRACE(bad);
    // All rounds share one directory; a file kept from the round before would spoil the count
    // below.
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
      std::filesystem::remove_all(entry.path());
    Write(bad);
    sftest::LogCapture log;
    auto app = Start();
    // As this call triggers the loading, it has to precede the checks of the log and the
    // directory.
    EXPECT_EQ(Input::mapping().ToJson(), InputMapping::Defaults().ToJson());  // input starts on first use
    EXPECT_TRUE(log.Contains(LogLevel::Error, "input mapping"));
    int kept = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      // With start position 0, rfind tests for a prefix; the rest of the name is left open.
      if (name.rfind("input.json.broken-", 0) == 0) {
        ++kept;
        std::ifstream in(entry.path());
        // The text must survive unchanged, so that a user can repair their own file.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bad);
      }
    }
    EXPECT_EQ(kept, 1);
  }
}

}  // namespace
