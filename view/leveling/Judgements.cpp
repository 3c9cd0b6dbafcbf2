/*
 * Turns a run's findings, sections and closures into one verdict with its reason. CloseOnKnown
 * puts the misclosure, the allowed value or a reason for being unchecked into a closure; the
 * verdict functions only read these, so a closure has to pass through it first. VerdictOfRun
 * returns at the first rule that applies, so the order of its tests is the order of weight.
 * VerdictOfClosure and VerdictOfUnknownEnd judge a single closure or an end without a height.
 */
#include "view/leveling/Judgements.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace TopconView {
namespace {

// An unchecked closure does not count as failing, since its misclosure may be no number;
// VerdictOfRun reports it further down as not checked.
bool Fails(const Closure& closure) { return closure.unchecked.empty() && !closure.Within(); }

// A verdict whose reason names `point`: `before`, the point, `after`; the point shared.
Verdict Naming(Verdict::Kind kind, std::string before, const SharedName& point, std::string_view after) {
  // The text leaves the name out and `at` marks where it belongs, so the offset is taken before
  // `after` is added: with "its start " in front, `at` is 10.
  Verdict verdict(kind, std::move(before));
  verdict.named = point;
  verdict.at = verdict.text.size();
  verdict.text += after;
  return verdict;
}

// The same for a point as the verdicts name it: a sight may give none, and that is a point too.
Verdict NamingAny(Verdict::Kind kind, std::string before, const SharedName& point, std::string_view after) {
  if (point.empty()) return {kind, std::move(before) + "a point of no name" + std::string(after)};
  return Naming(kind, std::move(before), point, after);
}

// A section that closes outside the tolerance: its run fails, named by its end point.
Verdict OutsideAt(const SharedName& point) {
  return Naming(Verdict::kOutside, "misclosure outside the tolerance at ", point, "");
}

}  // namespace

// The limit's own decimals count too: against 0.25 with one decimal asked for, 0.251 is compared
// as 0.25 and passes, where 0.3 would not.
bool Beyond(double value, double limit, int decimals) { return Shown(value, LimitDecimals(limit, decimals)) > limit; }

bool Breaks(const CheckSettings& settings, StationLimit limit, double value) {
  const StationLimitInfo& info = InfoOf(limit);
  const std::optional<double>& given = settings.*info.setting;
  if (!given) return false;
  // Negating both sides turns a least into a most: 0.25 against a least of 0.30 becomes -0.25 >
  // -0.30, which breaks it.
  return info.least ? Beyond(-value, -*given, info.decimals) : Beyond(value, *given, info.decimals);
}

// With 1.234 m observed from a point at 100.000 m to one known at 101.232 m, the misclosure is
// (1.234 - 1.232) * 1000 = 2 mm; its sign is kept.
void CloseOnKnown(Closure& closure, const KnownHeight& known, std::string source, const CheckSettings& settings) {
  closure.known = known.height;
  closure.knownFrom = known.control ? 0 : known.run;
  closure.knownBy = std::move(source);
  // The section's own difference against the known one: never the error of a section before.
  closure.misclosure = (closure.observed - (closure.known - closure.fromKnown)) * 1000;
  // A reason set earlier stays; this one and the one for the length only fill an empty
  // `unchecked`.
  if (!std::isfinite(closure.misclosure) && closure.unchecked.empty()) closure.unchecked = "its height is no number";
  if (!settings.tolerance) return;
  const double allowed =
      AllowedMm(*settings.tolerance, settings.per, closure.lengthKm, static_cast<double>(closure.stations));
  // An allowed value that is not finite is not stored, and the empty tolerance then gives the
  // reason below.
  if (std::isfinite(allowed)) closure.tolerance = allowed;
  if (!closure.tolerance && closure.unchecked.empty()) closure.unchecked = "its length is not known";
}

Verdict VerdictOfUnknownEnd(const SharedName& point, const CheckSettings& settings) {
  return settings.acceptOpen ? NamingAny(Verdict::kOpen, "ends on ", point, ", of no known height")
                             : NamingAny(Verdict::kNotChecked, "no known height at its end (", point, ")");
}

Verdict VerdictOfRun(const RunChecks& checks, const CheckSettings& settings, const KnownHeights& known) {
  const bool tolerance = settings.tolerance.has_value();
  // A failure anywhere decides: a limit breached, a section outside the tolerance.
  for (const Finding& finding : checks.findings) {
    // Notes are passed over; the first failing finding in the list's order gives the reason.
    if (finding.fails) return {Verdict::kOutside, "line " + std::to_string(finding.line) + ": " + finding.text};
  }
  // Failures may be counted without a failing finding in the list; the run still fails, but no
  // line can be named.
  if (checks.failures > 0) return {Verdict::kOutside, "station limits exceeded"};
  for (const Closure& section : checks.sections) {
    if (Fails(section)) return OutsideAt(section.point);
  }
  if (checks.closure && Fails(*checks.closure)) {
    return OutsideAt(checks.closure->point);
  }
  // Nothing has failed from here on; what follows asks whether the run could be judged in full.
  if (!checks.problem.empty()) return {Verdict::kNotChecked, checks.problem};
  if (checks.unfinished != 0) {
    return {Verdict::kNotChecked, "a station left unfinished at line " + std::to_string(checks.unfinished)};
  }
  if (checks.stations == 0) return {Verdict::kNotChecked, "no stations"};
  if (!checks.startHeight) return {Verdict::kNotChecked, "no start height"};
  // One unchecked section leaves the whole run not checked, however well the others close.
  for (const Closure& section : checks.sections) {
    if (!section.unchecked.empty()) return Naming(Verdict::kNotChecked, "", section.point, ": " + section.unchecked);
  }
  if (checks.closure && !checks.closure->unchecked.empty()) {
    return Naming(Verdict::kNotChecked, "", checks.closure->point, ": " + checks.closure->unchecked);
  }
  // This comes before the test of the closure, so a run that closes at its end still waits while
  // its start is unsettled.
  if (checks.head) {
    return Naming(Verdict::kWaiting, "its start ", checks.head->from,
                  " was keyed in the field, not in the control list: its chain is checked after the last file");
  }
  if (checks.open) {
    // A height can be known and still not check the run, when there is a control list and the
    // point is not from it; the reason then differs from that of an unknown point.
    const KnownHeight* end = known.Find(checks.open->point);
    if (end != nullptr && !known.Checks(*end)) {
      return Naming(Verdict::kWaiting, "", checks.open->point,
                    " was keyed in the field, not in the control list: its chain is checked after the last file");
    }
    return NamingAny(Verdict::kWaiting, "", checks.open->point, " has no known height yet");
  }
  if (checks.closure) return {tolerance ? Verdict::kWithin : Verdict::kClosed, ""};
  return NamingAny(Verdict::kNotChecked, "no known height at its end (", checks.endPoint, ")");
}

Verdict VerdictOfClosure(const Closure& closure, const CheckSettings& settings) {
  if (!closure.unchecked.empty()) return Naming(Verdict::kNotChecked, "", closure.point, ": " + closure.unchecked);
  if (!closure.Within()) return OutsideAt(closure.point);
  return {settings.tolerance ? Verdict::kWithin : Verdict::kClosed, ""};
}

}  // namespace TopconView
