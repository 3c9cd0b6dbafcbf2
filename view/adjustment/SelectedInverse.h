// The inverse of a symmetric positive definite matrix on the pattern of its sparse
// factor, for the statistics of the adjustment: the entries it needs (a point's variance,
// the covariance of a section's two ends) without the dense inverse.
#pragma once

#include <Eigen/SparseCore>
#include <cstddef>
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
  SelectedInverse(const Eigen::SparseMatrix<double>& lower, const Eigen::VectorXd& d);

  // Z(i,k) for a pair on the pattern of the factor (or on its diagonal).
  double At(std::size_t i, std::size_t k) const;

 private:
  std::size_t size_;
  std::vector<std::size_t> starts_, rows_;
  std::vector<double> factor_, inverse_, diagonal_;
};

}  // namespace TopconView
