/*
 * Turns a section's observed height difference into a misclosure in millimetres and a tolerance,
 * keeping the first reason found against checking it.
 */
#include "view/leveling/Sections.h"

#include <cmath>

namespace TopconView {

// Observed 1.234 m from a known 100.000 to a known 101.230 gives +4 mm: positive means measured
// too high.
void Judge(Closure& closure, const KnownHeight& known, std::string source, const CheckSettings& settings) {
  closure.known = known.height;
  closure.knownFrom = known.control ? 0 : known.run;
  closure.knownBy = std::move(source);
  // The section's own difference against the known one: never the error of a section before.
  closure.misclosure = (closure.observed - (closure.known - closure.fromKnown)) * 1000;
  if (!std::isfinite(closure.misclosure) && closure.unchecked.empty()) closure.unchecked = "its height is no number";
  if (!settings.tolerance) return;
  const double allowed =
      AllowedMm(*settings.tolerance, settings.per, closure.lengthKm, static_cast<double>(closure.stations));
  // A non-finite allowance leaves the tolerance empty, which then supplies the reason unless one
  // stands already.
  if (std::isfinite(allowed)) closure.tolerance = allowed;
  if (!closure.tolerance && closure.unchecked.empty()) closure.unchecked = "its length is not known";
}

}  // namespace TopconView
