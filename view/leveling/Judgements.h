// The judgements of a run's checks, each made once, by the one function of its kind: a
// value against a station limit, a misclosure against its allowed value, a section's
// closure on a known height, the verdict a closure gives its run and a run's verdict at
// its end. The words of every verdict stand in Verdicts.def.
//
//   Beyond(0.30, 0.3, 1) == false                   // 0.30 mm is not beyond 0.3 mm
//   WithinAllowed(-1.04, 1.0) == true               // as shown, 1.0 mm against 1.0 mm
#pragma once

#include <optional>
#include <string>

#include "view/leveling/CheckSettings.h"
#include "view/leveling/Checks.h"
#include "view/leveling/KnownHeights.h"

namespace TopconView {

// A limit against its value: `value`, as printed with LimitDecimals(limit, decimals),
// beyond `limit` as it was given. The limit is never rounded, and what is shown decides.
bool Beyond(double value, double limit, int decimals);
// `value` breaks the station limit `limit` where one is given: beyond the most it allows,
// or below the least, as shown with its row's decimals (CheckSettings.def).
bool Breaks(const CheckSettings& settings, StationLimit limit, double value);

// A closure against its allowed value is WithinAllowed (view/base/Shown.h), which the
// network's loops and the pairs leveled forward and back apply as well.

// Closes `closure` (its computed height, length and stations set) on `known`, said to come
// from `source`: its misclosure and, with a tolerance, the millimetres it allows. A
// misclosure that is no number, or a tolerance per kilometre over a section whose length
// is not sound, leaves the closure unchecked with its reason.
void CloseOnKnown(Closure& closure, const KnownHeight& known, std::string source, const CheckSettings& settings);

// The verdict a closed section (or chain) gives its run: not checked with its reason,
// outside the tolerance, or within it (closed, when no tolerance was given).
Verdict VerdictOfClosure(const Closure& closure, const CheckSettings& settings);
// The verdict of a run at its end, from its checks: a failure anywhere decides, then what
// leaves it unchecked, then what it waits for, then its closure.
Verdict VerdictOfRun(const RunChecks& checks, const CheckSettings& settings, const KnownHeights& known);
// The verdict of a run that ends on `point`, of no known height after the last file: an
// open line where they are accepted, else not checked.
Verdict VerdictOfUnknownEnd(const SharedName& point, const CheckSettings& settings);

}  // namespace TopconView
