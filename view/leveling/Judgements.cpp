#include "view/leveling/Judgements.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace TopconView {
namespace {

bool Fails(const Closure& closure) { return closure.unchecked.empty() && !closure.Within(); }

// A section that closes outside the tolerance: its run fails, named by its end point.
Verdict OutsideAt(const SharedName& point) {
  return {Verdict::kOutside, "misclosure outside the tolerance at " + point.str()};
}

// A point as the verdicts name it: a sight may give none, and that is a point too.
std::string_view Named(const std::string& point) {
  return point.empty() ? std::string_view("a point of no name") : std::string_view(point);
}

// The pieces of a reason as one text, made once at its size: a name of megabytes in it is
// copied once, with no room to spare.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

}  // namespace

bool Beyond(double value, double limit, int decimals) { return Shown(value, LimitDecimals(limit, decimals)) > limit; }

bool Breaks(const CheckSettings& settings, StationLimit limit, double value) {
  const StationLimitInfo& info = InfoOf(limit);
  const std::optional<double>& given = settings.*info.setting;
  if (!given) return false;
  return info.least ? Beyond(-value, -*given, info.decimals) : Beyond(value, *given, info.decimals);
}

void CloseOnKnown(Closure& closure, const KnownHeight& known, std::string source, const CheckSettings& settings) {
  closure.known = known.height;
  closure.knownFrom = known.control ? 0 : known.run;
  closure.knownBy = std::move(source);
  // The section's own difference against the known one: never the error of a section before.
  closure.misclosure = (closure.observed - (closure.known - closure.fromKnown)) * 1000;
  if (!std::isfinite(closure.misclosure) && closure.unchecked.empty()) closure.unchecked = "its height is no number";
  if (!settings.tolerance) return;
  const double allowed =
      AllowedMm(*settings.tolerance, settings.per, closure.lengthKm, static_cast<double>(closure.stations));
  if (std::isfinite(allowed)) closure.tolerance = allowed;
  if (!closure.tolerance && closure.unchecked.empty()) closure.unchecked = "its length is not known";
}

Verdict VerdictOfUnknownEnd(const SharedName& point, const CheckSettings& settings) {
  return settings.acceptOpen
             ? Verdict{Verdict::kOpen, Joined({"ends on ", Named(point.str()), ", of no known height"})}
             : Verdict{Verdict::kNotChecked, Joined({"no known height at its end (", Named(point.str()), ")"})};
}

Verdict VerdictOfRun(const RunChecks& checks, const CheckSettings& settings, const KnownHeights& known) {
  const bool tolerance = settings.tolerance.has_value();
  // A failure anywhere decides: a limit breached, a section outside the tolerance.
  for (const Finding& finding : checks.findings) {
    if (finding.fails) return {Verdict::kOutside, "line " + std::to_string(finding.line) + ": " + finding.text};
  }
  if (checks.failures > 0) return {Verdict::kOutside, "station limits exceeded"};
  for (const Closure& section : checks.sections) {
    if (Fails(section)) return OutsideAt(section.point);
  }
  if (checks.closure && Fails(*checks.closure)) {
    return OutsideAt(checks.closure->point);
  }
  if (!checks.problem.empty()) return {Verdict::kNotChecked, checks.problem};
  if (checks.unfinished != 0) {
    return {Verdict::kNotChecked, "a station left unfinished at line " + std::to_string(checks.unfinished)};
  }
  if (checks.stations == 0) return {Verdict::kNotChecked, "no stations"};
  if (!checks.startHeight) return {Verdict::kNotChecked, "no start height"};
  for (const Closure& section : checks.sections) {
    if (!section.unchecked.empty()) return {Verdict::kNotChecked, section.point.str() + ": " + section.unchecked};
  }
  if (checks.closure && !checks.closure->unchecked.empty()) {
    return {Verdict::kNotChecked, checks.closure->point.str() + ": " + checks.closure->unchecked};
  }
  if (checks.head) {
    return {Verdict::kWaiting, "its start " + checks.head->from.str() +
                                   " was keyed in the field, not in the control list: its chain is checked after "
                                   "the last file"};
  }
  if (checks.open) {
    const KnownHeight* end = known.Find(checks.open->point);
    if (end != nullptr && !known.Checks(*end)) {
      return {Verdict::kWaiting, checks.open->point.str() +
                                     " was keyed in the field, not in the control list: its chain is checked "
                                     "after the last file"};
    }
    return {Verdict::kWaiting, Joined({Named(checks.open->point.str()), " has no known height yet"})};
  }
  if (checks.closure) return {tolerance ? Verdict::kWithin : Verdict::kClosed, ""};
  return {Verdict::kNotChecked, Joined({"no known height at its end (", Named(checks.endPoint.str()), ")"})};
}

Verdict VerdictOfClosure(const Closure& closure, const CheckSettings& settings) {
  if (!closure.unchecked.empty()) return {Verdict::kNotChecked, closure.point.str() + ": " + closure.unchecked};
  if (!closure.Within()) return OutsideAt(closure.point);
  return {settings.tolerance ? Verdict::kWithin : Verdict::kClosed, ""};
}

}  // namespace TopconView
