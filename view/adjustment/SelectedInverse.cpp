#include "view/adjustment/SelectedInverse.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace TopconView {

SelectedInverse::SelectedInverse(std::vector<std::size_t> starts, std::vector<std::size_t> rows,
                                 std::vector<double> factor, const std::vector<double>& d)
    : size_(d.size()), starts_(std::move(starts)), rows_(std::move(rows)), factor_(std::move(factor)), d_(d) {}

bool SelectedInverse::Compute(const std::function<bool()>& stopped, const std::function<void(double)>& progress) {
  diagonal_.assign(size_, 0);
  inverse_.assign(rows_.size(), 0);
  // The work of a column goes with the square of its length: the share done is told by it.
  double total = 0, done = 0;
  for (std::size_t j = 0; j < size_; ++j) total += Work(j);
  for (std::size_t j = size_; j-- > 0;) {
    if (stopped && stopped()) return false;
    if (progress) progress(total > 0 ? done / total : 1);
    done += Work(j);
    const std::size_t begin = starts_[j], end = starts_[j + 1];
    for (std::size_t p = begin; p < end; ++p) {
      if (end - begin > 1000 && stopped && stopped()) return false;  // a long column: asked per row too
      const std::size_t i = rows_[p];
      double sum = 0;
      for (std::size_t q = begin; q < end; ++q) sum += factor_[q] * At(i, rows_[q]);
      inverse_[p] = -sum;
    }
    double sum = 0;
    for (std::size_t p = begin; p < end; ++p) sum += factor_[p] * inverse_[p];
    diagonal_[j] = 1 / d_[j] - sum;
  }
  return true;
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
