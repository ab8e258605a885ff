// Saving the player's document: 50 goods and 5 task records serialised and handed to the settings store,
// with and without the store's write to disk; the text alone, written and read; and reading documents of
// many records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/core/config_manager.h"
#include "game/data/save_data_json.h"
#include "game/data/user_data.h"

namespace {

const char* const kTasks =
    "Tasks\n"
    "id,taskType(int),trigger(int),done(int),reward(int[]),rewardType(int[]),rewardCount(int[]),name(string),"
    "des(string)\n"
    "1,0,0,1,0,2,10,guide,guide\n2,1,0,5,0,2,10,online,online\n3,2,0,3,0,2,10,games,games\n"
    "4,3,0,5,0,2,10,unlock,unlock\n5,4,0,1,0,2,10,login,login\n";

// An app whose player has 50 kinds of goods and a record of each of the 5 task kinds.
struct Player {
  explicit Player(std::filesystem::path dataDir = {})
      : app(engine::AppOptions{.fixedDelta = 0.1, .dataDir = std::move(dataDir)}) {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [](const std::string&) { return std::optional<std::string>(kTasks); });
    UserData& data = UserData::Instance();
    for (int i = 0; i < 49; ++i)  // plus the new player's energy items
      data.AddGoods(10003 + i, i + 1);
    for (int type = 0; type < 5; ++type)
      data.SetTaskProgress(TaskType(type), 3);
  }
  ~Player() { Common::ConfigManager::Dispose(); }
  engine::App app;
};

void BM_SaveToStore(benchmark::State& state) {
  Player player;
  UserData& data = UserData::Instance();
  for (auto _ : state) {
    data.AddGold(1);
    data.Save();
  }
  state.counters["bytes"] = double(engine::Settings::Current().GetString("UserData").size());
  state.counters["goods"] = double(data.data().dataGoods.size());
  state.counters["tasks"] = double(data.data().dataTasks.size());
}
BENCHMARK(BM_SaveToStore);

// The save and the settings store's atomic write of its file (temporary file, fsync, rename).
void BM_SaveToStoreAndDisk(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("sf-bench-save-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    Player player(dir);
    UserData& data = UserData::Instance();
    for (auto _ : state) {
      data.AddGold(1);
      data.Save();
      engine::Settings::Current().Save();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveToStoreAndDisk)->Unit(benchmark::kMicrosecond);

void BM_WriteText(benchmark::State& state) {
  Player player;
  const SaveData& doc = UserData::Instance().data();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = WriteSaveData(doc);
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_WriteText);

void BM_ReadText(benchmark::State& state) {
  Player player;
  const std::string text = WriteSaveData(UserData::Instance().data());
  for (auto _ : state) {
    SaveData doc;
    benchmark::DoNotOptimize(ReadSaveData(text, &doc));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadText);

// Reading documents of 1,000 to 100,000 goods: the time per record stays flat (reading is linear).
void BM_ReadManyGoods(benchmark::State& state) {
  SaveData many;
  for (int64_t i = 0; i < state.range(0); ++i)
    many.dataGoods.Insert(std::to_string(i), {int32_t(i), 1});
  const std::string text = WriteSaveData(many);
  for (auto _ : state) {
    SaveData doc;
    benchmark::DoNotOptimize(ReadSaveData(text, &doc));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
// The fitted growth is the "BigO" row: N lg N here (the keys are sorted while parsing), not N squared.
BENCHMARK(BM_ReadManyGoods)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
