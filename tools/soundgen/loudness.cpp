// Level measurements. The K-weighting filter is the two-stage one of BS.1770 (a +4 dB shelf above ~1.7 kHz
// and a high-pass near 38 Hz), designed here for the generator's sample rate.
#include "tools/soundgen/loudness.h"

#include <algorithm>

namespace soundgen {
namespace {

// Measures a finished stereo sound in two ways: directly on the samples for level, offset and loop
// seam, and through a weighting filter for loudness. Two second-order filters run in series on
// each channel, their squared outputs are summed per frame, and Measure averages that power over
// overlapping blocks before converting it to decibels. Filter memory lives in the filter objects,
// so each channel needs fresh ones.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  float Process(float x) {
    double y = b0 * x + z1;
    // z1 takes the old z2, so it must be updated first.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return float(y);
  }
};

// Gain is exactly 1 at DC and rises to vh, about 1.585 (+4 dB), at the top.
Biquad Shelf() {
  const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(kPi * f0 / kRate);
  double vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad HighPass() {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  double k = std::tan(kPi * f0 / kRate);
  double a0 = 1 + k / q + k * k;
  // The numerator sums to zero, so a constant offset adds nothing to the loudness once the filter
  // settles.
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// Sum over channels of the K-weighted squares, per frame.
std::vector<double> WeightedPower(const Stereo& s) {
  std::vector<double> power(std::size_t(s.frames()), 0.0);
  for (int ch = 0; ch < 2; ++ch) {
    Biquad shelf = Shelf(), hp = HighPass();
    const std::vector<float>& x = ch == 0 ? s.l : s.r;
    for (std::size_t i = 0; i < x.size(); ++i) {
      double y = hp.Process(shelf.Process(x[i]));
      power[i] += y * y;
    }
  }
  return power;
}

double Lufs(double meanPower) {
  // Silence gets a floor value because log10(0) is minus infinity.
  return meanPower > 0 ? -0.691 + 10 * std::log10(meanPower) : -200;
}

}  // namespace

Levels Measure(const Stereo& s) {
  Levels m;
  int n = s.frames();
  // Later steps divide by n and read the first and last samples, so an empty sound keeps the
  // defaults.
  if (n == 0) return m;
  m.seconds = float(n) / kRate;
  m.peakDb = GainDb(s.Peak());

  double sumSq = 0, sumL = 0, sumR = 0;
  for (int i = 0; i < n; ++i) {
    sumSq +=
        double(s.l[std::size_t(i)]) * s.l[std::size_t(i)] + double(s.r[std::size_t(i)]) * s.r[std::size_t(i)];
    sumL += s.l[std::size_t(i)];
    sumR += s.r[std::size_t(i)];
  }
  m.rmsDb = sumSq > 0 ? float(10 * std::log10(sumSq / (2.0 * n))) : -200.0f;
  m.dc = float(std::max(std::abs(sumL), std::abs(sumR)) / n);

  // 400 ms blocks every 100 ms (one block over the whole sound when it is shorter).
  std::vector<double> power = WeightedPower(s);
  // Running totals with a leading zero: any block's sum is then one subtraction.
  std::vector<double> prefix(power.size() + 1, 0.0);
  for (std::size_t i = 0; i < power.size(); ++i)
    prefix[i + 1] = prefix[i] + power[i];
  int block = std::min(n, Samples(0.4));
  int step = std::max(1, Samples(0.1));
  std::vector<double> blocks;
  // One second of sound gives seven blocks, starting at 0 to 0.6 s.
  for (int start = 0; start + block <= n; start += step)
    blocks.push_back((prefix[std::size_t(start + block)] - prefix[std::size_t(start)]) / block);
  double loudest = 0;
  for (double b : blocks)
    loudest = std::max(loudest, b);
  m.momentaryMaxLufs = float(Lufs(loudest));
  // Averages power, not decibels; zero means no block passed.
  auto gatedMean = [&](double floorLufs) {
    double sum = 0;
    int count = 0;
    for (double b : blocks)
      if (Lufs(b) > floorLufs) sum += b, ++count;
    return count ? sum / count : 0.0;
  };
  double ungated = gatedMean(-70);
  // The second gate sits 10 dB under the first mean: -18 gives -28. If nothing passed -70, the
  // gate drops to -210, and the clamp still reports -70.
  m.integratedLufs = float(std::max(-70.0, Lufs(gatedMean(Lufs(ungated) - 10))));

  m.edgeStart = std::max(std::abs(s.l.front()), std::abs(s.r.front()));
  m.edgeEnd = std::max(std::abs(s.l.back()), std::abs(s.r.back()));
  m.seamJump = std::max(std::abs(s.l.front() - s.l.back()), std::abs(s.r.front() - s.r.back()));
  std::vector<float> steps;
  steps.reserve(std::size_t(2 * n));
  for (int i = 1; i < n; ++i) {
    steps.push_back(std::abs(s.l[std::size_t(i)] - s.l[std::size_t(i - 1)]));
    steps.push_back(std::abs(s.r[std::size_t(i)] - s.r[std::size_t(i - 1)]));
  }
  // A single-frame sound has no steps.
  if (!steps.empty()) {
    auto at = steps.begin() + std::ptrdiff_t(double(steps.size() - 1) * 0.999);
    std::nth_element(steps.begin(), at, steps.end());
    m.typicalStep = *at;
  }
  // Sounds under 20 ms compare the whole with itself, giving 0 dB.
  int edge = std::min(n, Samples(0.02));
  auto rms = [&](int from) {
    double acc = 0;
    for (int i = from; i < from + edge; ++i)
      acc += double(s.l[std::size_t(i)]) * s.l[std::size_t(i)] +
             double(s.r[std::size_t(i)]) * s.r[std::size_t(i)];
    return std::sqrt(acc / (2.0 * edge));
  };
  double head = rms(0), tail = rms(n - edge);
  // A silent end has no usable ratio, so it reports 0. A tail twice the head's level gives about
  // +6 dB.
  m.seamLevelDb = (head > 0 && tail > 0) ? float(20 * std::log10(tail / head)) : 0.0f;
  return m;
}

}  // namespace soundgen
