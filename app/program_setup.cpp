// The program's composition root, in the order the parts need one another.
#include "app/program_setup.h"

#include "app/desktop_habits.h"
#include "app/game_setup.h"
#include "app/render_setup.h"
#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "engine/render/render_system.h"
#include "game/content/app_config.h"
#include "game/content/assets_manager.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/render/game_render_features.h"
#include "game/ui/ui_setup.h"

namespace app {

std::unique_ptr<engine::RenderSystem> SetUpProgram(engine::App& app, const ProgramOptions& options) {
  SetUpGame(app, {.window = options.window});
  // The first screen's bundles, pictures and meshes are read on a thread of their own meanwhile.
  if (!options.readAhead.empty()) Common::AssetsManager::Prefetch(options.readAhead, ReadAheadMakers());
  auto render = SetUpRendering(app, {.window = options.window,
                                     .noGpu = options.noGpu,
                                     .gles = options.gles,
                                     .width = options.width,
                                     .height = options.height,
                                     .desktop = options.window && options.desktop});
  LoadBundledShaders();
  // The look's components are registered even without a renderer, so every scene document still reads.
  if (render)
    InstallGameLook(*render);  // after the shaders: the features look theirs up when made
  else
    RegisterLookComponents();
  Common::InstallGameUI(app, render.get());
  if (render && options.window && options.desktop)
    InstallDesktopHabits(app, *render, {.dataDir = app.options().dataDir});
  return render;
}

void EndProgram(std::unique_ptr<engine::RenderSystem>& render, std::unique_ptr<engine::App>& app) {
  render.reset();
  app.reset();
  Common::ConfigManager::Dispose();
  Common::LanguageManager::Dispose();
  Common::AppConfig::SetContentRoot("");
  engine::AudioDevice::Close();
}

}  // namespace app
