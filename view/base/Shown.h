// A figure as the forms print it, for the judgements that must agree with what they print:
// the value rounded to `decimals` from its exact binary value, to nearest and ties to even,
// as every form writes it.
//
//   Shown(0.25, 1) == 0.2      // a tie: 0.25 is exact, and 2 is even
//   Shown(0.15, 1) == 0.1      // 0.15 is 0.1499999... in binary
//   Shown(0.351, 2) == 0.35
#pragma once

#include <charconv>
#include <cmath>
#include <optional>

namespace TopconView {

inline double Shown(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  char digits[400];  // the widest double in fixed notation has 309 digits before the point
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  double shown = value;
  std::from_chars(digits, end, shown);
  return shown;
}

// A closure against its allowed value: the misclosure within the millimetres allowed,
// both as printed to 0.1 mm; within whatever it is when nothing is allowed (no tolerance).
// The one rule for a run's sections, the network's loops and lines, and the pairs leveled
// forward and back.
//
//   WithinAllowed(-1.04, 1.0) == true    // as shown, 1.0 mm against 1.0 mm
//   WithinAllowed(0.25, 0.2) == true     // printed "0.2 mm, 0.2 mm allowed"
//   WithinAllowed(0.26, 0.2) == false
inline bool WithinAllowed(double misclosureMm, std::optional<double> allowedMm) {
  return !allowedMm || Shown(std::abs(misclosureMm), 1) <= Shown(*allowedMm, 1);
}

}  // namespace TopconView
