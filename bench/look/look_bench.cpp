// The look's cost on the headless GPU: a whole RenderTest frame at 1080 × 1920 with the time of each
// pass beside a frame that only clears and presents (and their ratio), 10,000 grass blades drawn
// instanced (those in view), and the draw calls of a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "game/world/grass.h"
#include "tools/look/look_content.h"

namespace {

using Clock = std::chrono::steady_clock;

// Marks a point of the camera's frame: waits for the GPU (a one-pixel read of the camera colour) and
// notes the time under its name.
class MarkPass : public engine::ScriptableRenderPass {
 public:
  MarkPass(int event, std::string name, std::map<std::string, Clock::time_point>& marks)
      : name_(std::move(name)), marks_(marks) {
    renderPassEvent = engine::RenderPassEvent(event);
  }
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData&) override {
    engine::Texture pixel;
    context.device().ReadPixels(context.cameraColor().get(), {0, 0, 1, 1}, pixel);
    marks_[name_] = Clock::now();
  }

 private:
  std::string name_;
  std::map<std::string, Clock::time_point>& marks_;
};

class MarkFeature : public engine::ScriptableRendererFeature {
 public:
  MarkFeature(int event, std::string name, std::map<std::string, Clock::time_point>& marks)
      : pass_(event, std::move(name), marks) {}
  void Create() override {}
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) override {
    renderer.EnqueuePass(&pass_);
  }

 private:
  MarkPass pass_;
};

// Waits for the GPU to finish the frame.
void Finish(engine::RenderDevice& device) {
  engine::Texture pixel;
  device.ReadPixels(nullptr, {0, 0, 1, 1}, pixel);
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The RenderTest scene at phone size. The marks sit between the passes: the terrain capture at event 200
// (drawn only in a frame where the ground changed), the opaques at 275 with the instanced draws (and the
// outline's normals beside them), the outline's blend at 300, the transparents at 475 and the final copy
// through the pixel shader at 800.
void BM_RenderTestFrame(benchmark::State& state) {
  engine::App app(engine::AppOptions{.headless = true, .fixedDelta = 1.0 / 30});
  if (look::InstallFileContent(app) == 0) return state.SkipWithError("no shaders");
  auto render = look::MakeRenderSystem(app, 1080, 1920);
  if (!render) return state.SkipWithError("no GPU context");
  engine::RenderDevice& device = render->device();

  // A frame that clears and presents only: a camera over an empty scene.
  {
    engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    for (int i = 0; i < 3; ++i)
      app.RunFrame();
  }
  double clearMs = 0;
  for (int i = 0; i < 10; ++i) {
    Finish(device);
    auto start = Clock::now();
    app.RunFrame();
    Finish(device);
    clearMs += Ms(Clock::now() - start) / 10;
  }

  std::map<std::string, Clock::time_point> marks;
  auto& renderer = render->renderer();
  // The game's features were added first; the marks after them run after their passes at the same event.
  const std::pair<int, const char*> points[] = {{199, "start"},   {201, "terrain"},     {276, "opaques"},
                                                {301, "outline"}, {476, "transparent"}, {801, "final copy"}};
  for (const auto& [event, name] : points)
    renderer.data().features.push_back(std::make_shared<MarkFeature>(event, name, marks));

  app.scenes().LoadSceneNow("RenderTest");
  for (int i = 0; i < 3; ++i)
    app.RunFrame();

  std::map<std::string, double> passMs;
  double frameMs = 0;
  int frames = 0;
  for (auto _ : state) {
    Finish(device);
    auto start = Clock::now();
    app.RunFrame();
    Finish(device);
    frameMs += Ms(Clock::now() - start);
    ++frames;
    const char* previous = "start";
    for (size_t i = 1; i < std::size(points); ++i) {
      passMs[points[i].second] += Ms(marks[points[i].second] - marks[previous]);
      previous = points[i].second;
    }
  }
  const engine::FrameStats& stats = device.frameStats();
  state.counters["clear_ms"] = clearMs;
  state.counters["frame_ms"] = frameMs / frames;
  state.counters["ratio"] = frameMs / frames / clearMs;
  for (auto& [name, ms] : passMs)
    state.counters[name + "_ms"] = ms / frames;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["gpu_draw_calls"] = stats.gpuDrawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["blits"] = stats.blits;
  std::printf(
      "RenderTest 1080x1920: %.1f ms a frame, clear-and-present %.1f ms, ratio %.1f; %d draw calls (%d on "
      "the GPU), %d instances, %d blits\n",
      frameMs / frames, clearMs, frameMs / frames / clearMs, stats.drawCalls, stats.gpuDrawCalls,
      stats.instances, stats.blits);
  for (auto& [name, ms] : passMs)
    std::printf("  %-12s %6.2f ms\n", name.c_str(), ms / frames);
}
BENCHMARK(BM_RenderTestFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// 10,000 blades on flat ground, seen from above, at 540 × 960: one instanced draw split by the device.
void BM_GrassTenThousandBlades(benchmark::State& state) {
  engine::App app(engine::AppOptions{.headless = true, .fixedDelta = 1.0 / 30});
  if (look::InstallFileContent(app) == 0) return state.SkipWithError("no shaders");
  auto render = look::MakeRenderSystem(app, 540, 960);
  if (!render) return state.SkipWithError("no GPU context");
  engine::GameObject* camera = engine::GameObject::Create("Camera");
  camera->transform().SetPosition({5, 9, -2});
  camera->transform().LookAt({5, 0, 5});
  camera->AddComponent<engine::Camera>();
  engine::GameObject* object = engine::GameObject::Create("Grass");
  object->SetActive(false);
  auto* grass = object->AddComponent<Grass>();
  grass->mesh = engine::RenderAssets::LoadMesh("BundleRes/Model/grass_blade.obj", "bench");
  grass->material = engine::RenderAssets::LoadMaterial("BundleRes/Material/grass.mat", "bench");
  grass->count = 10000;
  object->SetActive(true);
  for (int i = 0; i < 3; ++i)
    app.RunFrame();
  for (auto _ : state) {
    app.RunFrame();
    Finish(render->device());
  }
  state.counters["blades"] = render->device().frameStats().instances;
  state.counters["gpu_draw_calls"] = render->device().frameStats().gpuDrawCalls;
}
BENCHMARK(BM_GrassTenThousandBlades)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
