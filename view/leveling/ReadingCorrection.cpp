/*
 * Computes what is added to a staff reading for the instrument and the earth, and words the same
 * settings for display. Each correction is switched on separately, and those asked for are summed.
 */
#include "view/leveling/ReadingCorrection.h"

#include <cmath>
#include <numbers>

#include "view/text/NumberText.h"

namespace TopconView {

double SmallTangent(double x) {
  const double x2 = x * x;
  return x * (1 + x2 * (1.0 / 3 + x2 * (2.0 / 15 + x2 * (17.0 / 315))));
}

// Collimation counts once it is given, even as 0.
bool Corrects(const CheckSettings& settings) { return settings.collimationArcsec || settings.curvature; }

double ReadingCorrection(const CheckSettings& settings, double distance) {
  double correction = 0;
  if (settings.collimationArcsec) {
    // Seconds of arc to degrees to radians: +10 gives about 0.0000485, so a reading at 50 m is
    // lowered by about 2.4 mm.
    const double radians = *settings.collimationArcsec / 3600 * std::numbers::pi / 180;
    correction -= distance * SmallTangent(radians);
  }
  // Grows with the square of the distance: k 0.13 at 50 m takes off about 0.17 mm.
  if (settings.curvature) correction -= (1 - settings.refraction) * distance * distance / (2 * kEarthRadius);
  return correction;
}

std::string CorrectionsText(const CheckSettings& settings) {
  std::string text;
  if (settings.collimationArcsec) {
    text += "collimation ";
    if (*settings.collimationArcsec >= 0) text += '+';
    AppendNumber(text, *settings.collimationArcsec);
    text += "\" (-d tan c)";
  }
  if (settings.curvature) {
    if (!text.empty()) text += ", ";
    text += "curvature and refraction (k ";
    AppendNumber(text, settings.refraction);
    text += ", -(1 - k) d^2 / 2R)";
  }
  return text;
}

}  // namespace TopconView
