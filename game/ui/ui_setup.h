#pragma once
// Wiring the game's UI into an app: component registration and the UI system's draw hook and file roots.
//
//   Common::RegisterGameUIComponents();        // before scene documents or layouts are read
//   Common::InstallGameUI(app, render.get());        // the game: layouts and sprites from the bundles
//   Common::InstallGameUI(app, render.get(), roots); // tests and tools: from files below the roots
// Install after Input::Install (pointer events are forwarded after input's step) and after the render
// system is made (the UI draws as its overlay).
#include <filesystem>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render_system.h"

namespace Common {

// Registers the engine's UI components and the game UI's own (UIPage, UIButton, the animations, the
// UITest page's entry, …) with the component registry. Harmless to repeat.
void RegisterGameUIComponents();
// Registers the components, draws the UI over `render`'s frames (null: no drawing, input still reaches the
// UI), and reads layouts and sprites from files below `roots`.
void InstallGameUI(engine::App& app, engine::RenderSystem* render, std::vector<std::filesystem::path> roots);
// The same with layouts and sprites from the asset bundles (AssetsManager).
void InstallGameUI(engine::App& app, engine::RenderSystem* render);

}  // namespace Common
