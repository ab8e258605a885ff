#pragma once
// The whole program as serpentforge composes it, for the tests that play it end to end: this build's
// content, an app on a fixed 1/30 s clock with a data folder of its own, and the game's renderer. It ends
// the way the process does: the renderer, the app, then the services that outlive both (the tables, the
// language, the content root, the audio device), so the next test starts from nothing.
//
//   class TourTest : public sftest::ProgramTest {
//     void SetUp() override { StartProgram({.controlsSeen = false}); }
//   };
//
// A test that holds more than one program at a time, or keeps its own members, uses the two functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/program_setup.h"
#include "engine/app/app.h"
#include "engine/render/render_system.h"
#include "game/bot/own_snake.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/ui_page.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace sftest {

struct ProgramSetup {
  int width = 540;
  int height = 960;
  bool gpu = false;   // the headless GPU (the null renderer where there is none); else the null renderer
  bool gles = false;  // with `gpu`: an OpenGL ES 3.0 context, as on the phone
  // A player who has read the controls page: a first game would open it over the play scene and hold
  // the clock.
  bool controlsSeen = true;
  uint64_t seed = 1;
  std::filesystem::path content;  // empty: this build's (beside the built program)
  // Runs on the new app before the program is set up in it: the settings the player starts with.
  std::function<void(engine::App&)> beforeProgram;
};

// Makes `app` with its data in `dataDir` and sets the program up in it; the renderer, or null (with a
// test failure) when none could be made.
std::unique_ptr<engine::RenderSystem> StartProgram(std::unique_ptr<engine::App>& app,
                                                   const std::filesystem::path& dataDir,
                                                   const ProgramSetup& setup = {});
// Ends what StartProgram made, as the process would (either may already be gone).
using app::EndProgram;

// The player's own snake of the running game, or null.
using bot::OwnSnake;

// The page of class T as the page stack holds it (made or not), and whether it shows.
template <class T>
T* PageOf() {
  Common::UIPage* pages = Common::UIPage::Instance();
  return pages ? pages->getView<T>(false) : nullptr;
}
template <class T>
bool Shown() {
  T* page = PageOf<T>();
  return page && page->view && page->view->activeInHierarchy();
}

// A test of the composed program: StartProgram from SetUp, and the end after each test.
class ProgramTest : public ::testing::Test {
 protected:
  // The program in the fixture's data folder; a failure here ends the test.
  void StartProgram(const ProgramSetup& setup = {});
  void TearDown() override { EndProgram(render_, app_); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      app_->RunFrame();
  }
  // Runs frames until `done` holds, at most `limit` of them; whether it came to hold.
  bool Until(const std::function<bool()>& done, int limit);

  LogCapture log_;
  TempDir data_;
  std::unique_ptr<engine::App> app_;
  std::unique_ptr<engine::RenderSystem> render_;
};

}  // namespace sftest
