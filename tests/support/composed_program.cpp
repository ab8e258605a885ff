#include "tests/support/composed_program.h"

#include "app/program_setup.h"
#include "engine/platform/settings.h"
#include "game/content/app_config.h"
#include "game/ui/screens/ui_controls.h"

namespace sftest {

std::unique_ptr<engine::RenderSystem> StartProgram(std::unique_ptr<engine::App>& app,
                                                   const std::filesystem::path& dataDir,
                                                   const ProgramSetup& setup) {
  const std::filesystem::path content = setup.content.empty() ? BuildRoot() / "app" : setup.content;
  Common::AppConfig::SetContentRoot(content.string());
  app = std::make_unique<engine::App>(engine::AppOptions{.headless = true,
                                                         .fixedDelta = 1.0 / 30.0,
                                                         .dataDir = dataDir,
                                                         .contentDir = content,
                                                         .seed = setup.seed});
  if (setup.controlsSeen) app->settings().SetInt(UIControls::kShownKey, 1);
  if (setup.beforeProgram) setup.beforeProgram(*app);
  auto render = app::SetUpProgram(
      *app, {.noGpu = !setup.gpu, .gles = setup.gles, .width = setup.width, .height = setup.height});
  EXPECT_TRUE(render) << "no renderer, not even the null one";
  return render;
}

void ProgramTest::StartProgram(const ProgramSetup& setup) {
  render_ = sftest::StartProgram(app_, data_.path(), setup);
  ASSERT_TRUE(render_);
}

bool ProgramTest::Until(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit && !done(); ++i)
    Frames(1);
  return done();
}

}  // namespace sftest
