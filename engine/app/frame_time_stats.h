#pragma once
// FrameTimeStats: the frame times of a run in constant memory: count, mean, max, and percentiles from a
// histogram of logarithmic bins (about 1.2 % wide, from 1 µs to 100 s), so a session of any length costs the
// same 13 KB. A percentile is the centre of its bin, kept within the smallest and largest time seen; the
// first and the last frame by rank give those times exactly.
//
//   FrameTimeStats stats;
//   stats.Add(16.7f);                 // milliseconds
//   double p95 = stats.Percentile(0.95);
#include <array>
#include <cstdint>

namespace engine {

class FrameTimeStats {
 public:
  void Add(float milliseconds);

  uint64_t count() const { return count_; }
  double mean() const { return count_ ? sum_ / double(count_) : 0.0; }
  double max() const { return count_ ? max_ : 0.0; }
  // The time below which a share `p` (0..1) of the frames fell; 0 with no frames.
  double Percentile(double p) const;

 private:
  static constexpr double kLowestMs = 1e-3;
  static constexpr int kBinsPerDecade = 200;
  static constexpr int kDecades = 8;
  static constexpr int kBins = kBinsPerDecade * kDecades;

  std::array<uint64_t, kBins> bins_{};
  uint64_t count_ = 0;
  double sum_ = 0, min_ = 0, max_ = 0;
};

}  // namespace engine
