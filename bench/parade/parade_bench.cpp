// The menu parade's path (15 control points: 260 curve samples evened at 0.1 steps), the water's
// per-frame step while the head sweeps across cells, and 100 animators with a bite's curves and frame
// events stepped on the game clock.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/world/game_main_player_effect.h"
#include "game/world/water_manager.h"

namespace {

// Times three independent pieces of menu and scene work, each in an App of its own. The path and
// water benchmarks call their component's methods directly and never run a frame; the animator one
// runs whole frames and counts the events that reach its Sink components. Wave supplies the path's
// control points, 3 units apart along x with z swinging between -4 and 4: point 1 is about (3, 0,
// 1.92). The counters show that the measured work really took place.
std::vector<engine::Vector3> Wave(int count) {
  std::vector<engine::Vector3> points;
  for (int k = 0; k < count; ++k)
    points.push_back({3.0f * k, 0, 4 * std::sin(0.5f * k)});
  return points;
}

void BM_ParadePath(benchmark::State& state) {
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  auto* parade = engine::GameObject::Create("Parade")->AddComponent<GameMainPlayerEffect>();
  const std::vector<engine::Vector3> points = Wave(15);
  for (auto _ : state) {
    // The curve is sampled afresh each time because AveragePoints works on allPoints itself;
    // otherwise later iterations would even out points that are already even.
    parade->allPoints = GameMainPlayerEffect::CurveSamples(points, parade->pointCount);
    parade->AveragePoints();
    benchmark::DoNotOptimize(parade->allPoints.data());
  }
  // Taken after the last AveragePoints, so this is the size of the evened path, not of the raw
  // samples.
  state.counters["samples"] = static_cast<double>(parade->allPoints.size());
}
BENCHMARK(BM_ParadePath);

void BM_WaterFrame(benchmark::State& state) {
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  engine::GameObject* water = engine::GameObject::Create("Water");
  // The slices are parented to the water before its manager is added, one for each of kSliceCount.
  for (int k = 0; k < WaterManager::kSliceCount; ++k)
    engine::GameObject::Create("Slice")->transform().SetParent(&water->transform(), false);
  auto* manager = water->AddComponent<WaterManager>();
  engine::GameObject* head = engine::GameObject::Create("Head");
  manager->target = head;
  float x = 0;
  int crossings = 0;
  for (auto _ : state) {
    x += 0.35f;  // a cell every ~29 frames, in a figure eight
    // z swings at twice the rate of x, which draws the eight. One full figure takes 2 pi / 0.0035,
    // about 1795 iterations.
    head->transform().SetPosition({40 * std::sin(x * 0.01f), 0, 40 * std::sin(x * 0.02f)});
    // Read before RefreshMap, which may change it; a difference afterwards means the head entered
    // another cell.
    engine::Vector2Int before = manager->lastIndex;
    manager->RefreshMap();
    crossings += manager->lastIndex == before ? 0 : 1;
  }
  state.counters["crossings"] = crossings;
}
BENCHMARK(BM_WaterFrame);

class Sink final : public engine::Component, public engine::AnimationEventReceiver {
  SF_COMPONENT(Sink)
 public:
  int events = 0;
  void OnAnimationEvent(const engine::AnimationEvent&) override { ++events; }
};

void BM_AnimatorsStep(benchmark::State& state) {
  engine::App app{engine::AppOptions{.fixedDelta = 1.0 / 30}};
  const int count = static_cast<int>(state.range(0));
  engine::AnimationClip bite;
  bite.name = "Attack1";
  bite.length = 0.4f;
  bite.loop = true;
  // The event falls halfway through the loop, where the jaw curve peaks at 35. At 30 frames a
  // second a 0.4 s loop lasts 12 frames, so an animator fires about once every 12 frames.
  bite.events = {{0.2f, "AnimFarmEvent_Attack", 0}};
  bite.tracks.push_back({"Jaw", engine::AnimatedProperty::LocalEulerX,
                         engine::AnimationCurve({{0, 0}, {0.2f, 35}, {0.4f, 0}})});
  bite.tracks.push_back(
      {"", engine::AnimatedProperty::LocalScaleY, engine::AnimationCurve::EaseInOut(0, 1, 0.4f, 1.1f)});
  std::vector<Sink*> sinks;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* head = engine::GameObject::Create("Head");
    // The child's name must match the one the jaw track carries.
    engine::GameObject::Create("Jaw")->transform().SetParent(&head->transform(), false);
    auto* animator = head->AddComponent<engine::Animator>();
    sinks.push_back(head->AddComponent<Sink>());
    animator->AddState(bite);
    // Staggered starts spread the events over the frames: with 100 animators, number 50 starts at
    // 0.5. Without the cast the integer division would give 0 for all of them.
    animator->Play("Attack1", static_cast<float>(i) / count);
  }
  for (auto _ : state)
    app.RunFrame();
  long events = 0;
  for (Sink* s : sinks)
    events += s->events;
  state.counters["events"] = static_cast<double>(events);
  // An item is one animator stepped for one frame, so the reported rate doesn't depend on the
  // animator count alone.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorsStep)->Arg(100);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the log level is set before any benchmark runs.
// Initialize takes out the flags it knows, and anything left over ends the program with 1.
int main(int argc, char** argv) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
