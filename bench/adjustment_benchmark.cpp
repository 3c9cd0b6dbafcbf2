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

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "view/adjustment/Adjustment.h"

namespace {

constexpr int kRows = 50, kColumns = 100;  // 5 000 points
constexpr std::size_t kSections = 10000;
constexpr int kFixed = 5;

std::string Name(int point) { return "BM" + std::to_string(point); }

// Sections between the pairs given, with differences from true heights plus noise of
// 1 mm per square root of a kilometre.
TopconView::Network MakeNetwork(const std::vector<std::pair<int, int>>& pairs, int points, std::mt19937& random) {
  std::uniform_real_distribution<double> height(100, 300), length(0.2, 2.0);
  std::normal_distribution<double> noise(0, 0.001);
  std::vector<double> truth(static_cast<std::size_t>(points));
  for (double& h : truth) h = height(random);
  TopconView::Network network;
  for (const auto& [from, to] : pairs) {
    TopconView::Section section;
    section.from = Name(from);
    section.to = Name(to);
    section.lengthKm = length(random);
    section.stations = static_cast<std::int64_t>(section.lengthKm * 10) + 1;
    section.difference = truth[static_cast<std::size_t>(to)] - truth[static_cast<std::size_t>(from)] +
                         noise(random) * std::sqrt(section.lengthKm);
    section.origin.file = "season.txt";
    network.sections.push_back(std::move(section));
  }
  std::uniform_int_distribution<int> any(0, points - 1);
  for (int i = 0; i < kFixed; ++i) {
    const int point = any(random);
    network.fixed.push_back({Name(point), truth[static_cast<std::size_t>(point)], "control list"});
  }
  return network;
}

TopconView::Network GridNetwork() {
  std::mt19937 random(20240611);
  std::vector<std::pair<int, int>> pairs;
  // A serpentine through the grid keeps it connected ...
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c + 1 < kColumns; ++c) {
      const int a = r * kColumns + (r % 2 == 0 ? c : kColumns - 1 - c);
      const int b = r * kColumns + (r % 2 == 0 ? c + 1 : kColumns - 2 - c);
      pairs.emplace_back(a, b);
    }
    if (r + 1 < kRows) {
      const int end = r % 2 == 0 ? kColumns - 1 : 0;
      pairs.emplace_back(r * kColumns + end, (r + 1) * kColumns + end);
    }
  }
  // ... and the rest go to neighbours within two cells.
  std::uniform_int_distribution<int> row(0, kRows - 1), column(0, kColumns - 1), step(-2, 2);
  while (pairs.size() < kSections) {
    const int r = row(random), c = column(random);
    const int r2 = std::clamp(r + step(random), 0, kRows - 1), c2 = std::clamp(c + step(random), 0, kColumns - 1);
    if (r2 == r && c2 == c) continue;
    pairs.emplace_back(r * kColumns + c, r2 * kColumns + c2);
  }
  return MakeNetwork(pairs, kRows * kColumns, random);
}

TopconView::Network RandomPairsNetwork(int kPoints = kRows * kColumns, std::size_t sections = kSections) {
  std::mt19937 random(20240612);
  std::vector<std::pair<int, int>> pairs;
  for (int i = 1; i < kPoints; ++i) pairs.emplace_back(std::uniform_int_distribution<int>(0, i - 1)(random), i);
  std::uniform_int_distribution<int> any(0, kPoints - 1);
  while (pairs.size() < sections) {
    const int a = any(random), b = any(random);
    if (a != b) pairs.emplace_back(a, b);
  }
  return MakeNetwork(pairs, kPoints, random);
}

void Run(benchmark::State& state, const TopconView::Network& network,
         const TopconView::AdjustmentSettings& settings = {}) {
  for (auto _ : state) {
    TopconView::Adjustment result = TopconView::Adjust(network, settings);
    benchmark::DoNotOptimize(result);
  }
  const TopconView::Adjustment result = TopconView::Adjust(network, settings);
  state.counters["factor_MiB"] = static_cast<double>(result.factorBytes) / (1 << 20);
  state.counters["refused"] = result.refusedBytes ? 1 : 0;
  state.counters["points"] = static_cast<double>(result.points.size());
  state.counters["sections"] = static_cast<double>(result.sections.size());
  state.counters["dof"] = static_cast<double>(result.test.degreesOfFreedom);
  state.counters["sigma0_mm"] = result.test.sigma.value_or(0);
}

void Grid(benchmark::State& state) {
  static const TopconView::Network network = GridNetwork();
  Run(state, network);
}
BENCHMARK(Grid)->Unit(benchmark::kMillisecond);

void RandomPairs(benchmark::State& state) {
  static const TopconView::Network network = RandomPairsNetwork();
  Run(state, network);
}
BENCHMARK(RandomPairs)->Unit(benchmark::kMillisecond);

void RandomPairsSize(benchmark::State& state) {
  static const TopconView::Network network = RandomPairsNetwork(20000, 40000);
  TopconView::AdjustmentSettings settings;
  settings.memoryBound = 0;
  Run(state, network, settings);
}
BENCHMARK(RandomPairsSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
