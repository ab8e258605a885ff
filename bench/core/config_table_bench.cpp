// Loading a 1,000-row table and reading every cell once through the typed getters.
#include <benchmark/benchmark.h>

#include <string>

#include "game/core/config_manager.h"
#include "game/core/config_rows.h"

namespace {

using namespace Common;

// Times the load of a generated Config_Player table, a read of its cells through the typed
// getters, and lookups by id. PlayerTable builds the text before the timed loop, and UseSource
// disposes the config manager and gives the next instance a source that returns this text for
// whatever path it is asked. That source holds only a reference to the string, so each benchmark
// ends with Dispose while its text is still in scope.
std::string PlayerTable(int rows) {
  std::string text =
      "Players\nid,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),"
      "goods(int[]),killEffect(int[]),component(int[]),des(string)\n";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    text += std::to_string(10000 + i) + ",Snake" + n +
            ",10000|10001|10002|10003|10004|10005|10006|10007|10008,1|0|0|100|10|0|1|1|100,20000|20001,"
            "30000,40000|40001,50000|50001,60000|60001|60002|60003,a player row numbered " +
            n + "\r\n";
  }
  return text;
}

void UseSource(const std::string& text) {
  ConfigManager::Dispose();
  ConfigManager::Instance().SetTextSource(
      [&text](const std::string&) { return std::optional<std::string>(text); });
}

void BM_LoadTable(benchmark::State& state) {
  const std::string text = PlayerTable(int(state.range(0)));
  for (auto _ : state) {
    // Sits inside the timed loop so that no iteration starts with the table of the one before; the
    // cost of the reset is part of the result.
    UseSource(text);
    benchmark::DoNotOptimize(ConfigManager::Instance().GetConfigAll<Config_Player>());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  ConfigManager::Dispose();
}
BENCHMARK(BM_LoadTable)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LoadTableAndReadEveryCell(benchmark::State& state) {
  const std::string text = PlayerTable(int(state.range(0)));
  for (auto _ : state) {
    UseSource(text);
    // Strings add their length and arrays their elements, and the total goes to DoNotOptimize, so
    // the compiler can't drop the reads.
    int64_t sum = 0;
    for (const Config_Player* row : *ConfigManager::Instance().GetConfigAll<Config_Player>()) {
      sum += row->ID();
      sum += int64_t(row->resName().size());
      for (int32_t v : row->propertyType())
        sum += v;
      for (int32_t v : row->propertyDefault())
        sum += v;
      for (int32_t v : row->skill())
        sum += v;
      for (int32_t v : row->equip())
        sum += v;
      for (int32_t v : row->goods())
        sum += v;
      for (int32_t v : row->killEffect())
        sum += v;
      for (int32_t v : row->component())
        sum += v;
      sum += int64_t(row->des().size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  ConfigManager::Dispose();
}
BENCHMARK(BM_LoadTableAndReadEveryCell)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Lookups by id in a loaded table, the game's common case.
void BM_GetConfigByID(benchmark::State& state) {
  const std::string text = PlayerTable(1000);
  UseSource(text);
  ConfigManager& configs = ConfigManager::Instance();
  int id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(configs.GetConfigByID<Config_Player>(10000 + id));
    // 7 and 1000 share no factor, so the walk visits all 1,000 ids before it repeats: 0, 7, ...
    // 994, then 1001 % 1000 = 1.
    id = (id + 7) % 1000;
  }
  ConfigManager::Dispose();
}
BENCHMARK(BM_GetConfigByID);

}  // namespace

BENCHMARK_MAIN();
