/*
 * Shifts each component's heights so its fixed points agree with their listed heights on average,
 * in two passes over the points. The first sums offsets and covariances per component; the second
 * moves heights, converts cofactors and tests the fixed points. The sums must be complete first,
 * because the second pass overwrites the heights they are taken from.
 */
#include "view/adjustment/FreeDatum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TopconView {

void HoldByTheMean(Adjustment& adjustment, const HeldSolution& solution, std::vector<double>& variance) {
  const std::size_t count = adjustment.points.size();
  // Per component, by the point it was solved on: its fixed points, the sum of their
  // adjusted minus listed heights, and the sum of their covariances with that sum.
  struct Component {
    std::int64_t fixed = 0;
    double offset = 0, covariance = 0;
  };
  std::vector<Component> components(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!solution.listed[i] || solution.component[i] == kNoComponent) continue;
    Component& component = components[solution.component[i]];
    ++component.fixed;
    component.offset += *adjustment.points[i].height - *solution.listed[i];
    component.covariance += solution.covariance[i];
  }
  const double aPriori = adjustment.test.aPriori;
  for (std::size_t i = 0; i < count; ++i) {
    if (solution.component[i] == kNoComponent) continue;
    const Component& component = components[solution.component[i]];
    // A lone fixed point stays held; this also keeps k from being zero below.
    if (component.fixed < 2) continue;
    const double k = static_cast<double>(component.fixed);
    NetworkPoint& point = adjustment.points[i];
    // Offsets of 0 and 0.004 m give a shift of 0.002 m, leaving differences of -2 and +2 mm.
    point.height = *point.height - component.offset / k;
    // Rounding can leave a tiny negative, which the square root below could not take.
    variance[i] = std::max(variance[i] - 2 * solution.covariance[i] / k + component.covariance / (k * k), 0.0);
    if (!solution.listed[i]) continue;
    point.how = Determination::kAdjusted;
    ControlDifference& control = point.control.emplace();
    control.listed = *solution.listed[i];
    control.difference = (*point.height - control.listed) * 1000;
    ++adjustment.compared;
    const double sigma = aPriori * std::sqrt(variance[i]);
    // Without a positive sigma, NaN included, the difference is kept but not tested.
    if (!(sigma > 0)) continue;
    control.sigma = sigma;
    control.standardised = control.difference / sigma;
    control.suspect = std::abs(*control.standardised) > adjustment.critical;
    adjustment.controlSuspects += control.suspect;
    // The first of equals (to rounding) is the largest.
    const auto& largest = adjustment.largestControl;
    // Two fixed points differ equally and oppositely, so without the margin rounding would pick
    // between them.
    if (!largest ||
        std::abs(*control.standardised) > std::abs(*adjustment.points[*largest].control->standardised) * (1 + 1e-9)) {
      adjustment.largestControl = i;
    }
  }
}

}  // namespace TopconView
