// A versus game's frame, beside the solo one: the play scene as serpentforge runs it, with the clock running
// so every snake steers, moves, trails its body and (the rivals) plans and fights. Each snake carries a body
// of `nodes` food nodes (four types in turn, so nothing merges away); every second, outside the measured
// time, hit points are refilled and bodies topped up, so the scene stays as it was set up.
//
//   BM_SimulatedFrame/<rivals>/<nodes>   the null device: the frame without drawing (the game's own work)
//   BM_RenderedFrame/<rivals>/<nodes>    the headless GPU at 1080 x 1920: the whole frame, read back
//
// Counters: draws (the device's draw calls, the mean of the measured frames) and most_draws (the most in one
// frame), rivals, nodes (over every snake). rivals 0 is the solo game, the reference of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <cstdlib>
#include "bench/program/program_bench_support.h"
#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/input/input.h"
#include "engine/platform/settings.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/document.h"
#include "engine/scene/scene.h"
#include "game/flow/game_paly.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/versus_board.h"
#include "game/world/food_manager.h"
#include "game/world/player_move.h"
#include "game/world/versus_match.h"

namespace {

// Steers the own snake round the island's middle with the pad's stick, as a player keeping on the move
// would (the stick reads relative to the camera, which looks along +z).
void SteerOwnSnake(float time) {
  PlayerSnake* own = programbench::OwnSnake();
  engine::GameObject* head = own ? own->sceneObject.get() : nullptr;
  if (!head) return;
  engine::Vector3 goal{6 * std::sin(time * 0.3f), 0, 6 * std::cos(time * 0.3f)};
  engine::Vector3 toward = goal - head->transform().position();
  float length = std::max(std::sqrt(toward.x * toward.x + toward.z * toward.z), 1e-3f);
  const engine::InputMapping& mapping = engine::Input::mapping();
  const engine::AxisMapping* x = mapping.FindAxis("Horizontal");
  const engine::AxisMapping* z = mapping.FindAxis("Vertical");
  if (x && x->hasGamepadAxis) engine::Input::InjectAxis(x->gamepadAxis, toward.x / length);
  if (z && z->hasGamepadAxis)
    engine::Input::InjectAxis(z->gamepadAxis, toward.z / length * (z->invert ? -1 : 1));
}

// Keeps the scene as it was set up: every snake at full hit points (so hardly any dies) and `nodes` long
// (a rival that did die comes back short; one that ate grew longer: its newest nodes go).
void KeepTheScene(int nodes) {
  for (auto& [id, player] : PlayerManager::Ins().playerDic) {
    auto* snake = dynamic_cast<PlayerSnake*>(player.get());
    if (!snake || snake->disposed() || !snake->sceneObject) continue;
    snake->Property->SetPropertyValue(PropertyType::Hp, snake->GetPropertyValue(PropertyType::MaxHp));
    std::vector<SnakeNodeData>& chain = snake->bodyNodeData;
    const int extra = int(chain.size()) - 3 - nodes;  // head marker and two tail pieces besides the food
    if (extra > 0) chain.erase(chain.begin() + 1, chain.begin() + 1 + extra);
    for (int k = int(chain.size()) - 3; k < nodes; ++k)
      snake->AddNodeToBody(k % 4, 1, false);
  }
}

// The play scene with `rivals` rivals (0: a solo game) and every snake `nodes` long. False (with the
// reason in `error`) when the scene can't be had.
bool SetUp(programbench::Program& program, int rivals, int nodes, std::string& error) {
  engine::App& app = program.app();
  // A player who has seen the controls page, which would hold the clock at a first game.
  engine::Settings::Current().SetInt(UIControls::kShownKey, 1);
  GameManager::SetStartMode(rivals > 0 ? GameMode::Versus : GameMode::Solo);
  if (!app.scenes().LoadSceneNow("GamePlay")) {
    error = "the GamePlay scene did not load (are the content and scenes built?)";
    return false;
  }
  if (auto* entry = app.scenes().active().FindObjectOfType<GamePaly>()) entry->rivalCount = rivals;
  app.RunFrames(3);
  if (!programbench::OwnSnake() || !FoodManager::Instance()) {
    error = "the play scene made no snake or no food field";
    return false;
  }
  if (rivals > 0 && (!VersusMatch::Instance() || int(VersusMatch::Instance()->Rivals().size()) != rivals)) {
    error = "the versus match did not bring its rivals";
    return false;
  }
  KeepTheScene(nodes);
  // The field fills and the bodies unroll behind their heads.
  for (int frame = 0; frame < 150; ++frame) {
    SteerOwnSnake(float(app.clock().time));
    app.RunFrame();
  }
  return true;
}

int Nodes() {
  int nodes = 0;
  for (auto& [id, player] : PlayerManager::Ins().playerDic)
    if (auto* snake = dynamic_cast<PlayerSnake*>(player.get()); snake && !snake->disposed())
      nodes += int(snake->bodyNodeData.size());
  return nodes;
}

// One measured frame (a function of its own, so a profiler can be pointed at it).
[[gnu::noinline]] void MeasuredFrame(engine::App& app) {
  SteerOwnSnake(float(app.clock().time));
  app.RunFrame();
}

void Measure(benchmark::State& state, bool gpu) {
  const int rivals = int(state.range(0)), nodes = int(state.range(1));
  programbench::LogTally tally;
  programbench::Program program(gpu ? app::ProgramOptions{.width = 1080, .height = 1920}
                                    : app::ProgramOptions{.noGpu = true});
  engine::RenderSystem* render = program.render();
  if (gpu && (!render || render->device().backend() != engine::DeviceBackend::Headless)) {
    state.SkipWithError("skipped: no headless GPU device (EGL) on this machine");
    return;
  }
  std::string error;
  if (!SetUp(program, rivals, nodes, error) || engine::Time::timeScale() == 0) {
    if (error.empty()) error = "the game's clock stands still (a page holds it)";
    state.SkipWithError(error.c_str());
    GameManager::SetStartMode(GameMode::Solo);
    return;
  }
  engine::App& app = program.app();
  if (std::getenv("SF_NO_BOARD"))
    for (auto* board : app.scenes().active().FindObjectsOfType<VersusBoard>())
      engine::Destroy(board->gameObject());
  engine::Texture pixel;
  // Draw calls over every measured frame: how many rivals are in view changes from frame to frame.
  int64_t draws = 0;
  int mostDraws = 0;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 30 == 0) {
      state.PauseTiming();
      KeepTheScene(nodes);
      state.ResumeTiming();
    }
    MeasuredFrame(app);
    if (render) {
      const int frameDraws = render->device().frameStats().drawCalls;
      draws += frameDraws;
      mostDraws = std::max(mostDraws, frameDraws);
    }
    if (gpu) render->device().ReadPixels(nullptr, engine::RectInt{0, 0, 1, 1}, pixel);  // waits for the GPU
  }
  if (render && std::getenv("SF_DRAW_LIST")) {
    render->device().SetDrawRecording(true);
    MeasuredFrame(app);
    std::map<std::string, int> counts;
    for (const engine::DrawRecord& r : render->device().drawRecords())
      if (r.kind == engine::DrawRecord::Kind::Mesh || r.kind == engine::DrawRecord::Kind::Instanced)
        ++counts[r.meshName + " / " + r.materialName + " / " + r.passName];
    for (const auto& [what, n] : counts)
      std::fprintf(stderr, "%3d  %s\n", n, what.c_str());
  }
  state.counters["draws"] = double(draws) / std::max(frame, 1);
  state.counters["most_draws"] = mostDraws;
  state.counters["rivals"] = rivals;
  state.counters["nodes"] = Nodes();
  GameManager::SetStartMode(GameMode::Solo);
}

void BM_SimulatedFrame(benchmark::State& state) {
  Measure(state, false);
}

void BM_RenderedFrame(benchmark::State& state) {
  Measure(state, true);
}

}  // namespace

BENCHMARK(BM_SimulatedFrame)
    ->Args({0, 100})
    ->Args({8, 100})
    ->Args({0, 900})
    ->Args({8, 10})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedFrame)->Args({0, 100})->Args({8, 100})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
