// The checks a user asks for: the tolerance of closures (given per what Tolerances.def
// lists) and the station limits a digital level checks at each station
// (CheckSettings.def). Each limit is off unless given.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "view/base/Tolerance.h"

namespace TopconView {

// A station limit, one per row of CheckSettings.def.
enum class StationLimit {
#define LIMIT(setting, option, value, unit, decimals, least, facts, said, beyond, kind, json, help) kind,
#include "view/leveling/CheckSettings.def"
};

struct CheckSettings {
  using Per = TolerancePer;
  std::optional<double> tolerance;  // millimetres per square root of the section's length in km, or of its stations
  Per per = Per::kKilometre;
  bool acceptOpen = false;  // a run that ends on no known height is an open line, not unchecked
  bool ignoreCase = false;  // point names in upper case (a to z), so that case never parts them
  // The station limits, in their units: maxSight, maxImbalance, ...
#define LIMIT(setting, option, value, unit, decimals, least, facts, said, beyond, kind, json, help) \
  std::optional<double> setting;
#include "view/leveling/CheckSettings.def"

  // The corrections of the readings, each off unless given (ReadingCorrection).
  std::optional<double> collimationArcsec;  // the line of sight's inclination, positive when it rises
  bool curvature = false;                   // the earth's curvature and refraction
  double refraction = 0.13;                 // the coefficient of refraction k

  // A check was asked for: a run that cannot be checked then fails the invocation.
  bool Asked() const {
    return tolerance
#define LIMIT(setting, option, value, unit, decimals, least, facts, said, beyond, kind, json, help) || setting
#include "view/leveling/CheckSettings.def"
        ;
  }
};

// A row of Tolerances.def: what a tolerance is given per, and the option that gives it so.
struct ToleranceInfo {
  TolerancePer per;
  std::string_view option;  // "--tolerance"
  std::string_view facts;   // "mm per square root of a section's length in km"
};

inline constexpr ToleranceInfo kTolerances[] = {
#define TOLERANCE(per, option, facts, help) {TolerancePer::per, option, facts},
#include "view/leveling/Tolerances.def"
};

// Each way to give the tolerance, in the order of Tolerances.def.
constexpr std::span<const ToleranceInfo> Tolerances() { return kTolerances; }
constexpr const ToleranceInfo& InfoOf(TolerancePer per) {
  for (const ToleranceInfo& info : kTolerances) {
    if (info.per == per) return info;
  }
  return kTolerances[0];
}
// `option` gives the tolerance ("--tolerance", "--tolerance-stations").
constexpr bool GivesTolerance(std::string_view option) {
  for (const ToleranceInfo& info : kTolerances) {
    if (info.option == option) return true;
  }
  return false;
}

// A station limit's row of CheckSettings.def.
struct StationLimitInfo {
  StationLimit limit;
  std::optional<double> CheckSettings::*setting;
  std::string_view option;  // "--max-sight"
  std::string_view unit;    // "m"
  int decimals;             // compared and shown at least
  bool least;               // the least value allowed, not the most
  std::string_view facts;   // "longest sight"
  std::string_view said;    // "sight"
  std::string_view beyond;  // "longer than"
};

inline constexpr StationLimitInfo kStationLimits[] = {
#define LIMIT(setting, option, value, unit, decimals, least, facts, said, beyond, kind, json, help) \
  {StationLimit::kind, &CheckSettings::setting, option, unit, decimals, least, facts, said, beyond},
#include "view/leveling/CheckSettings.def"
};

// Every station limit, in the order of CheckSettings.def.
constexpr std::span<const StationLimitInfo> StationLimits() { return kStationLimits; }
constexpr const StationLimitInfo& InfoOf(StationLimit limit) { return kStationLimits[static_cast<int>(limit)]; }

}  // namespace TopconView
