// The inverse of a symmetric positive definite matrix on the pattern of its sparse
// factor, for the statistics of the adjustment: the entries it needs (a point's variance,
// the covariance of a section's two ends) without the dense inverse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace TopconView {

// The inverse of a symmetric positive definite matrix on the pattern of its factor
// L D L' (L unit lower triangular, strictly lower triangle in `lower`), by the recurrence of
// Takahashi, Fagan and Chin:
//
//   Z(i,j) = δ(i,j) / d(j) - Σ over k > j in column j of L: L(k,j) Z(i,k)   (i >= j)
//
// worked from the last column back. Every Z(i,k) it needs lies on the pattern, since the
// rows of a column of the factor form a clique of the filled graph.
class SelectedInverse {
 public:
  // Takes over the factor: column j's rows (ascending, in 32 bits, as SparseLdl holds
  // them) and values from starts[j] to starts[j + 1], and D.
  SelectedInverse(std::vector<std::size_t> starts, std::vector<std::uint32_t> rows, std::vector<double> factor,
                  std::vector<double> d);

  // Works the inverse out, from the last column back; false when `stopped` said so (asked
  // every few hundred columns, as `progress` is told the share done).
  bool Compute(const std::function<bool()>& stopped, const std::function<void(double)>& progress);

  // Z(i,k) for a pair on the pattern of the factor (or on its diagonal).
  double At(std::size_t i, std::size_t k) const;

 private:
  double Work(std::size_t j) const {
    const double length = static_cast<double>(starts_[j + 1] - starts_[j]);
    return length * length + 1;
  }

  std::size_t size_;
  std::vector<std::size_t> starts_;
  std::vector<std::uint32_t> rows_;
  std::vector<double> factor_, inverse_, diagonal_, d_;
};

}  // namespace TopconView
