#pragma once
// The render side of the composition root: the device for the command line's mode, the render system on the
// app's frame, and the loaders that find meshes, materials, textures, shaders and volume profiles in bundles.
#include <map>
#include <memory>
#include <string>

#include "game/content/asset_prefetch.h"

namespace engine {
class App;
class RenderSystem;
}  // namespace engine

namespace app {

struct RenderSetupOptions {
  bool window = false;
  bool noGpu = false;
  bool gles = false;
  int width = 540;
  int height = 960;
  bool desktop = false;  // the window fits the display and keeps the game's shape (see ProgramOptions)
};

// Null only when not even the null device could be made (never in practice).
std::unique_ptr<engine::RenderSystem> SetUpRendering(engine::App& app, const RenderSetupOptions& options);

// Every shader of the "Shader" bundle, registered by name. Returns how many loaded.
int LoadBundledShaders();

// What the start-up read-ahead makes on its thread: pictures decoded for drawing, meshes parsed; the
// loaders above take them.
std::map<std::string, Common::PrefetchMaker> ReadAheadMakers();

}  // namespace app
