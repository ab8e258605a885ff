// serpentforge: reads the command line, builds the app with its backends, and runs the main loop.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "app/game_setup.h"
#include "app/render_setup.h"
#include "app/report.h"
#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/render/render_system.h"
#include "game/content/splash_set.h"
#include "game/render/game_render_features.h"
#include "game/ui/ui_setup.h"

namespace {

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : self.parent_path();
}

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "serpentforge";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "serpentforge";
  return std::filesystem::current_path() / "serpentforge-data";
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = app::ParseCommandLine(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "serpentforge: %s\n\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  app::CommandLine cl = *parsed;
  if (cl.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (cl.headless && cl.frames < 0) cl.frames = 600;
  // A headless run mixes its sound into nothing: SDL's dummy driver keeps decoding real without a sound card.
  if (cl.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (cl.headless && cl.fixedDt < 0) cl.fixedDt = 1.0 / 30.0;

  engine::AppOptions options;
  options.headless = cl.headless;
  options.fixedDelta = cl.fixedDt > 0 ? cl.fixedDt : 0;
  options.dataDir = cl.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(cl.dataDir);
  options.contentDir = ExecutableDir();
  options.seed = cl.seed;

  SplashSet::SplashScreenSet();  // at once, before anything is shown
  int framesRun = 0;
  std::string reportText;
  {
    engine::App game(options);
    engine::Log::Info(engine::Cat("serpentforge starting; data in ", options.dataDir.string()));
    app::SetUpGame(game, {.window = !cl.headless});
    auto render = app::SetUpRendering(
        game, {.window = !cl.headless, .noGpu = cl.noGpu, .width = cl.width, .height = cl.height});
    app::LoadBundledShaders();
    if (render) InstallGameLook(*render);  // after the shaders: the features look theirs up when made
    Common::InstallGameUI(game, render.get());
    std::string first = cl.scene.empty() ? "Boot" : cl.scene;
    if (!game.scenes().LoadSceneNow(first)) return 1;
    // The screenshot frame: the one asked for, else the last of a bounded run.
    int shotFrame = cl.screenshotFrame >= 0 ? cl.screenshotFrame : cl.frames - 1;
    while (!game.quitRequested() && (cl.frames < 0 || framesRun < cl.frames)) {
      if (render && !cl.screenshot.empty() && framesRun == shotFrame)
        render->RequestScreenshot(cl.screenshot);
      game.RunFrame();
      ++framesRun;
    }
    render.reset();
    reportText = app::BuildReport(game, framesRun);
  }
  SplashSet::Join();
  if (!cl.report.empty()) {
    if (!app::WriteReport(cl.report, reportText)) return 1;
    engine::Log::Info("report written to " + cl.report);
  }
  return 0;
}
