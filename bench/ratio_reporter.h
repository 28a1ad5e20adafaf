// A console reporter that also keeps each benchmark's median and, at the
// end, prints the ratio of every library benchmark to its raw-engine twin run
// in the same process.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zurav::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // (library benchmark name, raw benchmark name, label)
  using Pair = std::pair<std::string, std::string>;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      // Kept in nanoseconds whatever unit the benchmark reports in.
      const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[name] = ns;
      } else if (run.run_type == Run::RT_Iteration && medians_.count(name) == 0) {
        single_[name] = ns;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void add_pair(const std::string& library, const std::string& raw) { pairs_.emplace_back(library, raw); }

  void print_ratios() const {
    std::printf("\nratios (median time of the library / median time of the raw engine):\n");
    for (const auto& [library, raw] : pairs_) {
      const double l = value(library), r = value(raw);
      if (l <= 0 || r <= 0) {
        std::printf("  %-40s not measured\n", library.c_str());
        continue;
      }
      std::printf("  %-40s %8.2f x   (%.0f ns vs %.0f ns, overhead %.0f ns)%s\n", library.c_str(),
                  l / r, l, r, l - r, medians_.count(library) ? "" : "  [single run, not a median]");
    }
  }

 private:
  double value(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    if (auto it = single_.find(name); it != single_.end()) return it->second;
    return 0;
  }
  std::map<std::string, double> medians_;
  std::map<std::string, double> single_;
  std::vector<Pair> pairs_;
};

// main() of a benchmark program: runs with medians over repetitions unless
// the command line says otherwise, then prints the ratios.
inline int run_with_ratios(int argc, char** argv, const std::vector<RatioReporter::Pair>& pairs) {
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=9";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  bool has_reps = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) has_reps = true;
  }
  if (!has_reps) {
    args.push_back(reps.data());
    args.push_back(aggregates.data());
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  RatioReporter reporter;
  for (const auto& p : pairs) reporter.add_pair(p.first, p.second);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zurav::bench
