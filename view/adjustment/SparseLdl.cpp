#include "view/adjustment/SparseLdl.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "view/adjustment/MinimumDegree.h"

namespace TopconView {
namespace {

constexpr std::size_t kNoParent = std::numeric_limits<std::size_t>::max();

using Upper = Eigen::SparseMatrix<double>;

std::size_t Row(const Upper::InnerIterator& it) { return static_cast<std::size_t>(it.row()); }

// The elimination tree of the matrix whose upper triangle is `upper`, by Liu's algorithm:
// the parent of i is the least k > i whose column has an entry in the subtree of i, each
// subtree found through its root with the paths compressed on the way.
std::vector<std::size_t> EliminationTree(const Upper& upper) {
  const auto size = static_cast<std::size_t>(upper.cols());
  std::vector<std::size_t> parent(size, kNoParent), ancestor(size, kNoParent);
  for (std::size_t k = 0; k < size; ++k) {
    for (Upper::InnerIterator it(upper, static_cast<Eigen::Index>(k)); it; ++it) {
      for (std::size_t i = Row(it); i != kNoParent && i < k;) {
        const std::size_t next = ancestor[i];
        ancestor[i] = k;
        if (next == kNoParent) parent[i] = k;
        i = next;
      }
    }
  }
  return parent;
}

// The nodes of the tree in postorder: each after its children, the children in ascending
// order, the trees in the order of their roots.
std::vector<std::size_t> Postorder(const std::vector<std::size_t>& parent) {
  const std::size_t size = parent.size();
  std::vector<std::size_t> head(size, kNoParent), next(size, kNoParent), order, stack;
  order.reserve(size);
  for (std::size_t j = size; j-- > 0;) {
    if (parent[j] == kNoParent) continue;
    next[j] = head[parent[j]];
    head[parent[j]] = j;
  }
  for (std::size_t root = 0; root < size; ++root) {
    if (parent[root] != kNoParent) continue;
    stack.push_back(root);
    while (!stack.empty()) {
      const std::size_t p = stack.back(), child = head[p];
      if (child == kNoParent) {
        stack.pop_back();
        order.push_back(p);
      } else {
        head[p] = next[child];
        stack.push_back(child);
      }
    }
  }
  return order;
}

// Each column's count of entries below the diagonal, by the row subtrees of Gilbert, Ng
// and Peyton: row i of L is the union of the tree's paths from each j < i of row i of the
// matrix up to i. Taken over the tree in postorder, a j adds a path of its own when it is
// a leaf of row i's subtree (no earlier j of the row below it), and the part it shares
// with the previous leaf, above their least common ancestor, is taken off there; the
// differences summed up each subtree give the counts. Time nearly proportional to the
// matrix's entries, however large the factor.
std::vector<std::size_t> ColumnCounts(const Upper& upper, const std::vector<std::size_t>& parent) {
  const std::size_t size = parent.size();
  const std::vector<std::size_t> post = Postorder(parent);
  // The lower triangle's pattern by columns: column j's rows i > j.
  std::vector<std::size_t> starts(size + 1, 0), rows;
  for (std::size_t i = 0; i < size; ++i) {
    for (Upper::InnerIterator it(upper, static_cast<Eigen::Index>(i)); it; ++it) {
      if (Row(it) < i) ++starts[Row(it) + 1];
    }
  }
  for (std::size_t j = 0; j < size; ++j) starts[j + 1] += starts[j];
  rows.resize(starts[size]);
  {
    std::vector<std::size_t> fill(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < size; ++i) {
      for (Upper::InnerIterator it(upper, static_cast<Eigen::Index>(i)); it; ++it) {
        if (Row(it) < i) rows[fill[Row(it)]++] = i;
      }
    }
  }
  // first[j]: the postorder number of the first descendant of j. The differences start at
  // 1 for a leaf of the tree (its diagonal), 0 elsewhere.
  std::vector<std::ptrdiff_t> delta(size, 0);
  std::vector<std::size_t> first(size, kNoParent), maxFirst(size, kNoParent), previousLeaf(size, kNoParent),
      ancestor(size);
  for (std::size_t k = 0; k < size; ++k) {
    std::size_t j = post[k];
    delta[j] = first[j] == kNoParent ? 1 : 0;
    for (; j != kNoParent && first[j] == kNoParent; j = parent[j]) first[j] = k;
  }
  for (std::size_t i = 0; i < size; ++i) ancestor[i] = i;
  for (std::size_t k = 0; k < size; ++k) {
    const std::size_t j = post[k];
    if (parent[j] != kNoParent) --delta[parent[j]];
    for (std::size_t p = starts[j]; p < starts[j + 1]; ++p) {
      const std::size_t i = rows[p];
      // Is j a leaf of row i's subtree: has no earlier descendant of it been seen?
      if (maxFirst[i] != kNoParent && first[j] <= maxFirst[i]) continue;
      maxFirst[i] = first[j];
      const std::size_t previous = previousLeaf[i];
      previousLeaf[i] = j;
      ++delta[j];
      if (previous == kNoParent) continue;
      // The least common ancestor of this leaf and the previous one, with the paths to it
      // compressed.
      std::size_t q = previous;
      while (q != ancestor[q]) q = ancestor[q];
      for (std::size_t s = previous; s != q;) {
        const std::size_t up = ancestor[s];
        ancestor[s] = q;
        s = up;
      }
      --delta[q];
    }
    if (parent[j] != kNoParent) ancestor[j] = parent[j];
  }
  // Summed up each subtree, the differences give each column's entries with its diagonal.
  for (std::size_t j = 0; j < size; ++j) {
    if (parent[j] != kNoParent) delta[parent[j]] += delta[j];
  }
  std::vector<std::size_t> counts(size);
  for (std::size_t j = 0; j < size; ++j) counts[j] = static_cast<std::size_t>(delta[j] - 1);
  return counts;
}

}  // namespace

SparseLdl::SparseLdl(Eigen::SparseMatrix<double>&& lower, const std::function<bool()>& stopped,
                     const std::function<void(double)>& progress)
    : size_(static_cast<std::size_t>(lower.cols())) {
  // The ordering, and the matrix in it: row i of the matrix is row order_[i] of P A P'. The
  // matrix is shared with the ordering, which may outlive this on a stop.
  std::shared_ptr<const Eigen::SparseMatrix<double>> shared = [&lower] {
    auto taken = std::make_shared<Eigen::SparseMatrix<double>>();
    taken->swap(lower);
    return taken;
  }();
  const std::optional<Ordering> inverse = MinimumDegreeOrder(shared, stopped, progress);
  if (!inverse || (stopped && stopped())) {
    stopped_ = true;
    return;
  }
  const Ordering order = inverse->inverse();
  upper_.resize(shared->rows(), shared->cols());
  upper_.selfadjointView<Eigen::Upper>() = shared->selfadjointView<Eigen::Lower>().twistedBy(order);
  upper_.makeCompressed();
  shared.reset();
  order_.resize(size_);
  for (std::size_t i = 0; i < size_; ++i)
    order_[i] = static_cast<std::size_t>(order.indices()[static_cast<Eigen::Index>(i)]);

  if (stopped && stopped()) {
    stopped_ = true;
    return;
  }
  parent_ = EliminationTree(upper_);
  const std::vector<std::size_t> counts = ColumnCounts(upper_, parent_);
  if (stopped && stopped()) {
    stopped_ = true;
    return;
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
      rows_[end] = static_cast<std::uint32_t>(k);
      values_[end] = lki;
      ++filled[i];
    }
    if (!(diagonal_[k] > 0) || !std::isfinite(diagonal_[k])) return Outcome::kNotPositive;
  }
  upper_ = {};
  std::vector<std::size_t>().swap(parent_);  // the tree served the pattern: Solve needs none of it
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
