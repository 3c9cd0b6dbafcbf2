// The fill-reducing order of the normal equations: approximate minimum degree, as Eigen's
// AMDOrdering finds it, stopped on request between any two pivots.
#pragma once

#include <Eigen/SparseCore>
#include <functional>

namespace TopconView {

// The order of the matrix whose lower triangle is `lower`, as Eigen's AMDOrdering gives it
// for lower.selfadjointView<Eigen::Lower>() (the inverse of the permutation to apply);
// false when `stopped` said so. `progress` is told the share of the pivots taken.
bool MinimumDegreeOrder(const Eigen::SparseMatrix<double>& lower,
                        Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int>& order,
                        const std::function<bool()>& stopped, const std::function<void(double)>& progress);

}  // namespace TopconView
