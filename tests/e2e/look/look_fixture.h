#pragma once
// The shipped play scene from this build's bundles at a phone size, with the shipped page layouts, an own
// snake and helpers to lay out its body, set it off and see where things land on the screen. The scenes
// run on the null renderer (what lands where is geometry); with SF_LOOK_SHOTS set they are drawn on the
// headless GPU and Shot() writes pictures into <build>/look_shots for a person to judge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/core/game_event.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/ui_assets.h"
#include "game/world/player_move.h"
#include "tests/support/composed_program.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace looktest {

// Where the main camera shows a world point, in pixels from the bottom left.
inline engine::Vector3 OnScreen(const engine::Vector3& world) {
  engine::Camera* camera = engine::Camera::main();
  return camera ? camera->WorldToScreenPoint(world) : engine::Vector3::zero();
}

class LookTest : public ::testing::Test {
 protected:
  void Start(int width, int height) {
    width_ = width;
    height_ = height;
    const bool shots = std::getenv("SF_LOOK_SHOTS") != nullptr;
    render = sftest::StartProgram(app, dataDir.path(), {.width = width, .height = height, .gpu = shots});
    ASSERT_TRUE(render);
    Common::UIAssets::Ins().SetLayoutSource([](const std::string& path) -> std::optional<std::string> {
      std::ifstream in(sftest::AssetRoot() / path, std::ios::binary);
      if (!in) return std::nullopt;
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    });
  }
  void TearDown() override { sftest::EndProgram(render, app); }
  bool gpu() const { return render && render->device().backend() != engine::DeviceBackend::Null; }

  // Loads the play scene and runs its first frame.
  PlayerSnake* Play() {
    if (!app->scenes().LoadSceneNow("GamePlay")) return nullptr;
    app->RunFrame();
    return sftest::OwnSnake();
  }
  // The food nodes `types` behind the head (the first is the newest), laid out along the trail.
  static void SetBody(PlayerSnake& snake, const std::vector<int>& types) {
    for (auto it = types.rbegin(); it != types.rend(); ++it)
      snake.AddNodeToBody(*it, 1, false);
  }
  // Holds the stick at (h, v) for `frames` frames (the keyboard's axes, as a player presses them).
  void Steer(float h, float v, int frames) {
    for (int i = 0; i < frames; ++i) {
      Common::GameEvent::TriggerEvent(Common::GameEventID::InputMove,
                                      Common::EventData_InputMove{GameManager::Ins().playerIDSelf, h, v});
      app->RunFrame();
    }
  }
  // With SF_LOOK_SHOTS set: the next frame as <build>/look_shots/<name>_<w>x<h>.png.
  void Shot(const std::string& name) {
    if (!gpu() || !std::getenv("SF_LOOK_SHOTS")) return;
    std::filesystem::path dir = sftest::BuildRoot() / "look_shots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    render->RequestScreenshot(dir /
                              (name + "_" + std::to_string(width_) + "x" + std::to_string(height_) + ".png"));
    app->RunFrame();
  }

  sftest::LogCapture log;
  sftest::TempDir dataDir;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::RenderSystem> render;
  int width_ = 0, height_ = 0;
};

}  // namespace looktest
