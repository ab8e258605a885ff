// The frame loop over many objects, and prefab instantiation.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/registry.h"

using namespace engine;

namespace {

// The smallest component that still has a field and an Update. Its type name must match the
// "Empty" written in TwentyObjectPrefab.
class Empty : public Component {
  SF_COMPONENT(Empty)
 public:
  float value = 1;
  void Serialize(FieldVisitor& v) override { v.Field("value", value); }
  void Update() override { benchmark::DoNotOptimize(value); }
};

// One frame over 10,000 objects with 3 components each; reports ns per component update.
void BM_FrameLoop(benchmark::State& state) {
  App app(AppOptions{.fixedDelta = 1.0 / 30});
  for (int i = 0; i < 10000; ++i) {
    GameObject* go = GameObject::Create("o");
    for (int c = 0; c < 3; ++c)
      go->AddComponent<Empty>();
  }
  // One frame runs untimed, so that work done only on the objects' first frame stays out of the
  // figure.
  app.RunFrame();
  for (auto _ : state)
    app.RunFrame();
  // 30,000 is 10,000 objects × 3 components. The flags scale it by the iterations, divide by the
  // elapsed time and invert the result, which leaves the time per component update.
  state.counters["ns_per_component"] = benchmark::Counter(
      30000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

// A root plus 19 children makes 20 objects. The children set `value` to 2, while the root leaves
// the field out.
std::string TwentyObjectPrefab() {
  std::string children;
  for (int i = 0; i < 19; ++i) {
    if (i) children += ",";
    children += R"({"name": "c)" + std::to_string(i) +
                R"(", "position": [0, 1, 0], "components": [{"type": "Empty", "value": 2}]})";
  }
  return R"({"root": {"name": "root", "components": [{"type": "Empty"}], "children": [)" + children + "]}}";
}

void BM_InstantiatePrefab20(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  // The type has to be registered before the prefab that names it is used.
  ComponentRegistry::Global().Register<Empty>();
  App app(AppOptions{.fixedDelta = 1.0 / 30});
  std::string error;
  auto prefab = Prefab::FromDocument(TwentyObjectPrefab(), "bench", error);
  if (!prefab) {
    state.SkipWithError(error.c_str());
    return;
  }
  int n = 0;
  for (auto _ : state) {
    GameObject* go = Instantiate(*prefab, Vector3(0, 0, 0), Quaternion::identity());
    benchmark::DoNotOptimize(go);
    // Every 500 copies, 10,000 objects, the scene is emptied with the clock stopped: it stays
    // bounded and the clearing isn't counted.
    if (++n % 500 == 0) {
      state.PauseTiming();
      app.scenes().active().DestroyAll();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_InstantiatePrefab20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
