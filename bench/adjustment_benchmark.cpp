// Adjustment speed: a network of a season's runs, 5 000 points and 10 000 sections with a
// few fixed points, adjusted with every statistic (the goal: under one second).
//
//   Grid:        benchmarks on a jittered 50 x 100 grid, each levelled to grid neighbours
//                within two cells, as runs between nearby benchmarks are: the sparse,
//                nearly planar structure of a real network.
//   RandomPairs: sections between any two points at random, the worst case for the
//                factor's fill-in (no real network looks like this).
//   RandomPairsSize: 20 000 points and 40 000 random sections, only ordered and counted
//                (the memory bound set to nothing, so that it is refused at once): the
//                size of its factor, and how long the count before the bound takes.
#include <benchmark/benchmark.h>

#include <variant>

#include "bench/SampleNetwork.h"
#include "view/adjustment/Adjustment.h"

namespace {

constexpr int kRows = 50, kColumns = 100;  // 5 000 points
constexpr std::size_t kSections = 10000;

void Run(benchmark::State& state, const TopconView::Network& network,
         const TopconView::AdjustmentSettings& settings = {}) {
  for (auto _ : state) {
    auto result = TopconView::Adjust(network, settings);
    benchmark::DoNotOptimize(result);
  }
  const auto answer = TopconView::Adjust(network, settings);
  const auto* refused = answer ? nullptr : std::get_if<TopconView::AdjustmentRefused>(&answer.Failure());
  if (refused != nullptr) {
    state.counters["factor_MiB"] = static_cast<double>(refused->factorBytes) / (1 << 20);
    state.counters["refused"] = 1;
    return;
  }
  if (!answer) {
    state.SkipWithError("not adjusted");
    return;
  }
  const TopconView::Adjustment& result = *answer;
  state.counters["factor_MiB"] = static_cast<double>(result.factorBytes) / (1 << 20);
  state.counters["refused"] = 0;
  state.counters["points"] = static_cast<double>(result.points.size());
  state.counters["sections"] = static_cast<double>(result.sections.size());
  state.counters["dof"] = static_cast<double>(result.test.degreesOfFreedom);
  state.counters["sigma0_mm"] = result.test.sigma.value_or(0);
}

void Grid(benchmark::State& state) {
  static const TopconView::Network network = Bench::GridNetwork(kRows, kColumns, kSections);
  Run(state, network);
}
BENCHMARK(Grid)->Unit(benchmark::kMillisecond);

void RandomPairs(benchmark::State& state) {
  static const TopconView::Network network = Bench::RandomPairsNetwork(kRows * kColumns, kSections);
  Run(state, network);
}
BENCHMARK(RandomPairs)->Unit(benchmark::kMillisecond);

void RandomPairsSize(benchmark::State& state) {
  static const TopconView::Network network = Bench::RandomPairsNetwork(20000, 40000);
  TopconView::AdjustmentSettings settings;
  settings.memoryBound = 0;
  Run(state, network, settings);
}
BENCHMARK(RandomPairsSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
