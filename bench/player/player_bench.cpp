// The snake's merge rule on a 1,000-node chain: one merge, a cascade of merges through the delayed-action
// service on a fixed-step frame loop, and a merge pass over every position.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/core/class_registry.h"
#include "game/core/config_manager.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/food_manager.h"

namespace {

constexpr int kFoodTypes = 1000;
constexpr int kFillerType = 900;  // filler nodes alternate 900, 901: no runs among them

// The behaviour part the bench snake's row names.
class Idle final : public engine::Component {
  SF_COMPONENT(Idle)
};

std::optional<std::string> Table(const std::string& path) {
  if (path == "BundleRes/Config/Config_Player.csv")
    return "Players\nid,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),"
           "goods(int[]),killEffect(int[]),component(int[]),des(string)\n"
           "10000,Snake,10000|10001|10002|10003|10008,1|0|0|5|5,20001,0,0,0,1,snake\n";
  if (path == "BundleRes/Config/Config_Player_Property.csv")
    return "Properties\nid,growUp(float),des(string)\n10000,0,l\n10001,0,e\n10002,0,s\n10003,0,h\n10008,0,"
           "m\n";
  if (path == "BundleRes/Config/Config_Player_Component.csv")
    return "Parts\nid,component(string),des(string)\n1,Idle,idle\n";
  if (path == "BundleRes/Config/Config_Player_Skill.csv")
    return "Skills\nid,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des("
           "string)\n"
           "20001,0,1,0,Attack,0.5,attack\n";
  return std::nullopt;
}

// A snake in a fresh app whose chain is [-1, <front>, filler ..., -2, -3], `length` nodes in all.
class Bench {
 public:
  Bench() {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(&Table);
    Common::ClassRegistry<engine::Component>::Instance().Register<Idle>("Idle");
    // The snake's model only: effects stay out of the figures.
    PlayerLinks::SetPrefabLoader([](const std::string& path) -> std::shared_ptr<engine::Prefab> {
      if (path != "BundleRes/Prefab/Snake.prefab") return nullptr;
      std::string error;
      return engine::Prefab::FromDocument(R"({"root": {"name": "Snake"}})", "Snake.prefab", error);
    });
    // A disabled field only holds the count of food types.
    auto* field = engine::GameObject::Create("FoodManager")->AddComponent<FoodManager>();
    field->SetEnabled(false);
    field->maxFoodCount = kFoodTypes;
    snake = PlayerManager::Ins().CreatePlayer<PlayerSnake>(10000, {0, 1, 0});
  }
  ~Bench() {
    Common::ClassRegistry<engine::Component>::Instance().Unregister("Idle");
    Common::ConfigManager::Dispose();
  }

  void SetChain(const std::vector<int>& front, int length) {
    snake->bodyNodeData.clear();
    std::vector<int> types{-1};
    types.insert(types.end(), front.begin(), front.end());
    for (int i = 0; static_cast<int>(types.size()) < length - 2; ++i)
      types.push_back(kFillerType + i % 2);
    types.push_back(-2);
    types.push_back(-3);
    for (size_t i = 0; i < types.size(); ++i) {
      SnakeNodeData node;
      node.position = {0, 1, -0.2f * static_cast<float>(i)};
      node.nodeType = types[i];
      snake->bodyNodeData.push_back(node);
    }
  }
  // Frames until no delayed action is left, so nothing carries into the next iteration.
  void Settle() {
    for (int i = 0; i < 4; ++i)
      app.RunFrame();
  }

  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
  PlayerSnake* snake = nullptr;
};

// One run of three at index 1 merges; its replacement node is inserted in its place.
void BM_MergeCheck(benchmark::State& state) {
  Bench bench;
  int length = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    bench.Settle();
    bench.SetChain({0, 0, 0}, length);
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench.snake->MergeCheck(1, false));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MergeCheck)->Arg(1000);

// Eating a 0 in front of 0 0, 1 1, 2 2, ...: every merge makes the node that completes the next run, one
// merge every 0.15 s of game time, until `depth` merges have run.
void BM_MergeCascade(benchmark::State& state) {
  Bench bench;
  int length = static_cast<int>(state.range(0));
  int depth = static_cast<int>(state.range(1));
  std::vector<int> front;
  for (int t = 0; t < depth; ++t)
    front.insert(front.end(), {t, t});
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Settle();
    bench.SetChain(front, length);
    float scoreBefore = bench.snake->GetPropertyValue(PropertyType::Score);
    state.ResumeTiming();
    bench.snake->AddNodeToBody(0, 1, false);
    while (bench.snake->GetPropertyValue(PropertyType::Score) - scoreBefore < 3.0f * depth) {
      bench.app.RunFrame();
      ++frames;
    }
  }
  if (bench.snake->bodyNodeData[1].nodeType != depth) state.SkipWithError("the cascade did not finish");
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK(BM_MergeCascade)->Args({1000, 10})->Args({1000, 100})->Unit(benchmark::kMillisecond);

// The clear prop's pass over every position of a chain without runs, and with a run every 20 nodes.
void BM_MergeCheckAll(benchmark::State& state) {
  Bench bench;
  int length = static_cast<int>(state.range(0));
  bool withRuns = state.range(1) != 0;
  std::vector<int> front;
  if (withRuns)
    for (int t = 0; static_cast<int>(front.size()) < length - 40; ++t)
      front.insert(front.end(), {t % 800, t % 800, t % 800, kFillerType, 1 + t % 800, kFillerType + 1,
                                 850,     851,     852,     853,         854,         855,
                                 856,     857,     858,     859,         860,         861,
                                 862,     863});
  for (auto _ : state) {
    state.PauseTiming();
    bench.Settle();
    bench.SetChain(front, length);
    state.ResumeTiming();
    bench.snake->MergeCheckAll();
  }
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_MergeCheckAll)->Args({1000, 0})->Args({1000, 1});

}  // namespace

BENCHMARK_MAIN();
