// Frame-time statistics in constant memory.
#include "engine/app/frame_time_stats.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FrameTimeStats::Add(float milliseconds) {
  double t = std::isfinite(milliseconds) ? std::max(0.0, double(milliseconds)) : 0.0;
  double position = t > kLowestMs ? std::log10(t / kLowestMs) * kBinsPerDecade : 0.0;
  bins_[size_t(std::clamp(position, 0.0, double(kBins - 1)))]++;
  min_ = count_ ? std::min(min_, t) : t;
  max_ = count_ ? std::max(max_, t) : t;
  sum_ += t;
  ++count_;
}

double FrameTimeStats::Percentile(double p) const {
  if (!count_) return 0;
  // The frame at this rank (0-based, rounded to the nearest) in the sorted times.
  uint64_t rank = uint64_t(std::clamp(p, 0.0, 1.0) * double(count_ - 1) + 0.5);
  // The ends are known exactly, whatever bin they fell in.
  if (rank == 0) return min_;
  if (rank == count_ - 1) return max_;
  uint64_t seen = 0;
  for (int bin = 0; bin < kBins; ++bin) {
    seen += bins_[size_t(bin)];
    if (seen > rank) {
      double centre = kLowestMs * std::pow(10.0, (bin + 0.5) / kBinsPerDecade);
      return std::clamp(centre, min_, max_);
    }
  }
  return max_;
}

}  // namespace engine
