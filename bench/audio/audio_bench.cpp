// Start-up cost of the sounds: decoding all eight effects into memory (what the game pays when it loads
// them), opening the two music clips for streaming, and reading frame headers only (the silent backend).
// Runs on SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mp3_info.h"
#include "engine/platform/log.h"

namespace {

using engine::AudioClip;
using engine::AudioDevice;

struct File {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// SF_BUILD_ROOT, when set, replaces the directory compiled in. A file that can't be opened still
// gets an entry, with no bytes, and nothing is reported here.
std::vector<File> Load(const std::vector<std::string>& names) {
  std::filesystem::path dir = SF_GENERATED_AUDIO_DIR;
  if (const char* root = std::getenv("SF_BUILD_ROOT"))
    dir = std::filesystem::path(root) / "generated/BundleRes/Audio";
  std::vector<File> files;
  for (const std::string& name : names) {
    std::ifstream in(dir / name, std::ios::binary);
    files.push_back({name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  return files;
}

// The files are read on the first call and kept for the life of the process, so later iterations
// take their bytes from memory.
const std::vector<File>& Effects() {
  static const auto files = Load(
      {"Click.mp3", "Eat.mp3", "Error.mp3", "Over.mp3", "Score.mp3", "Unlock.mp3", "Hp.mp3", "Clear.mp3"});
  return files;
}

const std::vector<File>& Music() {
  static const auto files = Load({"BGM1.mp3", "BGM2.mp3"});
  return files;
}

// The final 0 keeps a driver that is already set. The variable has to be in place before Open,
// which is when the driver is chosen. After SkipWithError the caller carries on, but its timed
// loop doesn't run.
void OpenMixer(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!AudioDevice::Open()) state.SkipWithError("no mixer");
}

void BM_DecodeAllEffects(benchmark::State& state) {
  OpenMixer(state);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The vector lives for one iteration, so freeing the clips is timed along with decoding them,
    // and no clip is carried over to the next round.
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const File& f : Effects()) {
      // The last argument chooses between decoding into memory, as here, and streaming, as
      // BM_OpenMusicStreams asks for with true.
      clips.push_back(AudioClip::FromMp3(f.bytes, f.name, false));
      if (!clips.back()) state.SkipWithError(("cannot decode " + f.name).c_str());
      // Counts the compressed MP3 bytes, so the reported rate is input consumed, not samples
      // produced.
      bytes += f.bytes.size();
    }
    benchmark::DoNotOptimize(clips.data());
  }
  state.SetBytesProcessed(int64_t(bytes));
  // One item is one effect: 10 iterations over the eight files make 80 items.
  state.SetItemsProcessed(int64_t(state.iterations() * Effects().size()));
  AudioDevice::Close();
}
BENCHMARK(BM_DecodeAllEffects)->Unit(benchmark::kMillisecond);

// Each clip is a temporary that is let go at the end of its statement, so the time covers closing
// a stream as well as opening it.
void BM_OpenMusicStreams(benchmark::State& state) {
  OpenMixer(state);
  for (auto _ : state)
    for (const File& f : Music())
      benchmark::DoNotOptimize(AudioClip::FromMp3(f.bytes, f.name, true));
  AudioDevice::Close();
}
BENCHMARK(BM_OpenMusicStreams)->Unit(benchmark::kMillisecond);

// Works on the file bytes alone, so unlike the other two it opens no mixer.
void BM_ReadFrameHeadersOfAll(benchmark::State& state) {
  for (auto _ : state) {
    for (const File& f : Effects())
      benchmark::DoNotOptimize(engine::ReadMp3Info(f.bytes));
    for (const File& f : Music())
      benchmark::DoNotOptimize(engine::ReadMp3Info(f.bytes));
  }
}
BENCHMARK(BM_ReadFrameHeadersOfAll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrLevel(engine::LogLevel::Warning);  // each run opens the device again
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
