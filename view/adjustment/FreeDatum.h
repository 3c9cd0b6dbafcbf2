// The datum of a free adjustment: a network solved on one fixed point of each component is
// moved so that the mean of the adjusted heights of the component's fixed points is the
// mean of their listed heights, and its cofactors are carried along.
//
// With k fixed points in a component and a = (1/k at each of them, 0 elsewhere), the moved
// heights are x - 1 a' x plus a constant, and their cofactors (I - 1 a') Q (I - a 1'):
//
//   q'(i,i) = q(i,i) - 2 s(i) / k + (the sum of s(c) over the fixed points c) / k²,
//
// where s(i) is point i's covariance with the sum of the component's fixed heights, the
// solution of the normal equations for a 1 at each fixed point solved for (the one held
// has no covariance with anything). A fixed point's difference from its listed height then
// has the cofactor q'(c,c), as the listed heights are taken without error.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "view/adjustment/AdjustmentResult.h"

namespace TopconView {

inline constexpr std::size_t kNoComponent = std::numeric_limits<std::size_t>::max();

// A network solved on the first fixed point of each of its components.
struct HeldSolution {
  std::vector<std::size_t> component;         // per point: the fixed point it was solved on, or kNoComponent
  std::vector<std::optional<double>> listed;  // per point: the listed height of a fixed point, metres
  std::vector<double> covariance;             // per point: s(i), 0 for the points held
};

// Moves the heights of every component with two fixed points or more to the mean of their
// listed heights, turns `variance` (per point, its cofactor; 0 for those held) into the
// cofactors on that datum, and compares each of those fixed points with its listed height
// (Determination::kAdjusted then, with NetworkPoint::control). A fixed point alone in its
// component stays held. Tests each difference against the adjustment's critical value with
// its a-priori sigma.
void HoldByTheMean(Adjustment& adjustment, const HeldSolution& solution, std::vector<double>& variance);

}  // namespace TopconView
