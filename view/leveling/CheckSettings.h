// The checks a user asks for: the tolerance of closures and the station limits a digital
// level checks at each station. Each limit is off unless given.
#pragma once

#include <optional>

#include "view/base/Tolerance.h"

namespace TopconView {

struct CheckSettings {
  using Per = TolerancePer;
  std::optional<double> tolerance;  // millimetres per square root of the section's length in km, or of its stations
  Per per = Per::kKilometre;
  bool acceptOpen = false;                  // a run that ends on no known height is an open line, not unchecked
  bool ignoreCase = false;                  // point names in upper case (a to z), so that case never parts them
  std::optional<double> maxSight;           // metres: the longest sight
  std::optional<double> maxImbalance;       // metres: |backsight - foresight distance| of a station
  std::optional<double> maxTotalImbalance;  // metres: the same, accumulated over the run
  std::optional<double> maxSpreadMm;        // millimetres: between repeated readings of one point in a station
  std::optional<double> minReading;         // metres: the lowest staff reading
  // millimetres: between the two height differences of a station read twice (B F F B, B B F F)
  std::optional<double> maxStationDifferenceMm;

  // The corrections of the readings, each off unless given (ReadingCorrection).
  std::optional<double> collimationArcsec;  // the line of sight's inclination, positive when it rises
  bool curvature = false;                   // the earth's curvature and refraction
  double refraction = 0.13;                 // the coefficient of refraction k

  // A check was asked for: a run that cannot be checked then fails the invocation.
  bool Asked() const {
    return tolerance || maxSight || maxImbalance || maxTotalImbalance || maxSpreadMm || minReading ||
           maxStationDifferenceMm;
  }
};

}  // namespace TopconView
