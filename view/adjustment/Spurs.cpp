#include "view/adjustment/Spurs.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace TopconView {
namespace {

// A redundancy number at or below this is none (as the adjustment counts it).
constexpr double kNoRedundancy = 1e-9;

}  // namespace

void MarkSpurs(Adjustment& adjustment, double aPriori) {
  const std::size_t count = adjustment.points.size();
  // A point is checked when a section with redundancy joins it to another point (a loop
  // that begins and ends on it checks only itself).
  std::vector<bool> checked(count, false);
  for (const AdjustedSection& section : adjustment.sections) {
    if (section.adjusted && section.from != section.to && section.redundancy > kNoRedundancy) {
      checked[section.from] = checked[section.to] = true;
    }
  }
  // The spurs hang as trees of sections without redundancy from fixed or checked points
  // (in a free adjustment, also from the control points, which their listed heights
  // check): outwards from those, each spur point's variance is its neighbour's plus its
  // section's.
  std::vector<std::vector<std::size_t>> bridges(count);
  std::vector<std::size_t> queue;
  std::vector<bool> done(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    const NetworkPoint& point = adjustment.points[i];
    if (point.how == Determination::kFixed || point.control || (point.how == Determination::kAdjusted && checked[i])) {
      done[i] = true;
      queue.push_back(i);
    }
  }
  for (std::size_t s = 0; s < adjustment.sections.size(); ++s) {
    const AdjustedSection& section = adjustment.sections[s];
    if (!section.adjusted || section.from == section.to || section.redundancy > kNoRedundancy) continue;
    bridges[section.from].push_back(s);
    bridges[section.to].push_back(s);
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::size_t at = queue[head];
    const double sigma = adjustment.points[at].sigma.value_or(0);
    for (const std::size_t s : bridges[at]) {
      const AdjustedSection& section = adjustment.sections[s];
      const std::size_t other = section.from == at ? section.to : section.from;
      if (done[other]) continue;
      done[other] = true;
      NetworkPoint& point = adjustment.points[other];
      if (point.how != Determination::kAdjusted) continue;
      point.how = Determination::kSpur;
      const double own = aPriori * aPriori / Weight(section.observed, adjustment.weighting);
      point.sigma = std::sqrt(sigma * sigma + own);
      queue.push_back(other);
    }
  }
}

}  // namespace TopconView
