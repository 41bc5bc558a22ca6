#pragma once

// A benchmark program's main part, with growth checks beside the usual runs.
//
//   bench_x --growth=SMALL,LARGE,BOUND [--growth=...] [benchmark flags]
//
// runs only the benchmarks named SMALL and LARGE (whole run names, "BM_Place/1000") and fails
// when LARGE's work is more than BOUND times SMALL's. The work is what a run asks of the heap,
// blocks and bytes each (support/HeapCount.h), counted by a Work around the benchmark's loop:
// ten times the data asks for about ten times as much when the work is linear and a hundred
// times when it is quadratic, on a busy machine as on an idle one. Times would not tell them
// apart on a busy machine: there the least of three times of a linear site build at ten times
// the reports came out anywhere from 7 to 18 times the small one's.
#include "support/HeapCount.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace BenchGrowth {

// The fixtures of a benchmark (a pool opened, its reports built), each made once for later
// runs of the same size: a benchmark is run anew while the number of iterations to time is
// found, and making the fixture costs more than the work measured. It holds the two made last, the small and
// the large size of one check, and lets them go in the reverse order of their making, so that a fixture that
// installs program-wide state (settings, feedback) puts back what it found.
template <class Key, class Fixture> class Kept {
public:
  ~Kept() { clear(); }
  template <class Make> Fixture &get(const Key &key, Make make) {
    for (auto &[held, fixture] : fixtures_)
      if (held == key)
        return *fixture;
    if (fixtures_.size() == 2)
      clear();
    fixtures_.emplace_back(key, make());
    return *fixtures_.back().second;
  }
  void clear() {
    while (!fixtures_.empty())
      fixtures_.pop_back();
  }

private:
  std::vector<std::pair<Key, std::unique_ptr<Fixture>>> fixtures_;
};

struct Check {
  std::string small;
  std::string large;
  double bound = 0;
};

// The heap work of a benchmark's iterations: made just before its loop and reported just after
// it, as counters per iteration that the growth checks compare.
class Work {
public:
  Work() : start_(HeapCount::now()) {}
  void report(benchmark::State &state) const {
    const HeapCount::Totals end = HeapCount::now();
    state.counters[kBlocks] =
        benchmark::Counter(double(end.blocks - start_.blocks), benchmark::Counter::kAvgIterations);
    state.counters[kBytes] = benchmark::Counter(
        double(end.bytes - start_.bytes), benchmark::Counter::kAvgIterations, benchmark::Counter::kIs1024);
  }

  static constexpr const char *kBlocks = "heap_blocks";
  static constexpr const char *kBytes = "heap_bytes";

private:
  HeapCount::Totals start_;
};

// The least work per iteration of each benchmark run, the counts of Work, as the console shows
// them.
class LeastWork : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
        continue;
      for (const char *counter : {Work::kBlocks, Work::kBytes}) {
        const auto found = run.counters.find(counter);
        if (found == run.counters.end())
          continue;
        auto [at, added] = least_.try_emplace({run.benchmark_name(), counter}, found->second.value);
        if (!added)
          at->second = std::min(at->second, double(found->second.value));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Negative when the benchmark never ran or counted no work.
  double least(const std::string &name, const std::string &counter) const {
    const auto at = least_.find({name, counter});
    return at == least_.end() ? -1 : at->second;
  }

private:
  std::map<std::pair<std::string, std::string>, double> least_;
};

inline bool parse(std::string_view text, Check &check) {
  const size_t first = text.find(',');
  const size_t second = first == std::string_view::npos ? first : text.find(',', first + 1);
  if (second == std::string_view::npos)
    return false;
  check.small = std::string(text.substr(0, first));
  check.large = std::string(text.substr(first + 1, second - first - 1));
  const std::string bound(text.substr(second + 1));
  char *end = nullptr;
  check.bound = std::strtod(bound.c_str(), &end);
  return !check.small.empty() && !check.large.empty() && end && *end == '\0' && check.bound > 1;
}

// A regular expression matching exactly the named runs (run names hold no other operators).
inline std::string exactly(const std::vector<Check> &checks) {
  std::string filter;
  for (const Check &check : checks)
    for (const std::string *name : {&check.small, &check.large}) {
      filter += filter.empty() ? "^(" : "|";
      for (const char c : *name) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
          filter += '\\';
        filter += c;
      }
    }
  return filter + ")$";
}

// Runs the benchmarks the arguments ask for, or the growth checks they name; the exit code.
inline int run(int argc, char **argv) {
  std::vector<Check> checks;
  std::vector<char *> args{argv[0]};
  constexpr std::string_view kGrowth = "--growth=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.substr(0, kGrowth.size()) != kGrowth) {
      args.push_back(argv[i]);
      continue;
    }
    Check check;
    if (!parse(arg.substr(kGrowth.size()), check)) {
      std::fprintf(stderr, "%s: expected --growth=SMALL,LARGE,BOUND (a bound above 1)\n", argv[i]);
      return 2;
    }
    checks.push_back(check);
  }
  // One run of each size, one iteration: its counts are the same from run to run, and the
  // least of several is taken when the command line asks for more. Flags given on the command
  // line come later and win.
  std::string repetitions = "--benchmark_repetitions=1";
  std::string once = "--benchmark_min_time=0";
  if (!checks.empty())
    args.insert(args.begin() + 1, {repetitions.data(), once.data()});
  int count = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data()))
    return 1;
  if (checks.empty()) {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  // One check at a time: only its two sizes run.
  LeastWork work;
  for (const Check &check : checks)
    benchmark::RunSpecifiedBenchmarks(&work, exactly({check}));
  benchmark::Shutdown();
  int failed = 0;
  for (const Check &check : checks) {
    for (const char *counter : {Work::kBlocks, Work::kBytes}) {
      const double small = work.least(check.small, counter);
      const double large = work.least(check.large, counter);
      if (small <= 0 || large < 0) {
        std::printf("GROWTH FAILED: %s or %s did not run or counted no %s\n", check.small.c_str(),
                    check.large.c_str(), counter);
        ++failed;
        continue;
      }
      const double ratio = large / small;
      const bool within = ratio <= check.bound;
      std::printf("growth %s: %s %.0f %s to %s %.0f is %.1fx (at most %gx)\n", within ? "ok" : "FAILED",
                  check.small.c_str(), small, counter, check.large.c_str(), large, ratio, check.bound);
      failed += within ? 0 : 1;
    }
  }
  return failed == 0 ? 0 : 1;
}

} // namespace BenchGrowth
