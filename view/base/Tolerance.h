// The tolerance of a closure, written once for the run checks (view/leveling) and the
// pairs leveled forward and back (view/adjustment), which stand apart: millimetres per
// square root of the line's length in kilometres, or of its stations.
//
//   AllowedMm(3, TolerancePer::kKilometre, 0.25, 4) == 1.5   // 3 mm sqrt(0.25 km)
//   AllowedMm(1, TolerancePer::kStation, 0.25, 4) == 2       // 1 mm sqrt(4 stations)
#pragma once

#include <cmath>

namespace TopconView {

// What a tolerance is given per: the square root of a kilometre, or of a station.
enum class TolerancePer { kKilometre, kStation };

// The millimetres that `mmPerRoot` allows over a line of `lengthKm` and `stations`; no
// number when the measure it is given per is negative or no number.
inline double AllowedMm(double mmPerRoot, TolerancePer per, double lengthKm, double stations) {
  return mmPerRoot * std::sqrt(per == TolerancePer::kStation ? stations : lengthKm);
}

}  // namespace TopconView
