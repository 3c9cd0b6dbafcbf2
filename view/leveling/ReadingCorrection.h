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

// Some correction is asked for.
bool Corrects(const CheckSettings& settings);

// The correction in metres of a reading taken at `distance` metres.
double ReadingCorrection(const CheckSettings& settings, double distance);

// The corrections asked for, in words: "collimation +10\" (-d tan c), curvature and
// refraction (k 0.13)"; empty when none is.
std::string CorrectionsText(const CheckSettings& settings);

}  // namespace TopconView
