// Content loading costs: unscrambling a 64 MiB bundle beside a plain copy of the same size (the goal is copy
// speed), and loading a small text asset the first time (map, file, unscramble, open, entry) and again
// (cached). Prints both throughputs and their ratio at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "bench/support/median_reporter.h"
#include "engine/assets/asset.h"
#include "engine/assets/bundle_archive.h"
#include "game/content/app_config.h"
#include "game/content/assets_manager.h"
#include "game/content/file_helper.h"

namespace {

// 64 << 20 is 67,108,864 bytes, a multiple of 8, so Noise fills the buffer to the end.
constexpr size_t kBundleBytes = size_t(64) << 20;

// The fixed seed gives the same bytes in each run, which keeps runs comparable. Only whole 8-byte
// words are filled: for a size of 20 the first 16 bytes are random and the last 4 stay zero.
std::vector<uint8_t> Noise(size_t size) {
  std::vector<uint8_t> data(size);
  std::mt19937_64 random(7);
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint64_t word = random();
    std::memcpy(&data[i], &word, 8);
  }
  return data;
}

// Each pass works on what the previous one left in the buffer. Restoring the input would add a
// copy to the time, and the result isn't looked at.
void BM_Unscramble64MiB(benchmark::State& state) {
  std::vector<uint8_t> data = Noise(kBundleBytes);
  const std::string key = Common::AppConfig::kDefaultAssetSecretKey;
  for (auto _ : state) {
    Common::FileHelper::DecryptInPlace(data, key);
    benchmark::DoNotOptimize(data.data());
    // Together with DoNotOptimize this makes the compiler treat the buffer as read, so it can't
    // drop the writes.
    benchmark::ClobberMemory();
  }
  // Produces the bytes_per_second counter that ThroughputReporter collects; without it main has no
  // rate to compare.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBundleBytes));
}
BENCHMARK(BM_Unscramble64MiB)->Unit(benchmark::kMillisecond);

void BM_Memcpy64MiB(benchmark::State& state) {
  // Filling `to` with ones writes to its whole memory before timing starts, so the first copy
  // doesn't pay for mapping fresh pages.
  std::vector<uint8_t> from = Noise(kBundleBytes), to(kBundleBytes, 1);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBundleBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBundleBytes));
}
BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);

// A content folder with a "config" bundle of a few small tables, as the packer lays it out.
const std::filesystem::path& ContentFolder() {
  // The lambda runs once, on the first call, so both load benchmarks share one folder. The process
  // id in its name keeps processes running at the same time apart.
  static const std::filesystem::path root = [] {
    auto dir = std::filesystem::temp_directory_path() / ("sf-bench-content-" + std::to_string(getpid()));
    const std::string key = Common::AppConfig::kDefaultAssetSecretKey;
    engine::BundleWriter writer;
    std::string table = "id,name,price\n";
    // Row 3, for example, reads 10003,item3,30.
    for (int i = 0; i < 40; ++i)
      table += std::to_string(10000 + i) + ",item" + std::to_string(i) + "," + std::to_string(i * 10) + "\n";
    for (const char* name : {"Config_Food.csv", "Config_Goods.csv", "Config_Player.csv"})
      writer.Add(name, std::vector<uint8_t>(table.begin(), table.end()));
    std::string error;
    std::vector<uint8_t> bundle = *writer.Finish(error);
    Common::FileHelper::EncryptInPlace(bundle, key);
    Common::FileHelper::WriteBytesToFile((dir / "Bundle/0f3a9c21d4e5b6a7.bundle").string(), bundle, false);
    // The map ties the bundle's name to its file name, separated by a bar, and is encrypted with
    // the same key as the bundle.
    Common::FileHelper::WriteAllText((dir / "Bundle/resMap.txt").string(),
                                     Common::FileHelper::TextEncrypt("config|0f3a9c21d4e5b6a7.bundle", key),
                                     false);
    Common::AppConfig::SetContentRoot(dir.string());
    std::atexit([] { std::filesystem::remove_all(ContentFolder()); });
    return dir;
  }();
  return root;
}

void BM_LoadFirst(benchmark::State& state) {
  // Called for its side effects: the folder and the content root have to exist before the first
  // Load, and building them here keeps that out of the timed loop.
  ContentFolder();
  for (auto _ : state) {
    // Dropping the loaded state in each iteration makes the next Load go the whole way again. The
    // reset itself is part of the measured time.
    Common::AssetsManager::Reset();
    auto asset = Common::AssetsManager::Load<engine::TextAsset>("BundleRes/Config/Config_Food.csv");
    if (!asset) state.SkipWithError("the asset did not load");
    benchmark::DoNotOptimize(asset.get());
  }
}
BENCHMARK(BM_LoadFirst)->Unit(benchmark::kMicrosecond);

void BM_LoadRepeated(benchmark::State& state) {
  ContentFolder();
  Common::AssetsManager::Reset();
  // This untimed load fills the cache, so the loop measures only repeated requests.
  Common::AssetsManager::Load<engine::TextAsset>("BundleRes/Config/Config_Food.csv");
  // Built once outside the loop, since making the string each time would weigh on so short an
  // operation.
  const std::string path = "BundleRes/Config/Config_Food.csv";
  for (auto _ : state) {
    auto asset = Common::AssetsManager::Load<engine::TextAsset>(path);
    benchmark::DoNotOptimize(asset.get());
  }
}
BENCHMARK(BM_LoadRepeated);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double unscramble = reporter.Median("BM_Unscramble64MiB", "bytes_per_second");
  const double copy = reporter.Median("BM_Memcpy64MiB", "bytes_per_second");
  if (!std::isnan(unscramble) && !std::isnan(copy)) {
    std::printf("\nunscramble 64 MiB: %.2f GiB/s, memcpy 64 MiB: %.2f GiB/s, ratio unscramble/memcpy: %.2f\n",
                unscramble / double(1 << 30), copy / double(1 << 30), unscramble / copy);
  }
  benchmark::Shutdown();
  return 0;
}
