#pragma once
// The whole program's composition, as serpentforge runs it: the game's services, the render side with the
// bundled shaders and the game's look, and the game UI over the frame. Tests that run the real scenes set
// up the same way and then replace what they stand in for (tables, models, layouts).
//
//   auto render = app::SetUpProgram(app, {.noGpu = true});
//   ...
//   render.reset();  // before the app goes
#include <memory>
#include <string>
#include <vector>

namespace engine {
class App;
class RenderSystem;
}  // namespace engine

namespace app {

struct ProgramOptions {
  bool window = false;  // a window and the platform's events; else headless
  bool noGpu = false;   // the null renderer: draws are only recorded
  bool gles = false;    // an OpenGL ES 3.0 context, as on the phone
  int width = 540;
  int height = 960;
  // The window: open as large as the display allows at the game's shape (width x height when that fits),
  // keep the frame's shape whatever the window is dragged to, and the desktop's keys (desktop_habits.h).
  bool desktop = false;
  // The first screen's content ("Scenes/<name>.scene", "BundleRes/..."), read and made on a thread of its
  // own while the device opens (see AssetsManager::Prefetch); empty: none.
  std::vector<std::string> readAhead;
};

// Null only when not even the null device could be made (never in practice); the game then runs unseen.
std::unique_ptr<engine::RenderSystem> SetUpProgram(engine::App& app, const ProgramOptions& options);

// Ends a program SetUpProgram made (either may already be gone), and the process-wide state it left (the
// tables, the language, the content root, the audio device), so another can be set up in the same process.
void EndProgram(std::unique_ptr<engine::RenderSystem>& render, std::unique_ptr<engine::App>& app);

}  // namespace app
