#include "view/adjustment/Adjustment.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace TopconView {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// A redundancy number below this is none: the section is not checked by any other.
constexpr double kNoRedundancy = 1e-9;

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
  SelectedInverse(const Eigen::SparseMatrix<double>& lower, const Eigen::VectorXd& d,
                  const volatile std::sig_atomic_t* stop)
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
      if (stop != nullptr && *stop != 0) return;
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

  // Z(i,k) for a pair on the pattern of the factor (or on its diagonal).
  double At(std::size_t i, std::size_t k) const {
    if (i == k) return diagonal_[i];
    const std::size_t column = std::min(i, k), row = std::max(i, k);
    const auto begin = rows_.begin() + static_cast<std::ptrdiff_t>(starts_[column]);
    const auto end = rows_.begin() + static_cast<std::ptrdiff_t>(starts_[column + 1]);
    const auto found = std::lower_bound(begin, end, row);
    if (found == end || *found != row) return std::numeric_limits<double>::quiet_NaN();
    return inverse_[static_cast<std::size_t>(found - rows_.begin())];
  }

 private:
  std::size_t size_;
  std::vector<std::size_t> starts_, rows_;
  std::vector<double> factor_, inverse_, diagonal_;
};

// The point indices of the network by name, the fixed points first.
class PointIndex {
 public:
  std::size_t Find(const std::string& name) const {
    const auto found = index_.find(name);
    return found == index_.end() ? kNone : found->second;
  }
  std::size_t Add(std::vector<NetworkPoint>& points, const std::string& name) {
    const auto [it, added] = index_.emplace(name, points.size());
    if (added) {
      NetworkPoint point;
      point.name = name;
      points.push_back(std::move(point));
    }
    return it->second;
  }

 private:
  std::unordered_map<std::string, std::size_t> index_;
};

double Weight(const Section& section, Weighting weighting) {
  if (weighting == Weighting::kStations) return 1.0 / static_cast<double>(std::max<std::int64_t>(section.stations, 1));
  return 1.0 / std::max(section.lengthKm, kShortestSectionKm);
}

// The standard normal quantile, to about 5e-4 (Abramowitz and Stegun 26.2.23): a start
// for Newton's method.
double NormalQuantileEstimate(double probability) {
  const double p = probability < 0.5 ? probability : 1 - probability;
  const double t = std::sqrt(-2 * std::log(p));
  const double z =
      t - (2.515517 + 0.802853 * t + 0.010328 * t * t) / (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
  return probability < 0.5 ? -z : z;
}

}  // namespace

double DistributedCorrection(double residual, double distance, double length) {
  if (!(length > 0)) return distance > 0 ? residual : 0;
  return residual * std::clamp(distance / length, 0.0, 1.0);
}

double RegularizedGammaP(double a, double x) {
  if (!(x > 0)) return 0;
  const double logPrefix = a * std::log(x) - x - std::lgamma(a);
  if (x < a + 1) {
    // The series Σ x^n / (a (a+1) ... (a+n)).
    double term = 1 / a, sum = term;
    for (int n = 1; n < 1000; ++n) {
      term *= x / (a + n);
      sum += term;
      if (std::abs(term) < std::abs(sum) * 1e-17) break;
    }
    return std::min(1.0, sum * std::exp(logPrefix));
  }
  // Q(a, x) by its continued fraction (modified Lentz).
  constexpr double kTiny = 1e-300;
  double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
  for (int n = 1; n < 1000; ++n) {
    const double an = -n * (n - a);
    b += 2;
    d = an * d + b;
    if (std::abs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::abs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::abs(delta - 1) < 1e-16) break;
  }
  return std::max(0.0, 1 - std::exp(logPrefix) * h);
}

double ChiSquareQuantile(double probability, double dof) {
  if (!(dof > 0) || !(probability > 0)) return 0;
  if (!(probability < 1)) return std::numeric_limits<double>::infinity();
  // Wilson and Hilferty's approximation, then Newton's method on P(dof/2, x/2) within a
  // bracket that bisection keeps when a step leaves it.
  const double a = dof / 2;
  const double h = 2 / (9 * dof);
  double x = dof * std::pow(std::max(1 - h + NormalQuantileEstimate(probability) * std::sqrt(h), 0.01), 3);
  double low = 0, high = std::numeric_limits<double>::infinity();
  const double logNorm = a * std::log(2.0) + std::lgamma(a);
  for (int i = 0; i < 200; ++i) {
    const double f = RegularizedGammaP(a, x / 2) - probability;
    (f < 0 ? low : high) = x;
    const double density = std::exp((a - 1) * std::log(x) - x / 2 - logNorm);
    double next = density > 0 ? x - f / density : std::numeric_limits<double>::quiet_NaN();
    if (!(next > low && next < high)) next = std::isfinite(high) ? (low + high) / 2 : 2 * x;
    if (std::abs(next - x) <= 1e-15 * x) return next;
    x = next;
  }
  return x;
}

Adjustment Adjust(const Network& network, const AdjustmentSettings& settings) {
  Adjustment result;
  result.weighting = settings.weighting;
  result.test.aPriori = settings.sigma;
  PointIndex index;

  // The fixed points; a second, different height of one is reported, the first held.
  for (const FixedHeight& fixed : network.fixed) {
    const std::size_t known = index.Find(fixed.point);
    if (known != kNone) {
      const NetworkPoint& held = result.points[known];
      if (*held.height != fixed.height) {
        result.conflicts.push_back({fixed.point, *held.height, fixed.height, held.source, fixed.source});
      }
      continue;
    }
    NetworkPoint& point = result.points[index.Add(result.points, fixed.point)];
    point.how = Determination::kFixed;
    point.height = fixed.height;
    point.source = fixed.source;
  }
  result.sections.reserve(network.sections.size());
  for (const Section& section : network.sections) {
    AdjustedSection adjusted;
    adjusted.observed = section;
    adjusted.from = index.Add(result.points, section.from);
    adjusted.to = index.Add(result.points, section.to);
    result.sections.push_back(std::move(adjusted));
  }
  const std::size_t pointCount = result.points.size();

  // The sections at each point, for the search.
  std::vector<std::size_t> starts(pointCount + 1, 0), incident(2 * result.sections.size());
  for (const AdjustedSection& section : result.sections) {
    ++starts[section.from + 1];
    ++starts[section.to + 1];
  }
  for (std::size_t i = 0; i < pointCount; ++i) starts[i + 1] += starts[i];
  {
    std::vector<std::size_t> fill(starts.begin(), starts.end() - 1);
    for (std::size_t s = 0; s < result.sections.size(); ++s) {
      incident[fill[result.sections[s].from]++] = s;
      incident[fill[result.sections[s].to]++] = s;
    }
  }

  // Search from the fixed points: every point reached is determined and gets an
  // approximate height along the way; the adjustment solves for corrections to those.
  std::vector<double> approximate(pointCount, 0);
  std::vector<bool> reached(pointCount, false);
  std::vector<std::size_t> queue;
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (result.points[i].how == Determination::kFixed) {
      reached[i] = true;
      approximate[i] = *result.points[i].height;
      queue.push_back(i);
    }
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::size_t at = queue[head];
    for (std::size_t p = starts[at]; p < starts[at + 1]; ++p) {
      const AdjustedSection& section = result.sections[incident[p]];
      const bool forward = section.from == at;
      const std::size_t other = forward ? section.to : section.from;
      if (reached[other]) continue;
      reached[other] = true;
      approximate[other] = approximate[at] + (forward ? section.observed.difference : -section.observed.difference);
      queue.push_back(other);
    }
  }

  // The unknowns: the points reached that are not fixed.
  std::vector<std::size_t> unknown(pointCount, kNone);
  std::size_t unknownCount = 0;
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (!reached[i]) {
      ++result.undetermined;
    } else if (result.points[i].how != Determination::kFixed) {
      unknown[i] = unknownCount++;
    }
  }

  // Normal equations N dx = n over the sections of the determined components; the reduced
  // observation l = difference - (approximate(to) - approximate(from)).
  std::vector<Eigen::Triplet<double>> triplets;
  triplets.reserve(4 * result.sections.size());
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(unknownCount));
  std::int64_t observations = 0;
  for (AdjustedSection& section : result.sections) {
    if (!reached[section.from]) continue;
    section.adjusted = true;
    ++observations;
    if (section.from == section.to) continue;  // a closed loop: no unknown in its equation
    const double p = Weight(section.observed, settings.weighting);
    const double l = section.observed.difference - (approximate[section.to] - approximate[section.from]);
    const std::size_t f = unknown[section.from], t = unknown[section.to];
    const auto at = [](std::size_t i) { return static_cast<Eigen::Index>(i); };
    if (t != kNone) {
      triplets.emplace_back(at(t), at(t), p);
      rhs[at(t)] += p * l;
    }
    if (f != kNone) {
      triplets.emplace_back(at(f), at(f), p);
      rhs[at(f)] -= p * l;
    }
    if (t != kNone && f != kNone) {
      triplets.emplace_back(at(std::max(t, f)), at(std::min(t, f)), -p);
    }
  }
  Eigen::SparseMatrix<double> normal(static_cast<Eigen::Index>(unknownCount), static_cast<Eigen::Index>(unknownCount));
  normal.setFromTriplets(triplets.begin(), triplets.end());
  triplets = {};

  std::vector<double> correction(unknownCount, 0), variance(unknownCount, 0);
  std::vector<double> sectionCovariance(result.sections.size(), 0);
  if (unknownCount > 0) {
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::AMDOrdering<int>> solver(normal);
    bool factorized = solver.info() == Eigen::Success;
    if (factorized) {
      const Eigen::VectorXd& d = solver.vectorD();
      for (Eigen::Index i = 0; i < d.size(); ++i) factorized = factorized && std::isfinite(d[i]) && d[i] > 0;
    }
    if (!factorized) {
      // Each determined component reaches a fixed point with positive weights, so this should
      // not happen; if it does, nothing is told as determined rather than a wrong height.
      result.singular = true;
      for (std::size_t i = 0; i < pointCount; ++i) {
        if (unknown[i] != kNone) {
          reached[i] = false;
          ++result.undetermined;
        }
      }
      for (AdjustedSection& section : result.sections) {
        if (unknown[section.from] != kNone || unknown[section.to] != kNone) {
          section.adjusted = false;
          --observations;
        }
      }
      unknownCount = 0;
    } else {
      const Eigen::VectorXd dx = solver.solve(rhs);
      for (std::size_t i = 0; i < correction.size(); ++i) correction[i] = dx[static_cast<Eigen::Index>(i)];
      // The factor is of P N P'; the original unknown i is row P(i) there.
      const SelectedInverse inverse(solver.matrixL().nestedExpression(), solver.vectorD(), settings.stop);
      const auto& order = solver.permutationP().indices();
      const auto permuted = [&](std::size_t i) {
        return static_cast<std::size_t>(order[static_cast<Eigen::Index>(i)]);
      };
      for (std::size_t i = 0; i < unknownCount; ++i) variance[i] = inverse.At(permuted(i), permuted(i));
      for (std::size_t s = 0; s < result.sections.size(); ++s) {
        const AdjustedSection& section = result.sections[s];
        const std::size_t f = unknown[section.from], t = unknown[section.to];
        if (section.adjusted && f != kNone && t != kNone && f != t) {
          sectionCovariance[s] = inverse.At(permuted(f), permuted(t));
        }
      }
    }
  }

  // Heights, residuals, the sum of weighted squares.
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (unknown[i] != kNone && reached[i]) {
      result.points[i].how = Determination::kAdjusted;
      result.points[i].height = approximate[i] + correction[unknown[i]];
    }
  }
  const auto variance_of = [&](std::size_t point) { return unknown[point] != kNone ? variance[unknown[point]] : 0.0; };
  double squares = 0;
  for (std::size_t s = 0; s < result.sections.size(); ++s) {
    AdjustedSection& section = result.sections[s];
    if (!section.adjusted) continue;
    const double p = Weight(section.observed, settings.weighting);
    const double v =
        (*result.points[section.to].height - *result.points[section.from].height) - section.observed.difference;
    section.residual = v * 1000;
    squares += p * section.residual * section.residual;
    // Qvv = Qll - a Qxx a', a = (-1 at from, +1 at to).
    double qvv = 1 / p;
    if (section.from != section.to) {
      qvv -= variance_of(section.from) + variance_of(section.to) - 2 * sectionCovariance[s];
    }
    section.redundancy = std::clamp(qvv * p, 0.0, 1.0);
    if (section.redundancy > kNoRedundancy) {
      section.standardised = section.residual / (settings.sigma * std::sqrt(qvv));
      // The first of equals (to rounding) is the largest.
      if (!result.largest ||
          std::abs(*section.standardised) > std::abs(*result.sections[*result.largest].standardised) * (1 + 1e-9)) {
        result.largest = s;
      }
    }
  }

  GlobalTest& test = result.test;
  test.degreesOfFreedom = observations - static_cast<std::int64_t>(unknownCount);
  test.weightedSquares = squares;
  if (test.degreesOfFreedom > 0) {
    const double dof = static_cast<double>(test.degreesOfFreedom);
    test.sigma = std::sqrt(squares / dof);
    if (settings.sigma > 0) {
      test.statistic = squares / (settings.sigma * settings.sigma);
      test.quantile = ChiSquareQuantile(0.95, dof);
      test.passed = *test.statistic <= *test.quantile;
    }
  }
  // Standard deviations of the heights: with the a-posteriori sigma where there are
  // degrees of freedom, else the a-priori one.
  const double scale = test.sigma.value_or(settings.sigma);
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (result.points[i].how == Determination::kAdjusted) {
      result.points[i].sigma = scale * std::sqrt(std::max(variance[unknown[i]], 0.0));
    }
  }
  return result;
}

}  // namespace TopconView
