// Networks for the adjustment's benchmarks: a jittered grid of benchmarks levelled to
// their neighbours within two cells (the sparse, nearly planar structure of a real
// network) and sections between any two points at random (the worst case for the factor's
// fill-in), with differences from true heights plus noise of 1 mm per square root of a
// kilometre and a few fixed points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "view/adjustment/Network.h"

namespace Bench {

// `rows` x `columns` points joined by a serpentine, the rest of `sections` to neighbours.
TopconView::Network GridNetwork(int rows, int columns, std::size_t sections, std::uint32_t seed = 20240611);

// The name of point `point`: "BM12".
std::string PointName(int point);

// Sections between the `pairs` of `points` points, each with a random length, its
// stations and the difference of the points' random true heights (kept in `truth`) plus
// noise; no fixed point.
TopconView::Network NetworkOfPairs(const std::vector<std::pair<int, int>>& pairs, int points, std::mt19937& random,
                                   std::vector<double>& truth);

// `points` points joined by a random tree, the rest of `sections` between any two.
TopconView::Network RandomPairsNetwork(int points, std::size_t sections, std::uint32_t seed = 20240612);

}  // namespace Bench
