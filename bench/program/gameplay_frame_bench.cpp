// One frame of the play scene on the headless GPU (EGL), through the game's whole look: outline,
// pixelation, terrain colour, the instanced food and body, the water and the scenery, with the UI over it.
// The snake is long (its body laid out behind the head) and the food field full. The clock is stopped
// once the scene is set, so every iteration draws the same picture; the frame's scripts still run. Each
// iteration reads a pixel back, so the time includes the GPU's work. Skipped where EGL can't start.
//
// SF_FRAME_SHOT=file.png writes the measured picture once, to look at.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/program/program_bench_support.h"
#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "game/player/player_snake.h"
#include "game/world/food_manager.h"

namespace {

// range(0) × range(1): the screen; range(2): food nodes added to the body.
void BM_GamePlayFrame(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1)), nodes = int(state.range(2));
  programbench::LogTally tally;
  programbench::Program program({.width = width, .height = height});
  engine::App& app = program.app();
  engine::RenderSystem* render = program.render();
  if (!render || render->device().backend() != engine::DeviceBackend::Headless) {
    state.SkipWithError("skipped: no headless GPU device (EGL) on this machine");
    return;
  }
  if (!app.scenes().LoadSceneNow("GamePlay")) {
    state.SkipWithError("the GamePlay scene did not load (are the content and scenes built?)");
    return;
  }
  app.RunFrame();
  PlayerSnake* snake = programbench::OwnSnake();
  FoodManager* field = FoodManager::Instance();
  if (!snake || !field) {
    state.SkipWithError("the play scene made no snake or no food field");
    return;
  }
  // Four types in turn: no three equal nodes meet, so nothing merges away.
  for (int k = 0; k < nodes; ++k)
    snake->AddNodeToBody(k % 4, 1, false);
  // The field refills a batch of cells every 0.2 s until only its idle share is left.
  for (int frame = 0; frame < 300 && int(field->idleCellIndex.size()) > field->idleCellCount; ++frame)
    app.RunFrame();
  engine::Time::SetTimeScale(0);
  app.RunFrames(3);

  engine::Texture pixel;
  if (const char* shot = std::getenv("SF_FRAME_SHOT"); shot && *shot) {
    render->RequestScreenshot(shot);
    app.RunFrame();
  }
  for (auto _ : state) {
    app.RunFrame();
    render->device().ReadPixels(nullptr, engine::RectInt{0, 0, 1, 1}, pixel);  // waits for the GPU
  }
  const engine::FrameStats& stats = render->device().frameStats();
  state.counters["draw_calls"] = stats.gpuDrawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["blits"] = stats.blits;
  state.counters["triangles"] = double(stats.triangles);
  for (const engine::PassStats& pass : render->passStats())
    std::printf("  %-14s %4dx%-4d %3d draws %8lld triangles %d full-screen\n", pass.name.c_str(), pass.width,
                pass.height, pass.drawCalls, (long long)pass.triangles, pass.fullScreen);
  state.counters["body_nodes"] = double(snake->bodyNodeData.size());
  state.counters["food_on_floor"] = double(field->grid().cellCount() - int(field->idleCellIndex.size()));
  state.SetLabel(render->device().description());
}
BENCHMARK(BM_GamePlayFrame)
    ->ArgNames({"w", "h", "nodes"})
    ->Args({1080, 1920, 300})
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 300})
    ->Iterations(20)  // each run sets the scene up anew: a fixed count spares the repeats
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
