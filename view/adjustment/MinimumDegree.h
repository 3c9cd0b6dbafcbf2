// The fill-reducing order of the normal equations: approximate minimum degree, as Eigen's
// AMDOrdering finds it, with Ctrl-C heard while it works. A large matrix is ordered on a
// thread of its own while the caller asks whether to stop; on a stop the caller leaves at
// once and the thread, which holds nothing but its own share of the matrix and of its
// answer, ends by itself (or with the process).
#pragma once

#include <Eigen/SparseCore>
#include <functional>
#include <memory>
#include <optional>

namespace TopconView {

using Ordering = Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int>;

// The unknowns from which the order is found on a thread of its own: a smaller matrix is
// ordered in a few milliseconds, sooner than a thread is worth (and the questions asked of
// `stopped` are then the same every time: before and after).
inline constexpr Eigen::Index kOrderedAside = Eigen::Index{1} << 14;

// How often the caller asks whether to stop while a thread orders, in milliseconds.
inline constexpr int kOrderingPollMs = 10;

// The order of the matrix whose lower triangle is `lower`, as Eigen's AMDOrdering gives it
// for lower.selfadjointView<Eigen::Lower>() (the inverse of the permutation to apply);
// none when `stopped` said so. `progress` is told that the ordering is under way (a share
// of 0: AMDOrdering tells none) before it, and again at each question while a thread
// orders. A failure to allocate on the thread is thrown here.
std::optional<Ordering> MinimumDegreeOrder(std::shared_ptr<const Eigen::SparseMatrix<double>> lower,
                                           const std::function<bool()>& stopped,
                                           const std::function<void(double)>& progress);

}  // namespace TopconView
