// The least-squares adjustment of a small leveling network written out densely, as a
// textbook writes it, for the tests to hold the sparse adjustment against: the design
// matrix A of the height unknowns, the observed differences l and their weights p, the
// normal equations N = A'PA inverted outright (bordered by one condition for a free
// datum), and from them the heights, the residuals and their cofactors.
//
//   DenseLeastSquares dense(2, 1);                         // two differences, one unknown
//   dense.Observe(0, Known(100.0), Column(0), 1.002, 1);   // 100 m to x0: +1.002 m over 1 km
//   dense.Observe(1, Column(0), Known(101.0), -0.004, 1);  // x0 to 101 m: -0.004 m over 1 km
//   const DenseSolution s = dense.Solve();                 // s.x[0] == 101.003, the mean of both
#pragma once

#include <Eigen/Dense>
#include <cmath>
#include <optional>
#include <utility>

namespace TestSupport {

// One end of an observed difference: the column of its height unknown, or a height held.
struct DenseEnd {
  std::optional<Eigen::Index> column;
  double height = 0;  // metres, when there is no column
};
inline DenseEnd Column(Eigen::Index column) { return {column, 0}; }
inline DenseEnd Known(double height) { return {std::nullopt, height}; }

struct DenseSolution {
  Eigen::VectorXd x;    // metres: the unknowns' heights
  Eigen::MatrixXd qxx;  // the unknowns' cofactors
  Eigen::VectorXd v;    // metres: the residuals, A x - l
  Eigen::MatrixXd qvv;  // the residuals' cofactors, P^-1 - A Qxx A'
  double sigma0 = 0;    // metres: sqrt(v'Pv / (differences - unknowns + conditions))
};

class DenseLeastSquares {
 public:
  DenseLeastSquares(Eigen::Index rows, Eigen::Index unknowns)
      : a_(Eigen::MatrixXd::Zero(rows, unknowns)), l_(Eigen::VectorXd::Zero(rows)), p_(Eigen::VectorXd::Zero(rows)) {}

  // Row `row`: the height of `to` minus that of `from` observed as `difference` metres
  // over `lengthKm`, weighted 1 / length.
  void Observe(Eigen::Index row, DenseEnd from, DenseEnd to, double difference, double lengthKm) {
    l_[row] = difference;
    p_[row] = 1 / lengthKm;
    if (to.column)
      a_(row, *to.column) += 1;
    else
      l_[row] -= to.height;
    if (from.column)
      a_(row, *from.column) -= 1;
    else
      l_[row] += from.height;
  }

  // Holds the unknowns by the one condition c'x = value (a free datum), bordering the
  // normal equations: [N c; c' 0], whose inverse holds the cofactors in its upper left block.
  void Condition(Eigen::VectorXd c, double value) {
    c_ = std::move(c);
    value_ = value;
  }

  const Eigen::VectorXd& Weights() const { return p_; }

  DenseSolution Solve() const {
    const Eigen::Index unknowns = a_.cols();
    const Eigen::MatrixXd n = a_.transpose() * p_.asDiagonal() * a_;
    const Eigen::VectorXd right = a_.transpose() * p_.asDiagonal() * l_;
    DenseSolution s;
    if (c_) {
      Eigen::MatrixXd bordered = Eigen::MatrixXd::Zero(unknowns + 1, unknowns + 1);
      bordered.topLeftCorner(unknowns, unknowns) = n;
      bordered.block(0, unknowns, unknowns, 1) = *c_;
      bordered.block(unknowns, 0, 1, unknowns) = c_->transpose();
      Eigen::VectorXd borderedRight(unknowns + 1);
      borderedRight.head(unknowns) = right;
      borderedRight[unknowns] = value_;
      const Eigen::MatrixXd inverse = bordered.inverse();
      s.x = (inverse * borderedRight).head(unknowns);
      s.qxx = inverse.topLeftCorner(unknowns, unknowns);
    } else {
      s.qxx = n.inverse();
      s.x = s.qxx * right;
    }
    s.v = a_ * s.x - l_;
    s.qvv = Eigen::MatrixXd(p_.cwiseInverse().asDiagonal()) - a_ * s.qxx * a_.transpose();
    const Eigen::Index freedom = a_.rows() - unknowns + (c_ ? 1 : 0);
    s.sigma0 = std::sqrt(s.v.dot(p_.asDiagonal() * s.v) / static_cast<double>(freedom));
    return s;
  }

 private:
  Eigen::MatrixXd a_;
  Eigen::VectorXd l_, p_;
  std::optional<Eigen::VectorXd> c_;
  double value_ = 0;
};

}  // namespace TestSupport
