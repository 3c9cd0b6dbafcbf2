#include "view/leveling/ReadingCorrection.h"

#include <cmath>
#include <numbers>

#include "view/text/NumberText.h"

namespace TopconView {

bool Corrects(const CheckSettings& settings) { return settings.collimationArcsec || settings.curvature; }

double ReadingCorrection(const CheckSettings& settings, double distance) {
  double correction = 0;
  if (settings.collimationArcsec) {
    const double radians = *settings.collimationArcsec / 3600 * std::numbers::pi / 180;
    correction -= distance * std::tan(radians);
  }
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
