// Drawing pages headless at phone sizes and checking where their parts land.
#include "tests/game/ui/page_shot.h"

#include "engine/render/render_device.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/ui/ui_setup.h"
#include "tests/support/temp_dir.h"

namespace sftest {

// gtest allows only letters, digits and underscores in these names, so the sizes are joined by an
// "x".
std::string PhoneSizeName(const ::testing::TestParamInfo<PhoneSize>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

bool UiSpritesBuilt(const std::string& sprite) {
  return std::filesystem::exists(BuildRoot() / "generated/BundleRes/Sprites" / sprite);
}

std::unique_ptr<engine::RenderSystem> AttachGameUI(engine::App& app, PhoneSize size, bool headless) {
  engine::DeviceSettings s;
  s.backend = headless ? engine::DeviceBackend::Headless : engine::DeviceBackend::Null;
  s.width = size.w;
  s.height = size.h;
  auto device = engine::CreateRenderDevice(s);
  // With no GL the headless device comes back null; the null device takes its place, and Draws
  // then returns false.
  if (!device) {
    s.backend = engine::DeviceBackend::Null;
    device = engine::CreateRenderDevice(s);
  }
  auto render = std::make_unique<engine::RenderSystem>(std::move(device));
  render->AttachTo(app);
  Common::InstallGameUI(app, render.get(), {AssetRoot(), BuildRoot() / "generated"});
  return render;
}

bool Draws(engine::RenderSystem& render) {
  return render.device().backend() == engine::DeviceBackend::Headless;
}

std::filesystem::path ShotPath(const std::string& page, PhoneSize size) {
  std::filesystem::path folder = BuildRoot() / "ui_shots";
  std::filesystem::create_directories(folder);
  return folder / (page + "_" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png");
}

std::filesystem::path Shoot(engine::App& app, engine::RenderSystem& render, const std::string& page,
                            PhoneSize size) {
  std::filesystem::path picture = ShotPath(page, size);
  // The request must come before the frame runs, since it is that frame which gets saved.
  render.RequestScreenshot(picture);
  app.RunFrame();
  return picture;
}

engine::Rect ScreenRect(PhoneSize size) {
  return engine::Rect(0, 0, float(size.w), float(size.h));
}

// Reads the last layout without running one; the object must have a RectTransform.
engine::Rect PixelRect(engine::GameObject* object) {
  return object->GetComponent<engine::RectTransform>()->pixelRect();
}

// On a 1080 wide screen a right edge at 1080.4 passes and one at 1080.6 fails, which leaves room
// for rounding in the layout.
void ExpectInside(const engine::Rect& r, const engine::Rect& bounds, const std::string& what) {
  EXPECT_GE(r.xMin(), bounds.xMin() - 0.5f) << what;
  EXPECT_LE(r.xMax(), bounds.xMax() + 0.5f) << what;
  EXPECT_GE(r.yMin(), bounds.yMin() - 0.5f) << what;
  EXPECT_LE(r.yMax(), bounds.yMax() + 0.5f) << what;
}

// Runs no layout pass, unlike the overload that takes paths, so the caller must have laid out or
// run a frame since the last change.
void ExpectOnScreen(engine::GameObject* object, PhoneSize size, const std::string& what) {
  ExpectInside(PixelRect(object), ScreenRect(size), what);
}

void ExpectOnScreen(engine::GameObject* view, const std::vector<std::string>& paths, PhoneSize size) {
  engine::UISystem::Ins().Layout();
  for (const std::string& path : paths) {
    engine::Transform* t = view->transform().Find(path);
    // EXPECT with a null check, not ASSERT, so one missing path is reported and the rest are still
    // checked.
    EXPECT_NE(t, nullptr) << path;
    if (t) ExpectOnScreen(t->gameObject(), size, path);
  }
}

std::string LoggedErrors(const LogCapture& log) {
  std::string out;
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Error) out += line.text + "\n";
  return out;
}

void PageShotTest::SetUp() {
  // The skip returns from SetUp with app_ and render_ still null. gtest runs TearDown all the
  // same, so TearDown has to cope with that.
  if (!UiSpritesBuilt()) GTEST_SKIP() << "the UI sprites are not built (target generated_ui)";
  app_ = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 1.0 / 30, .contentDir = AssetRoot()});
  render_ = AttachGameUI(*app_, Size());
}

void PageShotTest::TearDown() {
  // The UI lets go first, while the renderer and app it was installed on still exist.
  if (engine::UISystem::Exists()) engine::UISystem::Ins().Detach();
  render_.reset();
  app_.reset();
  Common::LanguageManager::Dispose();
  Common::ConfigManager::Dispose();
}

std::filesystem::path BundledApp::ContentDir() {
  return BuildRoot() / "app";
}

bool BundledApp::Built() {
  // Only the resource map is looked for, as a sign that the bundles were built; the bundles
  // themselves are not checked.
  return std::filesystem::exists(ContentDir() / "Bundle" / "resMap.txt");
}

BundledApp::BundledApp() {
  app_ =
      std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 1.0 / 30, .contentDir = ContentDir()});
  engine::DeviceSettings s;
  s.backend = engine::DeviceBackend::Null;
  render_ = std::make_unique<engine::RenderSystem>(engine::CreateRenderDevice(s));
  render_->AttachTo(*app_);
  Common::InstallGameUI(*app_, render_.get());
}

// The explicit resets matter: members are destroyed only after this body, so without them the two
// managers would be disposed while the app was still alive.
BundledApp::~BundledApp() {
  if (engine::UISystem::Exists()) engine::UISystem::Ins().Detach();
  render_.reset();
  app_.reset();
  Common::ConfigManager::Dispose();
  Common::LanguageManager::Dispose();
}

}  // namespace sftest
