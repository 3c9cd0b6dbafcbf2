// Networks for the adjustment's benchmarks: a jittered grid of benchmarks levelled to
// their neighbours within two cells (the sparse, nearly planar structure of a real
// network) and sections between any two points at random (the worst case for the factor's
// fill-in), with differences from true heights plus noise of 1 mm per square root of a
// kilometre and a few fixed points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "view/adjustment/Network.h"

namespace Bench {

// `rows` x `columns` points joined by a serpentine, the rest of `sections` to neighbours.
TopconView::Network GridNetwork(int rows, int columns, std::size_t sections, std::uint32_t seed = 20240611);

// `points` points joined by a random tree, the rest of `sections` between any two.
TopconView::Network RandomPairsNetwork(int points, std::size_t sections, std::uint32_t seed = 20240612);

}  // namespace Bench
