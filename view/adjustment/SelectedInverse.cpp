#include "view/adjustment/SelectedInverse.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace TopconView {
namespace {

constexpr std::size_t kNotInColumn = std::numeric_limits<std::size_t>::max();

}  // namespace

SelectedInverse::SelectedInverse(std::vector<std::size_t> starts, std::vector<std::uint32_t> rows,
                                 std::vector<double> factor, std::vector<double> d)
    : size_(d.size()),
      starts_(std::move(starts)),
      rows_(std::move(rows)),
      factor_(std::move(factor)),
      d_(std::move(d)) {}

// Column j's rows r(0) < ... < r(m-1) are scattered into `slot` (row to its place in the
// column), so that the entries Z(r(a), r(q)) the sums need are found by walking the
// columns r(q) of the inverse already worked out, without a search: Z(r(a), r(q)) for
// a > q lies in column r(q), and by symmetry serves the sum of r(q) as well as that of
// r(a). Each sum still takes its terms in the order of q, so every figure is the same as
// the recurrence's term by term.
bool SelectedInverse::Compute(const std::function<bool()>& stopped, const std::function<void(double)>& progress) {
  diagonal_.assign(size_, 0);
  inverse_.assign(rows_.size(), 0);
  std::vector<std::size_t> slot(size_, kNotInColumn);
  std::vector<double> sums;
  // The work of a column goes with the square of its length: the share done is told by it.
  double total = 0, done = 0;
  std::size_t longest = 0;
  for (std::size_t j = 0; j < size_; ++j) {
    total += Work(j);
    longest = std::max(longest, starts_[j + 1] - starts_[j]);
  }
  sums.assign(longest, 0);
  for (std::size_t j = size_; j-- > 0;) {
    if (stopped && stopped()) return false;
    if (progress) progress(total > 0 ? done / total : 1);
    done += Work(j);
    const std::size_t begin = starts_[j], end = starts_[j + 1], length = end - begin;
    for (std::size_t a = 0; a < length; ++a) {
      slot[rows_[begin + a]] = a;
      sums[a] = 0;
    }
    for (std::size_t q = 0; q < length; ++q) {
      if (length > 1000 && stopped && stopped()) return false;  // a long column: asked per row too
      const std::size_t k = rows_[begin + q];
      const double lq = factor_[begin + q];
      double sum = sums[q] + lq * diagonal_[k];
      // Rows r(q+1) ... r(m-1) are all in column k (the rows of a column of the factor form
      // a clique of the filled graph): the walk ends when it has met them.
      for (std::size_t p = starts_[k], remaining = length - q - 1; remaining > 0; ++p) {
        const std::size_t a = slot[rows_[p]];
        if (a == kNotInColumn) continue;
        --remaining;
        const double z = inverse_[p];
        sums[a] += lq * z;
        sum += factor_[begin + a] * z;
      }
      sums[q] = sum;
    }
    for (std::size_t a = 0; a < length; ++a) {
      inverse_[begin + a] = -sums[a];
      slot[rows_[begin + a]] = kNotInColumn;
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
