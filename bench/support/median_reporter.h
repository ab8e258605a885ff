#pragma once
// A console reporter that also keeps each benchmark's figures for the closing lines a benchmark program
// prints (ratios, comparisons): per benchmark (its name without an aggregate's suffix), the median over
// its repetitions of the real time per iteration or of a counter. The aggregate rows that
// --benchmark_repetitions adds (mean, median, stddev, cv) are printed as usual and left out here, so a
// closing figure never comes from a spread.
//
//   MedianReporter reporter;
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//   double ms = reporter.Median("BM_Frame/w:540");
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With --benchmark_report_aggregates_only only the aggregates arrive: the median row stands in.
      const bool iteration = run.run_type == Run::RT_Iteration;
      if (!iteration && run.aggregate_name != "median") continue;
      auto& samples = (iteration ? samples_ : medians_)[run.run_name.str()];
      std::map<std::string, double>& sample = samples.emplace_back();
      sample[""] = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters)
        sample[name] = counter.value;
    }
  }

  // The median of `counter` ("": the real time per iteration, in the benchmark's time unit) over the
  // repetitions of the first benchmark whose name starts with `prefix`; NaN when none ran.
  double Median(const std::string& prefix, const std::string& counter = "") const {
    const double median = MedianOf(samples_, prefix, counter);
    return std::isnan(median) ? MedianOf(medians_, prefix, counter) : median;
  }

 private:
  using Samples = std::map<std::string, std::vector<std::map<std::string, double>>>;
  static double MedianOf(const Samples& all, const std::string& prefix, const std::string& counter) {
    for (const auto& [name, samples] : all) {
      if (name.rfind(prefix, 0) != 0) continue;
      std::vector<double> values;
      for (const auto& sample : samples)
        if (auto it = sample.find(counter); it != sample.end()) values.push_back(it->second);
      if (values.empty()) return std::nan("");
      std::sort(values.begin(), values.end());
      const size_t n = values.size();
      return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    return std::nan("");
  }

  Samples samples_, medians_;
};

}  // namespace benchsupport
