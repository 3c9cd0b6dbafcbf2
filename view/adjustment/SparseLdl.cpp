#include "view/adjustment/SparseLdl.h"

#include <Eigen/OrderingMethods>
#include <cmath>
#include <limits>

namespace TopconView {
namespace {

constexpr std::size_t kNoParent = std::numeric_limits<std::size_t>::max();

}  // namespace

SparseLdl::SparseLdl(const Eigen::SparseMatrix<double>& lower) : size_(static_cast<std::size_t>(lower.cols())) {
  // The ordering, and the matrix in it: row i of the matrix is row order_[i] of P A P'.
  Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> inverse;
  Eigen::AMDOrdering<int> amd;
  amd(lower.selfadjointView<Eigen::Lower>(), inverse);
  const Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> order = inverse.inverse();
  upper_.resize(lower.rows(), lower.cols());
  upper_.selfadjointView<Eigen::Upper>() = lower.selfadjointView<Eigen::Lower>().twistedBy(order);
  upper_.makeCompressed();
  order_.resize(size_);
  for (std::size_t i = 0; i < size_; ++i)
    order_[i] = static_cast<std::size_t>(order.indices()[static_cast<Eigen::Index>(i)]);

  // The elimination tree and each column's count: row k of L has an entry in every column
  // on the tree's path from each i < k of column k of the upper triangle up to k.
  parent_.assign(size_, kNoParent);
  std::vector<std::size_t> counts(size_, 0), flag(size_, 0);
  for (std::size_t k = 0; k < size_; ++k) {
    flag[k] = k;
    for (Eigen::SparseMatrix<double>::InnerIterator it(upper_, static_cast<Eigen::Index>(k)); it; ++it) {
      for (std::size_t i = static_cast<std::size_t>(it.row()); i < k && flag[i] != k; i = parent_[i]) {
        if (parent_[i] == kNoParent) parent_[i] = k;
        ++counts[i];
        flag[i] = k;
      }
    }
  }
  // Summed in 64 bits: each column's count fits in a std::size_t, their sum may not. The
  // columns' starts are kept only for a factor that this process can address.
  for (std::size_t k = 0; k < size_; ++k) entries_ += counts[k];
  if (entries_ <= std::numeric_limits<std::size_t>::max()) {
    starts_.assign(size_ + 1, 0);
    for (std::size_t k = 0; k < size_; ++k) starts_[k + 1] = starts_[k] + counts[k];
  }
}

SparseLdl::Outcome SparseLdl::Factorize(const std::function<bool()>& stopped,
                                        const std::function<void(double)>& progress) {
  rows_.assign(starts_[size_], 0);
  values_.assign(starts_[size_], 0);
  diagonal_.assign(size_, 0);
  std::vector<double> y(size_, 0);
  std::vector<std::size_t> pattern(size_), flag(size_), filled(size_, 0);
  // The work of row k goes with the lengths of the columns it updates; told by the square
  // of each column's length, which it approaches.
  double total = 0, done = 0;
  for (std::size_t j = 0; j < size_; ++j) total += Work(j);
  for (std::size_t k = 0; k < size_; ++k) {
    if (stopped && stopped()) return Outcome::kStopped;
    if (progress) progress(total > 0 ? done / total : 1);
    done += Work(k);
    // Row k of L: the nonzero pattern of the solve of L(0:k, 0:k) with column k of A, from
    // the elimination tree, in topological order.
    y[k] = 0;
    std::size_t top = size_;
    flag[k] = k;
    for (Eigen::SparseMatrix<double>::InnerIterator it(upper_, static_cast<Eigen::Index>(k)); it; ++it) {
      std::size_t i = static_cast<std::size_t>(it.row());
      y[i] += it.value();
      std::size_t length = 0;
      for (; flag[i] != k; i = parent_[i]) {
        pattern[length++] = i;
        flag[i] = k;
      }
      while (length > 0) pattern[--top] = pattern[--length];
    }
    diagonal_[k] = y[k];
    y[k] = 0;
    for (; top < size_; ++top) {
      const std::size_t i = pattern[top];
      const double yi = y[i];
      y[i] = 0;
      const std::size_t end = starts_[i] + filled[i];
      for (std::size_t p = starts_[i]; p < end; ++p) y[rows_[p]] -= values_[p] * yi;
      const double lki = yi / diagonal_[i];
      diagonal_[k] -= lki * yi;
      rows_[end] = k;
      values_[end] = lki;
      ++filled[i];
    }
    if (!(diagonal_[k] > 0) || !std::isfinite(diagonal_[k])) return Outcome::kNotPositive;
  }
  upper_ = {};
  return Outcome::kDone;
}

Eigen::VectorXd SparseLdl::Solve(const Eigen::VectorXd& b) const {
  std::vector<double> x(size_);
  for (std::size_t i = 0; i < size_; ++i) x[order_[i]] = b[static_cast<Eigen::Index>(i)];
  for (std::size_t j = 0; j < size_; ++j) {
    for (std::size_t p = starts_[j]; p < starts_[j + 1]; ++p) x[rows_[p]] -= values_[p] * x[j];
  }
  for (std::size_t j = 0; j < size_; ++j) x[j] /= diagonal_[j];
  for (std::size_t j = size_; j-- > 0;) {
    for (std::size_t p = starts_[j]; p < starts_[j + 1]; ++p) x[j] -= values_[p] * x[rows_[p]];
  }
  Eigen::VectorXd result(static_cast<Eigen::Index>(size_));
  for (std::size_t i = 0; i < size_; ++i) result[static_cast<Eigen::Index>(i)] = x[order_[i]];
  return result;
}

}  // namespace TopconView
