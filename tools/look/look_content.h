#pragma once
// File content for the look tools: the game's shaders, materials, models, textures, prefabs, volume
// profiles and scene documents read from the source folder (assets/) and the generated art, and a
// headless render system with the game's features, so a scene renders without packed bundles.
//
//   engine::App app(look::AppOptions());
//   look::Content content = look::InstallFileContent(app);
//   auto render = look::MakeRenderSystem(app, 1080, 1920);
//   app.scenes().LoadSceneNow("RenderTest");
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/render/render_system.h"

namespace look {

struct Folders {
  std::filesystem::path assets;     // holds BundleRes/ and Scenes/
  std::filesystem::path generated;  // the generated art: holds BundleRes/
};
// The folders of this build.
Folders DefaultFolders();

// Registers the render and look components and the game's shaders; installs the render asset loaders,
// the instanced renderers' model loader and the app's scene source over the folders. The number of
// shaders registered (0 when the shader folder can't be read).
int InstallFileContent(engine::App& app, const Folders& folders = DefaultFolders());

// A headless render system of the given size (GL ES 3.0 when asked) with the game's render features,
// attached to the app. Null (logged) when no GPU context can be had.
std::unique_ptr<engine::RenderSystem> MakeRenderSystem(engine::App& app, int width, int height,
                                                       bool gles = false);

}  // namespace look
