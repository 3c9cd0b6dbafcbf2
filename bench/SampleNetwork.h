// Networks for the adjustment's benchmarks: a jittered grid of benchmarks levelled to
// their neighbours within two cells (the sparse, nearly planar structure of a real
// network), sections between any two points at random (the worst case for the factor's
// fill-in) and a chain of runs from one point to the next (the least fill-in and the most
// points a section), with differences from true heights plus noise of 1 mm per square
// root of a kilometre and a few fixed points (the chain: its first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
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

// BM0 -> BM1 -> ... -> BM`sections`, BM0 held: the network that the host makes of
// `large_files.py chain SECTIONS`, whose first start record gives the first known height
// (normal equations of `sections` unknowns, tridiagonal).
TopconView::Network ChainNetwork(std::size_t sections, std::uint32_t seed = 20240613);

// The network of the whole-process benchmarks (network_scale and its reference,
// cholmod_scale) of `sections` sections: "grid" (SECTIONS / 2 points, rows : columns =
// 1 : 2), "random" (SECTIONS / 2 points) or "chain"; none for another kind.
std::optional<TopconView::Network> ScaleNetwork(std::string_view kind, std::size_t sections);

}  // namespace Bench
