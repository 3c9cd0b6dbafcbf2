// The corrections of a staff reading for the instrument and the earth, each asked for on
// its own and off unless given:
//
//   collimation: a line of sight inclined by c (positive: it rises) reads too high by
//     d·tan(c) at a distance d, so the reading is corrected by -d·tan(c);
//   curvature and refraction: the level surface falls away from the horizontal line of
//     sight by d²/(2R), and refraction bends the line back by k times that, so the reading
//     is corrected by -(1 - k)·d²/(2R), R = 6 371 000 m.
//
// On a balanced station both cancel in the height difference; they matter where the
// backsight and the foresight differ in length.
#pragma once

#include <optional>
#include <string>

#include "view/leveling/CheckSettings.h"

namespace TopconView {

inline constexpr double kEarthRadius = 6371000;  // metres

// The largest collimation error taken, either way, in seconds of arc (10'): a two-peg
// test finds seconds, and an automatic level's compensator works within about 15'; a line
// of sight inclined further is no level's.
inline constexpr double kLargestCollimationArcsec = 600;

// tan(x) for |x| up to the largest collimation error, by its series, in plain arithmetic
// so that every build gives the same bits (the C libraries' tan differ in the last one):
// x + x^3/3 + 2x^5/15 + 17x^7/315, whose next term is below 1e-22 of it there.
double SmallTangent(double x);

// Some correction is asked for.
bool Corrects(const CheckSettings& settings);

// The correction in metres of a reading taken at `distance` metres (a distance the checks
// count: from 0 to a sight's longest, RunReduction::kLongestSight).
double ReadingCorrection(const CheckSettings& settings, double distance);

// The corrections asked for, in words: "collimation +10\" (-d tan c), curvature and
// refraction (k 0.13)"; empty when none is.
std::string CorrectionsText(const CheckSettings& settings);

}  // namespace TopconView
