#include "view/adjustment/Adjustment.h"

#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

#include "view/adjustment/FreeDatum.h"
#include "view/adjustment/SelectedInverse.h"
#include "view/adjustment/SparseLdl.h"
#include "view/adjustment/Spurs.h"
#include "view/adjustment/Statistics.h"

namespace TopconView {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// A redundancy number below this is none: the section is not checked by any other.
constexpr double kNoRedundancy = 1e-9;

// The point indices of the network by name, the fixed points first; the names are the
// network's own, which outlive the index. Every name is numbered first, in the order it
// comes, so that the points are then made in a vector of their exact size: grown by
// doubling, it would hold twice theirs while it moves (a point is some 200 bytes).
class PointIndex {
 public:
  explicit PointIndex(std::size_t names) { index_.reserve(names); }
  void Number(std::string_view name) { index_.try_emplace(name, index_.size()); }
  std::size_t Size() const { return index_.size(); }
  std::size_t Find(std::string_view name) const {
    const auto found = index_.find(name);
    return found == index_.end() ? kNone : found->second;
  }
  // The numbered point of `name`, made when it is its first coming.
  // A section's name is shared, not copied.
  std::size_t Add(std::vector<NetworkPoint>& points, const SharedText& name) const {
    const std::size_t number = index_.find(name.str())->second;
    if (number == points.size()) points.emplace_back().name = name;
    return number;
  }

 private:
  std::unordered_map<std::string_view, std::size_t> index_;
};

}  // namespace

const Adjustment* Shown(const Result<Adjustment, AdjustmentFailure>& answer) {
  if (answer) return &*answer;
  const auto* singular = std::get_if<AdjustmentSingular>(&answer.Failure());
  return singular != nullptr ? &singular->unsolved : nullptr;
}

std::uint64_t FactorBytes(std::uint64_t entries, std::uint64_t unknowns) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  if (entries > (kMost - unknowns * kFactorColumnBytes) / kFactorEntryBytes) return kMost;  // beyond any bound
  return entries * kFactorEntryBytes + unknowns * kFactorColumnBytes;
}

namespace {

// What the phases of an adjustment share: the approximate heights of the points reached
// from a held point, the unknowns (the points reached that are not held) and their
// corrections, variances and the covariances of the sections' two ends.
struct Solution {
  HeldSolution held;
  std::vector<double> approximate;
  std::vector<bool> reached;
  std::vector<std::size_t> unknown;  // per point: its unknown, or kNone
  std::size_t unknownCount = 0;
  std::int64_t observations = 0;  // sections of the determined components
  std::vector<double> correction, variance;
  std::vector<double> sectionCovariance;  // per section: of its two ends' unknowns
  // Per fixed point: the weight of its height were it freed, the others held (the Schur
  // complement of the bordered normal equations); 0 where the others do not determine it.
  std::vector<double> trialWeight;

  double VarianceOf(std::size_t point) const { return unknown[point] != kNone ? variance[unknown[point]] : 0.0; }
};

// The network's points by name, the fixed points first (a second, different height of one
// is reported, the first held), and its sections between them.
void IndexNetwork(Network& network, const AdjustmentSettings& settings, Adjustment& result) {
  // The sections are moved, not copied, and the index keys on their names where they
  // stay: the sections are reserved, so that none moves again.
  result.sections.reserve(network.sections.size());
  for (Section& section : network.sections) {
    if (settings.StopsAt(result.sections.size())) return;
    result.sections.emplace_back().observed = std::move(section);
  }
  std::vector<Section>().swap(network.sections);
  PointIndex index(network.fixed.size() + result.sections.size());
  for (const FixedHeight& fixed : network.fixed) index.Number(fixed.point);
  for (std::size_t s = 0; s < result.sections.size(); ++s) {
    if (settings.StopsAt(s)) return;
    index.Number(result.sections[s].observed.from);
    index.Number(result.sections[s].observed.to);
  }
  result.points.reserve(index.Size());
  for (const FixedHeight& fixed : network.fixed) {
    const std::size_t known = index.Find(fixed.point);
    if (known < result.points.size()) {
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
  for (std::size_t s = 0; s < result.sections.size(); ++s) {
    if (settings.StopsAt(s)) return;
    AdjustedSection& adjusted = result.sections[s];
    adjusted.from = index.Add(result.points, adjusted.observed.from);
    adjusted.to = index.Add(result.points, adjusted.observed.to);
  }
}

// Searches from the fixed points: every point reached is determined and gets an
// approximate height along the way; the adjustment solves for corrections to those. A
// free adjustment holds only the first fixed point of each component for the solution: a
// fixed point the search from an earlier one reaches is solved for like any other. Then
// numbers the unknowns.
void Reach(const Adjustment& result, const AdjustmentSettings& settings, Solution& solution) {
  const bool free = settings.free;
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
  HeldSolution& held = solution.held;
  held.component.assign(pointCount, kNoComponent);
  if (free) held.listed.resize(pointCount);  // only the free datum needs them
  std::vector<double>& approximate = solution.approximate;
  std::vector<bool>& reached = solution.reached;
  approximate.assign(pointCount, 0);
  reached.assign(pointCount, false);
  std::vector<std::size_t> queue;
  const auto search = [&](std::size_t head) {
    for (; head < queue.size(); ++head) {
      if (settings.StopsAt(head)) return;
      const std::size_t at = queue[head];
      for (std::size_t p = starts[at]; p < starts[at + 1]; ++p) {
        const AdjustedSection& section = result.sections[incident[p]];
        const bool forward = section.from == at;
        const std::size_t other = forward ? section.to : section.from;
        if (reached[other]) continue;
        reached[other] = true;
        held.component[other] = held.component[at];
        approximate[other] = approximate[at] + (forward ? section.observed.difference : -section.observed.difference);
        queue.push_back(other);
      }
    }
  };
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (result.points[i].how != Determination::kFixed) continue;
    if (free) held.listed[i] = result.points[i].height;
    if (reached[i]) continue;
    reached[i] = true;
    held.component[i] = i;
    approximate[i] = *result.points[i].height;
    queue.push_back(i);
    if (free) search(queue.size() - 1);
  }
  search(0);

  solution.unknown.assign(pointCount, kNone);
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (reached[i] && held.component[i] != i) solution.unknown[i] = solution.unknownCount++;
  }
}

// The normal equations N dx = n over the sections of the determined components, with the
// reduced observation l = difference - (approximate(to) - approximate(from)); marks those
// sections adjusted.
Eigen::SparseMatrix<double> NormalEquations(Adjustment& result, const AdjustmentSettings& settings, Solution& solution,
                                            Eigen::VectorXd& rhs) {
  const Weighting weighting = settings.weighting;
  std::vector<Eigen::Triplet<double>> triplets;
  triplets.reserve(4 * result.sections.size());
  rhs = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(solution.unknownCount));
  for (AdjustedSection& section : result.sections) {
    if (settings.StopsAt(static_cast<std::size_t>(&section - result.sections.data()))) return {};
    if (!solution.reached[section.from]) continue;
    section.adjusted = true;
    ++solution.observations;
    if (section.from == section.to) continue;  // a closed loop: no unknown in its equation
    const double p = Weight(section.observed, weighting);
    const double l =
        section.observed.difference - (solution.approximate[section.to] - solution.approximate[section.from]);
    const std::size_t f = solution.unknown[section.from], t = solution.unknown[section.to];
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
  const auto size = static_cast<Eigen::Index>(solution.unknownCount);
  Eigen::SparseMatrix<double> normal(size, size);
  normal.setFromTriplets(triplets.begin(), triplets.end());
  return normal;
}

// With two or more fixed points, each one's weight were it freed and the others held:
// n_ii - n_i' N^-1 n_i, n_i its column of the bordered normal equations (the weights of
// the sections to unknowns, negative) and n_ii the weights of all its sections, by one
// solve with the held network's factor. False when stopped.
bool TrialWeights(const SparseLdl* factor, const AdjustmentSettings& settings, const Adjustment& result,
                  Solution& solution) {
  const std::size_t pointCount = result.points.size();
  solution.trialWeight.assign(pointCount, 0);
  std::vector<std::size_t> fixed;
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (result.points[i].how == Determination::kFixed) fixed.push_back(i);
  }
  if (fixed.size() < 2) return true;
  std::vector<double> own(pointCount, 0);  // n_ii
  std::vector<std::vector<std::pair<std::size_t, double>>> column(pointCount);
  for (const AdjustedSection& section : result.sections) {
    if (section.from == section.to || !section.adjusted) continue;
    const double p = Weight(section.observed, settings.weighting);
    for (const auto& [at, other] : {std::pair{section.from, section.to}, std::pair{section.to, section.from}}) {
      if (result.points[at].how != Determination::kFixed) continue;
      own[at] += p;
      if (solution.unknown[other] != kNone) column[at].emplace_back(solution.unknown[other], -p);
    }
  }
  Eigen::VectorXd n = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(solution.unknownCount));
  for (std::size_t k = 0; k < fixed.size(); ++k) {
    if (settings.stopped && settings.stopped()) return false;
    if (settings.progress)
      settings.progress("control heights on trial", static_cast<double>(k) / static_cast<double>(fixed.size()));
    const std::size_t i = fixed[k];
    if (own[i] == 0) continue;
    double weight = own[i];
    if (factor != nullptr && !column[i].empty()) {
      n.setZero();
      for (const auto& [u, value] : column[i]) n[static_cast<Eigen::Index>(u)] += value;
      const Eigen::VectorXd y = factor->Solve(n);
      weight -= n.dot(y);
    }
    // The others determine it unless its sections lead only to points it alone holds.
    if (weight > 1e-9 * own[i]) solution.trialWeight[i] = weight;
  }
  return true;
}

// Factorises the normal equations, taken over (refused beyond the memory bound, stopped on
// request), solves for the corrections and, for a free adjustment, each point's covariance
// with the sum of its component's fixed heights, and takes the variances and the sections'
// end covariances from the selected inverse. Answers why the adjustment ends here, if it does
// (refused or stopped); singular normal equations leave every unknown not determined, and
// the rest goes on.
std::optional<AdjustmentFailure> Solve(Eigen::SparseMatrix<double>&& normal, const Eigen::VectorXd& rhs,
                                       const AdjustmentSettings& settings, Adjustment& result, Solution& solution) {
  const std::size_t pointCount = result.points.size();
  const auto told = [&](std::string_view phase) {
    return [&settings, phase](double done) {
      if (settings.progress) settings.progress(phase, done);
    };
  };
  const AdjustmentFailure interrupted = AdjustmentInterrupted{};
  SparseLdl factor(std::move(normal), settings.stopped, told("ordering"));
  if (factor.Stopped()) return interrupted;
  const std::uint64_t bytes = FactorBytes(factor.FactorEntries(), solution.unknownCount);
  result.factorBytes = bytes;
  if (bytes > settings.memoryBound || bytes > std::numeric_limits<std::size_t>::max() ||
      solution.unknownCount > SparseLdl::kMostUnknowns) {
    return AdjustmentRefused{bytes, settings.memoryBound};
  }
  const SparseLdl::Outcome outcome = factor.Factorize(settings.stopped, told("factorising"));
  if (outcome == SparseLdl::Outcome::kStopped) return interrupted;
  if (outcome == SparseLdl::Outcome::kNotPositive) {
    // Each determined component reaches a fixed point with positive weights, so this should
    // not happen; if it does, nothing is told as determined rather than a wrong height.
    result.singular = true;
    for (std::size_t i = 0; i < pointCount; ++i) {
      if (solution.unknown[i] != kNone) solution.reached[i] = false;
    }
    for (AdjustedSection& section : result.sections) {
      if (solution.unknown[section.from] != kNone || solution.unknown[section.to] != kNone) {
        section.adjusted = false;
        --solution.observations;
      }
    }
    solution.unknownCount = 0;
    return std::nullopt;
  }
  if (settings.stopped && settings.stopped()) return interrupted;
  const Eigen::VectorXd dx = factor.Solve(rhs);
  solution.correction.resize(solution.unknownCount);
  for (std::size_t i = 0; i < solution.unknownCount; ++i) solution.correction[i] = dx[static_cast<Eigen::Index>(i)];
  if (settings.free) {
    solution.held.covariance.assign(pointCount, 0);
    // Each point's covariance with the sum of its component's fixed heights.
    Eigen::VectorXd ones = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(solution.unknownCount));
    for (std::size_t i = 0; i < pointCount; ++i) {
      if (solution.held.listed[i] && solution.unknown[i] != kNone) {
        ones[static_cast<Eigen::Index>(solution.unknown[i])] = 1;
      }
    }
    const Eigen::VectorXd sums = factor.Solve(ones);
    for (std::size_t i = 0; i < pointCount; ++i) {
      if (solution.unknown[i] != kNone) {
        solution.held.covariance[i] = sums[static_cast<Eigen::Index>(solution.unknown[i])];
      }
    }
  }
  if (!settings.free && !TrialWeights(&factor, settings, result, solution)) return interrupted;
  // The factor is of P N P'; the original unknown i is row P(i) there.
  // The inverse takes the factor over: only its order is asked of it after.
  const std::vector<std::size_t>& order = factor.Order();
  SelectedInverse inverse(std::move(factor.Starts()), std::move(factor.Rows()), std::move(factor.Values()),
                          std::move(factor.Diagonal()));
  if (!inverse.Compute(settings.stopped, told("standard deviations"))) return interrupted;
  solution.variance.resize(solution.unknownCount);
  for (std::size_t i = 0; i < solution.unknownCount; ++i) solution.variance[i] = inverse.At(order[i], order[i]);
  solution.sectionCovariance.assign(result.sections.size(), 0);
  for (std::size_t s = 0; s < result.sections.size(); ++s) {
    if (settings.StopsAt(s)) return interrupted;
    const AdjustedSection& section = result.sections[s];
    const std::size_t f = solution.unknown[section.from], t = solution.unknown[section.to];
    if (section.adjusted && f != kNone && t != kNone && f != t) {
      solution.sectionCovariance[s] = inverse.At(order[f], order[t]);
    }
  }
  return std::nullopt;
}

// The residuals, their redundancy numbers and standardised values, the suspects and the
// largest; answers the weighted sum of squares. The residuals do not depend on where the
// network is held, so a free adjustment is moved to its datum only once they are known.
double Residuals(const AdjustmentSettings& settings, const Solution& solution, Adjustment& result) {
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
      qvv -= solution.VarianceOf(section.from) + solution.VarianceOf(section.to) - 2 * solution.sectionCovariance[s];
    }
    section.redundancy = std::clamp(qvv * p, 0.0, 1.0);
    if (section.redundancy > kNoRedundancy) {
      section.standardised = section.residual / (settings.sigma * std::sqrt(qvv));
      section.suspect = std::abs(*section.standardised) > settings.critical;
      result.suspects += section.suspect;
      // The first of equals (to rounding) is the largest.
      if (!result.largest ||
          std::abs(*section.standardised) > std::abs(*result.sections[*result.largest].standardised) * (1 + 1e-9)) {
        result.largest = s;
      }
    }
  }
  return squares;
}

// The global test of the sum of weighted squares against the chi-square quantile at 95 %.
void GlobalTestOf(double squares, std::int64_t degreesOfFreedom, double sigma, GlobalTest& test) {
  test.degreesOfFreedom = degreesOfFreedom;
  test.weightedSquares = squares;
  if (test.degreesOfFreedom <= 0) return;
  const double dof = static_cast<double>(test.degreesOfFreedom);
  test.sigma = std::sqrt(squares / dof);
  if (sigma > 0) {
    test.statistic = squares / (sigma * sigma);
    test.quantile = ChiSquareQuantile(0.95, dof);
    test.passed = *test.statistic <= *test.quantile;
  }
}

// Each fixed point that the others determine, on trial: the move of its height that the
// freed network makes, -g / w, g = the sum over its sections of p v (+ at a section's end,
// - at its start) in metres, w its trial weight; the standard deviation sigma / sqrt w.
void TryControls(const AdjustmentSettings& settings, const Solution& solution, Adjustment& result) {
  if (solution.trialWeight.empty()) return;
  std::vector<double> gradient(result.points.size(), 0);
  for (const AdjustedSection& section : result.sections) {
    if (!section.adjusted || section.from == section.to) continue;
    const double pv = Weight(section.observed, settings.weighting) * section.residual / 1000;
    gradient[section.to] += pv;
    gradient[section.from] -= pv;
  }
  for (std::size_t i = 0; i < result.points.size(); ++i) {
    const double w = solution.trialWeight[i];
    if (!(w > 0)) continue;
    NetworkPoint& point = result.points[i];
    ControlTrial trial;
    trial.listed = *point.height;
    trial.fromOthers = trial.listed - gradient[i] / w;
    trial.difference = (trial.fromOthers - trial.listed) * 1000;
    trial.sigma = settings.sigma / std::sqrt(w);
    trial.standardised = trial.difference / trial.sigma;
    trial.suspect = std::abs(trial.standardised) > settings.critical;
    result.trialSuspects += trial.suspect;
    ++result.trials;
    if (!result.largestTrial ||
        std::abs(trial.standardised) > std::abs(result.points[*result.largestTrial].trial->standardised) * (1 + 1e-9)) {
      result.largestTrial = i;
    }
    point.trial = trial;
  }
}

}  // namespace

Result<Adjustment, AdjustmentFailure> Adjust(const Network& network, const AdjustmentSettings& settings) {
  return Adjust(Network(network), settings);
}

Result<Adjustment, AdjustmentFailure> Adjust(Network&& network, const AdjustmentSettings& settings) {
  Adjustment result;
  result.weighting = settings.weighting;
  result.test.aPriori = settings.sigma;
  result.test.aPrioriFrom = settings.sigmaFrom;
  result.critical = settings.critical;
  result.free = settings.free;
  result.leftOut = std::move(network.leftOut);
  // Ctrl-C ends any phase within a fraction of a second; then nothing of it holds.
  const AdjustmentFailure interrupted = AdjustmentInterrupted{};
  const auto stopped = [&settings] { return settings.stopped && settings.stopped(); };
  result.pairs = FindForwardBack(network.sections, settings);
  result.tolerancePer = settings.tolerancePer;
  if (stopped()) return interrupted;
  IndexNetwork(network, settings, result);
  const std::size_t pointCount = result.points.size();

  Solution solution;
  if (stopped()) return interrupted;
  Reach(result, settings, solution);
  Eigen::VectorXd rhs;
  if (stopped()) return interrupted;
  Eigen::SparseMatrix<double> normal = NormalEquations(result, settings, solution, rhs);
  if (stopped()) return interrupted;
  // What the solution answers per unknown, point and section is made once the factor is
  // (Solve), not beside the ordering, the largest need of memory before it; zeros where
  // there is no factor (none to solve, or singular).
  const std::size_t unknowns = solution.unknownCount;
  if (solution.unknownCount > 0) {
    std::optional<AdjustmentFailure> failure = Solve(std::move(normal), rhs, settings, result, solution);
    if (failure) return std::move(*failure);
  }
  solution.correction.resize(unknowns, 0);
  solution.variance.resize(unknowns, 0);
  if (settings.free) solution.held.covariance.resize(pointCount, 0);
  solution.sectionCovariance.resize(result.sections.size(), 0);
  if (stopped()) return interrupted;
  // Held on its fixed points alone: each tried against the others by their sections.
  if (solution.unknownCount == 0 && !settings.free && !TrialWeights(nullptr, settings, result, solution)) {
    return interrupted;
  }
  for (std::size_t i = 0; i < pointCount; ++i) result.undetermined += !solution.reached[i];

  // Heights, residuals, the global test.
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (solution.unknown[i] != kNone && solution.reached[i]) {
      result.points[i].how = Determination::kAdjusted;
      result.points[i].height = solution.approximate[i] + solution.correction[solution.unknown[i]];
    }
  }
  const double squares = Residuals(settings, solution, result);
  if (stopped()) return interrupted;
  GlobalTestOf(squares, solution.observations - static_cast<std::int64_t>(solution.unknownCount), settings.sigma,
               result.test);

  // Standard deviations of the heights: with the a-posteriori sigma where there are
  // degrees of freedom, else the a-priori one.
  std::vector<double> cofactor(pointCount, 0);
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (solution.unknown[i] != kNone && solution.reached[i]) cofactor[i] = solution.variance[solution.unknown[i]];
  }
  if (settings.free && !result.singular) HoldByTheMean(result, solution.held, cofactor);
  if (stopped()) return interrupted;
  const double scale = result.test.sigma.value_or(settings.sigma);
  for (std::size_t i = 0; i < pointCount; ++i) {
    if (result.points[i].how == Determination::kAdjusted) {
      result.points[i].sigma = scale * std::sqrt(std::max(cofactor[i], 0.0));
    }
  }
  MarkSpurs(result, settings.sigma);
  TryControls(settings, solution, result);
  if (stopped()) return interrupted;
  if (result.singular) return AdjustmentFailure{AdjustmentSingular{std::move(result)}};
  return result;
}

}  // namespace TopconView
