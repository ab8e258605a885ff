// One frame of the play scene on the headless GPU (EGL), through the game's whole look (the pixel grid,
// the outline, the terrain colour, the instanced food and body, the water and the scenery, with the UI
// over it), beside a reference frame of the same size measured in the same run on the same cores: a
// clear, 10,000 instanced quads and the same read-back. The closing lines give the play frame as a
// multiple of the reference, per size. Skipped where EGL can't start.
//
// The snake is long (its body laid out behind the head) and the food field full. The clock is stopped
// once the scene is set, so every iteration draws the same picture; the frame's scripts still run. Each
// iteration ends by reading the whole frame back, which waits for the GPU.
//
// SF_FRAME_SHOT=file.png writes the measured picture once, to look at.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/program/program_bench_support.h"
#include "bench/support/median_reporter.h"
#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "game/player/player_snake.h"
#include "game/ui/screens/ui_controls.h"
#include "game/world/food_manager.h"

namespace {

const std::vector<std::pair<int, int>> kSizes = {{540, 960}, {1080, 1920}};

// The frame's work figures as counters: draw calls, passes, full-screen passes and triangles.
void CountFrame(benchmark::State& state, engine::RenderSystem& render) {
  const engine::FrameStats& stats = render.device().frameStats();
  int fullScreen = 0;
  for (const engine::PassStats& pass : render.passStats())
    fullScreen += pass.fullScreen;
  state.counters["draw_calls"] = stats.gpuDrawCalls;
  state.counters["passes"] = double(render.passStats().size());
  state.counters["full_screen"] = fullScreen;
  state.counters["triangles"] = double(stats.triangles);
}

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
  // A player past the first game: the controls page that opens over the very first one stays shut.
  engine::Settings::Current().SetInt(UIControls::kShownKey, 1);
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

  engine::Texture frame;
  if (const char* shot = std::getenv("SF_FRAME_SHOT"); shot && *shot) {
    render->RequestScreenshot(shot);
    app.RunFrame();
  }
  for (auto _ : state) {
    app.RunFrame();
    render->device().ReadPixels(nullptr, frame);
  }
  CountFrame(state, *render);
  state.counters["body_nodes"] = double(snake->bodyNodeData.size());
  state.counters["food_on_floor"] = double(field->grid().cellCount() - int(field->idleCellIndex.size()));
  state.SetLabel(render->device().description());
  std::printf("%dx%d play frame, passes that did work:\n", width, height);
  for (const engine::PassStats& pass : render->passStats())
    std::printf("  %-14s %4dx%-4d %3d draws %7lld triangles%s\n", pass.name.c_str(), pass.width, pass.height,
                pass.drawCalls, static_cast<long long>(pass.triangles),
                pass.fullScreen ? ", full-screen" : "");
}

// A quad instanced 10,000 times in a 100 × 100 grid over the whole view, one colour per instance.
const char* const kQuadShader = R"(Shader "Bench/InstancedQuad"
Instanced _Tint
Pass "Forward" LightMode=UniversalForward Cull=Off ZWrite=Off
#vertex
out vec4 v_tint;
void main() {
  v_tint = _Tint;
  gl_Position = SF_OBJECT_TO_CLIP(in_Position);
}
#fragment
in vec4 v_tint;
out vec4 fragColor;
void main() { fragColor = v_tint; }
)";

// range(0) × range(1): the screen.
void BM_ReferenceFrame(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  programbench::LogTally tally;
  engine::App app(engine::AppOptions{.headless = true, .fixedDelta = 1.0 / 30.0});
  engine::DeviceSettings settings;
  settings.backend = engine::DeviceBackend::Headless;
  settings.width = width;
  settings.height = height;
  auto device = engine::CreateRenderDevice(settings);
  if (!device) {
    state.SkipWithError("skipped: no headless GPU device (EGL) on this machine");
    return;
  }
  engine::RenderSystem render(std::move(device));
  render.AttachTo(app);
  engine::GameObject* eye = engine::GameObject::Create("Camera");
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 50.0f;
  eye->transform().SetPosition({0, 0, -10});
  engine::Mesh quad("quad");
  quad.SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  quad.SetTriangles({0, 1, 2, 0, 2, 3});
  engine::Material material(engine::Shader::Parse(kQuadShader, "reference"));
  material.enableInstancing = true;
  std::vector<engine::Matrix4x4> matrices;
  std::vector<engine::Vector4> tints;
  const float aspect = float(width) / float(height);
  for (int row = 0; row < 100; ++row)
    for (int column = 0; column < 100; ++column) {
      const engine::Vector3 at{(float(column) - 49.5f) * aspect, float(row) - 49.5f, 0};
      matrices.push_back(engine::Matrix4x4::TRS(at, engine::Quaternion::identity(), {aspect, 1, 1}));
      tints.push_back({float(column) / 99.0f, float(row) / 99.0f, 0.5f, 1});
    }
  engine::MaterialPropertyBlock block;
  block.SetVectorArray("_Tint", tints);
  engine::Texture frame;
  auto draw = [&] {
    engine::Graphics::DrawMeshInstanced(quad, 0, material, matrices, &block);
    app.RunFrame();
    render.device().ReadPixels(nullptr, frame);
  };
  for (int i = 0; i < 3; ++i)
    draw();
  for (auto _ : state)
    draw();
  CountFrame(state, render);
}

// Each size's reference frame right before its play frame, so that both see the same load on the
// machine. Each run sets its scene up anew: a fixed count of iterations spares the repeats.
void Register() {
  auto common = [](benchmark::internal::Benchmark* b) {
    b->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  for (auto [w, h] : kSizes) {
    common(benchmark::RegisterBenchmark("BM_ReferenceFrame", BM_ReferenceFrame)
               ->ArgNames({"w", "h"})
               ->Args({w, h}));
    common(benchmark::RegisterBenchmark("BM_GamePlayFrame", BM_GamePlayFrame)
               ->ArgNames({"w", "h", "nodes"})
               ->Args({w, h, 300}));
  }
  common(benchmark::RegisterBenchmark("BM_GamePlayFrame", BM_GamePlayFrame)
             ->ArgNames({"w", "h", "nodes"})
             ->Args({1080, 1920, 0}));
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (auto [w, h] : kSizes) {
    const std::string size = "w:" + std::to_string(w) + "/h:" + std::to_string(h);
    const double play = reporter.Median("BM_GamePlayFrame/" + size + "/nodes:300");
    const double reference = reporter.Median("BM_ReferenceFrame/" + size);
    if (std::isnan(play) || std::isnan(reference)) continue;
    std::printf("%dx%d: play frame %.1f ms, reference frame %.1f ms, play / reference %.2f\n", w, h, play,
                reference, play / reference);
  }
  benchmark::Shutdown();
  return 0;
}
