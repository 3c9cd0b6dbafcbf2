/*
 * Each builder lists the pairs of points to join, then NetworkOfPairs draws true heights and turns
 * the pairs into sections whose differences are those heights plus noise. The grid and random
 * networks go through MakeNetwork, which also holds some points at their true heights, while the
 * chain holds its first. Pairs, heights, sections and fixed points draw in turn on one generator,
 * so a change to one draw alters what follows for the same seed.
 */
#include "bench/SampleNetwork.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Bench {
namespace {

constexpr int kFixed = 5;

TopconView::Network MakeNetwork(const std::vector<std::pair<int, int>>& pairs, int points, std::mt19937& random) {
  std::vector<double> truth;
  TopconView::Network network = NetworkOfPairs(pairs, points, random, truth);
  std::uniform_int_distribution<int> any(0, points - 1);
  // Drawn with replacement: a point can come up twice, then with the same height both times.
  for (int i = 0; i < kFixed; ++i) {
    const int point = any(random);
    network.fixed.push_back({PointName(point), truth[static_cast<std::size_t>(point)], "control list"});
  }
  return network;
}

}  // namespace

std::string PointName(int point) { return "BM" + std::to_string(point); }

TopconView::Network NetworkOfPairs(const std::vector<std::pair<int, int>>& pairs, int points, std::mt19937& random,
                                   std::vector<double>& truth) {
  std::uniform_real_distribution<double> height(100, 300), length(0.2, 2.0);
  std::normal_distribution<double> noise(0, 0.001);
  truth.assign(static_cast<std::size_t>(points), 0);
  for (double& h : truth) h = height(random);
  TopconView::Network network;
  network.sections.reserve(pairs.size());
  for (const auto& [from, to] : pairs) {
    TopconView::Section section;
    section.from = PointName(from);
    section.to = PointName(to);
    section.lengthKm = length(random);
    // Ten stations a kilometre, cut to a whole number, plus one: 1.57 km gives 15 + 1 = 16.
    section.stations = static_cast<std::int64_t>(section.lengthKm * 10) + 1;
    // Height of `to` minus height of `from`; the noise grows with the root of the length, so 1.44
    // km has a deviation of 1.2 mm.
    section.difference = truth[static_cast<std::size_t>(to)] - truth[static_cast<std::size_t>(from)] +
                         noise(random) * std::sqrt(section.lengthKm);
    section.origin.file = "season.txt";
    section.origin.firstLine = static_cast<std::int64_t>(network.sections.size());
    network.sections.push_back(std::move(section));
  }
  return network;
}

TopconView::Network GridNetwork(int rows, int columns, std::size_t sections, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(sections);
  // A serpentine through the grid keeps it connected ...
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c + 1 < columns; ++c) {
      // Odd rows run backwards, so that each row starts below the end of the last. With 4 columns:
      // 0-1-2-3, down to 7, then 7-6-5-4, down to 8.
      const int a = r * columns + (r % 2 == 0 ? c : columns - 1 - c);
      const int b = r * columns + (r % 2 == 0 ? c + 1 : columns - 2 - c);
      pairs.emplace_back(a, b);
    }
    if (r + 1 < rows) {
      const int end = r % 2 == 0 ? columns - 1 : 0;
      pairs.emplace_back(r * columns + end, (r + 1) * columns + end);
    }
  }
  // ... and the rest go to neighbours within two cells.
  std::uniform_int_distribution<int> row(0, rows - 1), column(0, columns - 1), step(-2, 2);
  // The serpentine alone has rows * columns - 1 pairs; a smaller `sections` does not shorten it.
  while (pairs.size() < sections) {
    const int r = row(random), c = column(random);
    // Steps over the edge are pulled back onto it, which can give the starting cell again; such a
    // pair is dropped.
    const int r2 = std::clamp(r + step(random), 0, rows - 1), c2 = std::clamp(c + step(random), 0, columns - 1);
    if (r2 == r && c2 == c) continue;
    pairs.emplace_back(r * columns + c, r2 * columns + c2);
  }
  return MakeNetwork(pairs, rows * columns, random);
}

TopconView::Network RandomPairsNetwork(int points, std::size_t sections, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(sections);
  // Joining each point to an earlier one reaches all points with points - 1 sections and no loop.
  for (int i = 1; i < points; ++i) pairs.emplace_back(std::uniform_int_distribution<int>(0, i - 1)(random), i);
  std::uniform_int_distribution<int> any(0, points - 1);
  while (pairs.size() < sections) {
    const int a = any(random), b = any(random);
    if (a != b) pairs.emplace_back(a, b);
  }
  return MakeNetwork(pairs, points, random);
}

TopconView::Network ChainNetwork(std::size_t sections, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(sections);
  for (std::size_t k = 0; k < sections; ++k) pairs.emplace_back(static_cast<int>(k), static_cast<int>(k + 1));
  std::vector<double> truth;
  TopconView::Network network = NetworkOfPairs(pairs, static_cast<int>(sections + 1), random, truth);
  network.fixed.push_back({PointName(0), truth[0], "first known height, no control list"});
  return network;
}

std::optional<TopconView::Network> ScaleNetwork(std::string_view kind, std::size_t sections) {
  const int points = static_cast<int>(sections / 2);
  if (kind == "grid") {
    // The smallest width whose square reaches twice the points; the division then drops a part
    // row. 1000 sections: 500 points, 32 columns, 15 rows, so 480 points.
    int columns = 1;
    while (columns * columns < 2 * points) ++columns;  // rows : columns = 1 : 2
    return GridNetwork(points / columns, columns, sections);
  }
  if (kind == "random") return RandomPairsNetwork(points, sections);
  if (kind == "chain") return ChainNetwork(sections);
  return std::nullopt;
}

}  // namespace Bench
