#pragma once
// Wiring the game's UI into an app: component registration and the UI system's draw hook and file roots.
//
//   Common::RegisterGameUIComponents();        // before scene documents or layouts are read
//   Common::InstallGameUI(app, device);        // the game: layouts and sprites from the bundles
//   Common::InstallGameUI(app, device, roots); // tests and tools: from files below the roots
#include <filesystem>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render_device.h"

namespace Common {

// Registers the engine's UI components and the game UI's own (UIPage, UIButton, the animations, the
// UITest page's entry, …) with the component registry. Harmless to repeat.
void RegisterGameUIComponents();
// Registers the components, draws the UI into `device` in the app's Render phase (add it after the
// camera hooks; null: no drawing), and reads layouts and sprites from files below `roots` until the
// game points the loaders at its bundles.
void InstallGameUI(engine::App& app, engine::RenderDevice* device, std::vector<std::filesystem::path> roots);
// The same with layouts and sprites from the asset bundles (AssetsManager).
void InstallGameUI(engine::App& app, engine::RenderDevice* device);

}  // namespace Common
