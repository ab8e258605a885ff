#pragma once
// Pages drawn headless at phone sizes: the sizes and their test names, a renderer with the game UI on an
// app, pictures saved to <build>/ui_shots/ for review, the checks that what a page shows lies on the
// screen, and an app that reads the packed bundles the way the game does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/math/rect.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "tests/support/log_capture.h"

namespace sftest {

struct PhoneSize {
  int w, h;
};

// A smaller, the reference and a taller phone.
inline const std::vector<PhoneSize> kPhoneSizes = {{720, 1280}, {1080, 1920}, {1080, 2400}};

// "720x1280": the name of a test drawn at that size.
std::string PhoneSizeName(const ::testing::TestParamInfo<PhoneSize>& info);

// Whether the build has made the UI sprites (target generated_ui); `sprite` names one of them.
bool UiSpritesBuilt(const std::string& sprite = "panel_bg.png");

// A renderer on a headless GL device of `size` (a null device when `headless` is false or this machine has
// no GL), attached to `app`, with the game UI installed on it reading the sources' and the generated art.
std::unique_ptr<engine::RenderSystem> AttachGameUI(engine::App& app, PhoneSize size, bool headless = true);
// Whether it draws for real.
bool Draws(engine::RenderSystem& render);

// <build>/ui_shots/<page>_<w>x<h>.png, its folder made.
std::filesystem::path ShotPath(const std::string& page, PhoneSize size);
// Saves a picture of the next frame to ShotPath and runs that frame; returns the picture's path.
std::filesystem::path Shoot(engine::App& app, engine::RenderSystem& render, const std::string& page,
                            PhoneSize size);

engine::Rect ScreenRect(PhoneSize size);
engine::Rect PixelRect(engine::GameObject* object);
// `r` lies inside `bounds`, give or take half a pixel; `what` names it in a failure.
void ExpectInside(const engine::Rect& r, const engine::Rect& bounds, const std::string& what);
void ExpectOnScreen(engine::GameObject* object, PhoneSize size, const std::string& what);
// After a layout pass, each of the objects at `paths` below `view` is there and on the screen.
void ExpectOnScreen(engine::GameObject* view, const std::vector<std::string>& paths, PhoneSize size);

// Every error line logged, one a line ("" when there is none).
std::string LoggedErrors(const LogCapture& log);

// A page test drawn at each phone size: an app on a 1/30 s clock reading the sources, with the game UI on
// a headless renderer of the size. Skipped when the UI sprites are not built.
class PageShotTest : public ::testing::TestWithParam<PhoneSize> {
 protected:
  void SetUp() override;
  void TearDown() override;
  PhoneSize Size() const { return GetParam(); }
  std::filesystem::path Shoot(const std::string& page) {
    return sftest::Shoot(*app_, *render_, page, Size());
  }
  engine::Rect Screen() const { return ScreenRect(Size()); }
  void ExpectOnScreen(engine::GameObject* object, const std::string& what) {
    sftest::ExpectOnScreen(object, Size(), what);
  }
  void ExpectOnScreen(engine::GameObject* view, const std::vector<std::string>& paths) {
    sftest::ExpectOnScreen(view, paths, Size());
  }

  std::unique_ptr<engine::App> app_;
  std::unique_ptr<engine::RenderSystem> render_;
};

// The game's way: an app on a 1/30 s clock reading the packed bundles next to the test executables, on a
// null renderer, with the game UI reading its layouts and sprites from those bundles.
class BundledApp {
 public:
  static std::filesystem::path ContentDir();
  // Whether the bundles are built.
  static bool Built();

  BundledApp();
  ~BundledApp();
  BundledApp(const BundledApp&) = delete;
  BundledApp& operator=(const BundledApp&) = delete;

  engine::App& app() { return *app_; }

 private:
  std::unique_ptr<engine::App> app_;
  std::unique_ptr<engine::RenderSystem> render_;
};

}  // namespace sftest
