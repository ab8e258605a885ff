// sf-soundgen: renders the game's sounds into MP3 files, or measures MP3 files already made.
//   sf-soundgen <out-dir> [name.mp3 ...]   write all ten sounds (or the ones named)
//   sf-soundgen --measure <dir>            decode each of the ten and print its levels
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/soundgen/loudness.h"
#include "tools/soundgen/mp3_codec.h"
#include "tools/soundgen/sounds.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  // Written aside and renamed, so an interrupted build never leaves half a file behind.
  fs::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

int Generate(const fs::path& dir, const std::vector<std::string>& only) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "sf-soundgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  int failures = 0;
  for (const SoundSpec& sound : Sounds()) {
    if (!only.empty() && std::find(only.begin(), only.end(), sound.file) == only.end()) continue;
    Stereo pcm = RenderSound(sound);
    std::vector<std::uint8_t> mp3 = EncodeMp3(pcm, sound.kbps);
    if (mp3.empty() || !WriteFile(dir / sound.file, mp3)) {
      std::fprintf(stderr, "sf-soundgen: failed to write %s\n", sound.file);
      ++failures;
      continue;
    }
    std::printf("%-11s %6.2f s  %7zu bytes\n", sound.file, double(pcm.frames()) / kRate, mp3.size());
  }
  return failures ? 1 : 0;
}

int MeasureDir(const fs::path& dir) {
  std::printf("%-11s %8s %9s %9s %8s %8s %8s %7s %6s %8s\n", "file", "length", "peak", "rms", "LUFS-I",
              "LUFS-M", "dc", "edges", "seam", "seam-dB");
  int failures = 0;
  for (const SoundSpec& sound : Sounds()) {
    std::ifstream in(dir / sound.file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto decoded = in ? DecodeMp3(bytes, &why) : std::nullopt;
    if (!decoded) {
      std::printf("%-11s cannot read (%s)\n", sound.file, in ? why.c_str() : "missing");
      ++failures;
      continue;
    }
    Levels m = Measure(decoded->pcm);
    // edges: the larger of the first and last |sample| (effects should start and end at silence).
    // seam (loops only): the step from the last sample to the first, as a multiple of the music's
    // 99.9th-percentile step (below 1 is as smooth as the music itself); seam-dB: the level of the last
    // 20 ms against the first 20 ms.
    float edges = std::max(m.edgeStart, m.edgeEnd);
    std::printf("%-11s %7.3fs %7.2fdB %7.2fdB %8.2f %8.2f %8.5f %7.4f", sound.file, m.seconds, m.peakDb,
                m.rmsDb, m.integratedLufs, m.momentaryMaxLufs, m.dc, edges);
    if (sound.music)
      std::printf(" %6.2f %6.1fdB\n", m.typicalStep > 0 ? m.seamJump / m.typicalStep : 0.0f, m.seamLevelDb);
    else
      std::printf(" %6s %8s\n", "-", "-");
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::printf("usage: sf-soundgen <out-dir> [name.mp3 ...]\n       sf-soundgen --measure <dir>\n");
    return 0;
  }
  if (argc == 3 && !std::strcmp(argv[1], "--measure")) return MeasureDir(argv[2]);
  if (argc >= 2 && argv[1][0] != '-')
    return Generate(argv[1], std::vector<std::string>(argv + 2, argv + argc));
  std::fprintf(stderr, "usage: sf-soundgen <out-dir> [name.mp3 ...] | --measure <dir>\n");
  return 2;
}
