// The loop closures of a network of 100 000 sections (the goal: within a second, and
// memory the network's order of size, never a dense matrix):
//
//   RandomNetwork: 50 000 points joined by a random path, and 50 000 more sections between
//                  random points, 20 of them control heights: loops as long as a random
//                  graph's breadth-first forest makes them (about twice its depth).
//   GridNetwork:   a 250 x 200 grid of benchmarks, each levelled to its right and lower
//                  neighbour, 20 control heights: the short loops of a real network.
//
// Counters: the closures, the sections they list in all, and the process's peak resident
// memory after the run (which includes the network itself).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <random>
#include <string>
#include <vector>

#include "bench/SampleNetwork.h"
#include "view/adjustment/Loops.h"

namespace {

// The sample sections between `pairs`, and 20 control heights spread over the points.
TopconView::Network MakeNetwork(const std::vector<std::pair<int, int>>& pairs, int points) {
  std::mt19937 random(20261219);
  std::vector<double> truth;
  TopconView::Network network = Bench::NetworkOfPairs(pairs, points, random, truth);
  for (int i = 0; i < 20; ++i) {
    const int point = (i * 7919) % points;
    network.fixed.push_back({Bench::PointName(point), truth[static_cast<std::size_t>(point)], "control list"});
  }
  return network;
}

TopconView::Network RandomNetwork() {
  constexpr int kPoints = 50000;
  std::mt19937 random(5);
  std::vector<std::pair<int, int>> pairs;
  for (int p = 1; p < kPoints; ++p) pairs.emplace_back(p - 1, p);
  std::uniform_int_distribution<int> any(0, kPoints - 1);
  while (pairs.size() < 100000) pairs.emplace_back(any(random), any(random));
  return MakeNetwork(pairs, kPoints);
}

TopconView::Network GridNetwork() {
  constexpr int kRows = 250, kColumns = 200;
  std::vector<std::pair<int, int>> pairs;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (c + 1 < kColumns) pairs.emplace_back(r * kColumns + c, r * kColumns + c + 1);
      if (r + 1 < kRows) pairs.emplace_back(r * kColumns + c, (r + 1) * kColumns + c);
    }
  }
  return MakeNetwork(pairs, kRows * kColumns);
}

void Run(benchmark::State& state, const TopconView::Network& network) {
  std::size_t closures = 0, legs = 0;
  for (auto _ : state) {
    const TopconView::Loops loops = TopconView::FindLoops(network, {12.0, TopconView::TolerancePer::kKilometre});
    closures = loops.closures.size();
    legs = loops.legs.size();
    benchmark::DoNotOptimize(loops.closures.data());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["sections"] = static_cast<double>(network.sections.size());
  state.counters["closures"] = static_cast<double>(closures);
  state.counters["listed"] = static_cast<double>(legs);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_RandomNetwork(benchmark::State& state) {
  static const TopconView::Network network = RandomNetwork();
  Run(state, network);
}
BENCHMARK(BM_RandomNetwork)->Unit(benchmark::kMillisecond);

void BM_GridNetwork(benchmark::State& state) {
  static const TopconView::Network network = GridNetwork();
  Run(state, network);
}
BENCHMARK(BM_GridNetwork)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
