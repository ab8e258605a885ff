#pragma once
// The composition root of the game: registers every component type and asset kind, connects the game's
// services to the engine (tables to the asset loader, audio to the mixer), and tears them down with the app.
namespace engine {
class App;
}

namespace app {

struct GameSetupOptions {
  bool window = false;  // a window exists: poll the platform's events
};

void SetUpGame(engine::App& app, const GameSetupOptions& options = {});

}  // namespace app
