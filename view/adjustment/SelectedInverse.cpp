#include "view/adjustment/SelectedInverse.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace TopconView {

SelectedInverse::SelectedInverse(const Eigen::SparseMatrix<double>& lower, const Eigen::VectorXd& d)
    : size_(static_cast<std::size_t>(lower.cols())) {
  starts_.assign(size_ + 1, 0);
  for (std::size_t j = 0; j < size_; ++j) {
    for (Eigen::SparseMatrix<double>::InnerIterator it(lower, static_cast<Eigen::Index>(j)); it; ++it) {
      if (static_cast<std::size_t>(it.row()) <= j) continue;  // the unit diagonal, if it is stored
      rows_.push_back(static_cast<std::size_t>(it.row()));
      factor_.push_back(it.value());
    }
    starts_[j + 1] = rows_.size();
    // Rows in order, for the search in At.
    std::vector<std::pair<std::size_t, double>> column;
    for (std::size_t p = starts_[j]; p < starts_[j + 1]; ++p) column.emplace_back(rows_[p], factor_[p]);
    std::sort(column.begin(), column.end());
    for (std::size_t p = starts_[j]; p < starts_[j + 1]; ++p) {
      rows_[p] = column[p - starts_[j]].first;
      factor_[p] = column[p - starts_[j]].second;
    }
  }
  diagonal_.assign(size_, 0);
  inverse_.assign(rows_.size(), 0);
  for (std::size_t j = size_; j-- > 0;) {
    const std::size_t begin = starts_[j], end = starts_[j + 1];
    for (std::size_t p = begin; p < end; ++p) {
      const std::size_t i = rows_[p];
      double sum = 0;
      for (std::size_t q = begin; q < end; ++q) sum += factor_[q] * At(i, rows_[q]);
      inverse_[p] = -sum;
    }
    double sum = 0;
    for (std::size_t p = begin; p < end; ++p) sum += factor_[p] * inverse_[p];
    diagonal_[j] = 1 / d[static_cast<Eigen::Index>(j)] - sum;
  }
}

double SelectedInverse::At(std::size_t i, std::size_t k) const {
  if (i == k) return diagonal_[i];
  const std::size_t column = std::min(i, k), row = std::max(i, k);
  const auto begin = rows_.begin() + static_cast<std::ptrdiff_t>(starts_[column]);
  const auto end = rows_.begin() + static_cast<std::ptrdiff_t>(starts_[column + 1]);
  const auto found = std::lower_bound(begin, end, row);
  if (found == end || *found != row) return std::numeric_limits<double>::quiet_NaN();
  return inverse_[static_cast<std::size_t>(found - rows_.begin())];
}

}  // namespace TopconView
