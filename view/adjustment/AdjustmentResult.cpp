/*
 * Gives the numbers that follow from an adjustment already solved: an observation's weight, and
 * the correction and standard deviation of a place inside a section, interpolated between its two
 * ends.
 */
#include "view/adjustment/AdjustmentResult.h"

#include <algorithm>
#include <cmath>

namespace TopconView {

double Weight(const Section& section, Weighting weighting) {
  if (weighting == Weighting::kStations) return 1.0 / static_cast<double>(std::max<std::int64_t>(section.stations, 1));
  return 1.0 / std::max(section.lengthKm, kShortestSectionKm);
}

double DistributedCorrection(double residual, double distance, double length) {
  // Written as a negation so that a NaN length also ends here, before the division.
  if (!(length > 0)) return distance > 0 ? residual : 0;
  return residual * std::clamp(distance / length, 0.0, 1.0);
}

double DistributedSigma(const Adjustment& adjustment, const AdjustedSection& section, double share) {
  const double t = std::clamp(share, 0.0, 1.0);
  const double from = adjustment.points[section.from].sigma.value_or(0);
  const double to = adjustment.points[section.to].sigma.value_or(0);
  const double unit = adjustment.test.sigma.value_or(adjustment.test.aPriori);
  // Dividing by the weight multiplies by the length: halfway along 4 km, with redundancy 0.5 and a
  // unit of 1 mm, this is 0.25 * 0.5 * 4 = 0.5 mm².
  const double inside = t * (1 - t) * section.redundancy * unit * unit / Weight(section.observed, adjustment.weighting);
  return std::sqrt(std::max((1 - t) * from * from + t * to * to + inside, 0.0));
}

double SideSightSigma(const Adjustment& adjustment, const AdjustedSection& section, double share, double sightKm) {
  const double line = DistributedSigma(adjustment, section, share);
  const double sigma = adjustment.test.aPriori;
  // The sight takes the a-priori sigma even where the line's part used the a-posteriori one.
  const double own = adjustment.weighting == Weighting::kStations ? sigma * sigma / 2 : sigma * sigma * sightKm;
  return std::sqrt(line * line + std::max(own, 0.0));
}

}  // namespace TopconView
