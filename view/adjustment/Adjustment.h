// The least-squares adjustment of a leveling network by observation equations:
//
//   difference + v = H(to) - H(from),   weight 1 / length (or 1 / stations)
//
// Points are found first by a search from the fixed points over the sections: a component of
// the network that reaches no fixed point is not determined and is not solved (its points
// are named, their heights left out). The rest is solved on the normal equations by a
// sparse Cholesky (LDL') factorization; the entries of their inverse that the report
// needs (a point's variance, and for each section the covariance of its two ends) come
// from the factor itself, as a selected inverse, so that the cost follows the factor's
// size and not the square of the number of points.
//
// The statistics: residuals, their redundancy numbers and standardised residuals (each
// residual over its a-priori standard deviation, the w-test; every section beyond the
// critical value is suspect, data snooping), the degrees of freedom, the
// a-posteriori standard deviation of unit weight and the global test of the adjustment,
// the weighted sum of squares over the a-priori variance against the chi-square quantile
// at 95 % (one-sided: the test fails when the network fits worse than its a-priori sigma
// allows). A point that no redundancy checks is a spur (Spurs.h).
//
// A free adjustment holds each component by the mean of its fixed heights instead of each
// of them (FreeDatum.h): it is solved on its first fixed point, the others unknown, and then
// moved so that the mean of their adjusted heights is that of their listed ones. Residuals,
// redundancy numbers and the global test do not depend on where the network is held; the
// fixed points' differences from their listed heights, and every standard deviation, do.
#pragma once

#include <cstdint>

#include "view/adjustment/AdjustmentResult.h"
#include "view/adjustment/Network.h"
#include "view/base/Result.h"

namespace TopconView {

// The adjustment of `network`, or why there is none: refused beyond the settings' memory
// bound, interrupted by their `stopped`, or singular (with what holds without a solution).
Result<Adjustment, AdjustmentFailure> Adjust(const Network& network, const AdjustmentSettings& settings);
// The same, taking the network's sections over instead of copying them: a large network is
// not held twice while it is adjusted.
Result<Adjustment, AdjustmentFailure> Adjust(Network&& network, const AdjustmentSettings& settings);

// What the forms show of an answer of Adjust: the adjustment, or the unsolved network of
// singular normal equations; none for a network refused or interrupted.
const Adjustment* Shown(const Result<Adjustment, AdjustmentFailure>& answer);

// The memory that a factor of the normal equations and its selected inverse take, counted
// alike on every build (in 64 bits, with room for an 8-byte row index, of which both builds
// hold 4 bytes; a 32-bit one takes less beside): for each entry below the diagonal its row and its values
// in the factor and in the inverse; for each column (unknown) its start, its diagonal in
// both, and the work vectors of the factorization.
inline constexpr std::uint64_t kFactorEntryBytes = 8 + 2 * 8;
inline constexpr std::uint64_t kFactorColumnBytes = 8 * 8;
std::uint64_t FactorBytes(std::uint64_t entries, std::uint64_t unknowns);

}  // namespace TopconView
