// The sparse L D L' factorization of the normal equations, in the fill-reducing order of
// approximate minimum degree: its size is counted before anything large is allocated
// (each column's entries from the elimination tree, in time near the matrix's size), so
// that a network beyond the memory bound is refused up front; the numbers are then
// worked out column by column (up-looking, as in Davis's LDL), so that Ctrl-C stops it
// between any two columns and its progress can be told.
#pragma once

#include <Eigen/SparseCore>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace TopconView {

class SparseLdl {
 public:
  // The most unknowns whose factor can be made: its rows are held in 32 bits.
  static constexpr std::size_t kMostUnknowns = 0xffffffffu;

  // Orders the matrix whose lower triangle is `lower` (taken over, not copied: Eigen's
  // sparse matrix moves by a swap; it is let go as soon as the matrix stands in its order)
  // and counts its factor's entries; `stopped` is asked while the ordering works
  // (MinimumDegree.h) and after each step, `progress` told that the ordering is under way.
  explicit SparseLdl(Eigen::SparseMatrix<double>&& lower, const std::function<bool()>& stopped = {},
                     const std::function<void(double)>& progress = {});

  // Whether `stopped` ended the ordering or the count: nothing else is then to be asked.
  bool Stopped() const { return stopped_; }

  // Entries of the strictly lower triangle of L, as counted: in 64 bits on every build, so
  // that a factor beyond what a 32-bit process can address is counted as it is.
  std::uint64_t FactorEntries() const { return entries_; }

  enum class Outcome { kDone, kStopped, kNotPositive };
  // Works out L and D (only for a factor whose entries this process can address and of at
  // most kMostUnknowns: the caller bounds FactorEntries() first); `stopped` is asked between columns, `progress` told
  // the share done (from 0 to 1) every few thousand columns.
  Outcome Factorize(const std::function<bool()>& stopped, const std::function<void(double)>& progress);

  // x of A x = b, in the matrix's own order.
  Eigen::VectorXd Solve(const Eigen::VectorXd& b) const;

  // The factor in its own order: column j's rows (ascending) and values of L from
  // Starts()[j] to Starts()[j + 1]; D; and where the matrix's row i went, Order()[i]. A
  // row is held in 32 bits (half of a 64-bit build's std::size_t, a sixth of the factor
  // and its inverse): only a matrix of fewer unknowns is factorised (kMostUnknowns).
  std::vector<std::size_t>& Starts() { return starts_; }
  std::vector<std::uint32_t>& Rows() { return rows_; }
  std::vector<double>& Values() { return values_; }
  std::vector<double>& Diagonal() { return diagonal_; }
  const std::vector<std::size_t>& Order() const { return order_; }

 private:
  double Work(std::size_t j) const {
    const double length = static_cast<double>(starts_[j + 1] - starts_[j]);
    return length * length + 1;
  }

  std::size_t size_ = 0;
  std::uint64_t entries_ = 0;
  bool stopped_ = false;
  Eigen::SparseMatrix<double> upper_;  // P A P', upper triangle by columns
  std::vector<std::size_t> order_, parent_, starts_;
  std::vector<std::uint32_t> rows_;
  std::vector<double> values_, diagonal_;
};

}  // namespace TopconView
