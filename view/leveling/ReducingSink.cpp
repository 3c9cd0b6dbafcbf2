#include "view/leveling/ReducingSink.h"

#include "view/leveling/Sections.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

bool Fails(const Closure& closure) { return closure.unchecked.empty() && !closure.Within(); }

}  // namespace

void ReducingSink::OnRun(const RunHeader& run) {
  reduction_.Begin(run);
  out_.OnRun(run);
}

void ReducingSink::OnPoint(const Point& point) { reduction_.Add(point); }

void ReducingSink::OnRunEnd(RunEnd& run) {
  ReducedRun end;
  end.checks = reduction_.End();
  static_cast<RunEnd&>(end) = std::move(run);  // the reduction referred to its header until now
  RunChecks& checks = end.checks;
  checks.verdict = Judge(checks);
  if (checks.verdict.kind == Verdict::kWaiting) {
    survey_.waiting.Add(*checks.open, survey_.known.FileIndex());
  } else {
    tally_.Count(checks.verdict.kind);
  }
  tally_.findings += static_cast<std::int64_t>(checks.findings.size()) + checks.findingsUnlisted;
  out_.OnRunEnd(end);
}

void ReducingSink::OnFileEnd(const FileTotals& totals) {
  ReducedFile end;
  static_cast<FileTotals&>(end) = totals;
  told_ = survey_.waiting.Take(survey_.known, lastFile_);
  // The verdicts are counted before the closures are told, each made again as it is told.
  for (std::size_t i = 0; i < told_.size(); ++i) tally_.Count(Tell(i).verdict.kind);
  end.closures = LateClosures(told_.size(), [this](std::size_t i) { return Tell(i); });
  end.tally = tally_;
  end.waiting = static_cast<std::int64_t>(survey_.waiting.Size());
  survey_.tally.within += tally_.within;
  survey_.tally.closed += tally_.closed;
  survey_.tally.failed += tally_.failed;
  survey_.tally.notChecked += tally_.notChecked;
  survey_.tally.open += tally_.open;
  survey_.tally.findings += tally_.findings;
  tally_ = CheckTally();
  out_.OnFileEnd(end);
  told_.clear();
  survey_.waiting.Release();
}

Closure ReducingSink::Tell(std::size_t index) const {
  Closure closure = survey_.waiting.ClosureOf(told_[index], survey_.known);
  if (const KnownHeight* known = survey_.known.Find(closure.point)) {
    TopconView::Judge(closure, *known, survey_.known.Source(*known), survey_.settings);
    closure.verdict = Judge(closure);
  } else {  // the last file ended without its height
    closure.verdict = survey_.settings.acceptOpen
                          ? Verdict{Verdict::kOpen, "ends on " + closure.point.str() + ", of no known height"}
                          : Verdict{Verdict::kNotChecked, "no known height at its end (" + closure.point.str() + ")"};
  }
  return closure;
}

Verdict ReducingSink::Judge(const RunChecks& checks) const {
  const bool tolerance = survey_.settings.tolerance.has_value();
  // A failure anywhere decides: a limit breached, a section outside the tolerance.
  for (const Finding& finding : checks.findings) {
    if (finding.fails) return {Verdict::kOutside, "line " + std::to_string(finding.line) + ": " + finding.text};
  }
  if (checks.failures > 0) return {Verdict::kOutside, "station limits exceeded"};
  for (const Closure& section : checks.sections) {
    if (Fails(section)) return {Verdict::kOutside, "misclosure outside the tolerance at " + section.point.str()};
  }
  if (checks.closure && Fails(*checks.closure)) {
    return {Verdict::kOutside, "misclosure outside the tolerance at " + checks.closure->point.str()};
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
  if (checks.closure) {
    if (!checks.closure->unchecked.empty()) {
      return {Verdict::kNotChecked, checks.closure->point.str() + ": " + checks.closure->unchecked};
    }
    return {tolerance ? Verdict::kWithin : Verdict::kClosed, ""};
  }
  if (checks.open) return {Verdict::kWaiting, checks.open->point.str() + " has no known height yet"};
  return {Verdict::kNotChecked, "no known height at its end (" + checks.endPoint.str() + ")"};
}

Verdict ReducingSink::Judge(const Closure& closure) const {
  if (!closure.unchecked.empty()) return {Verdict::kNotChecked, closure.point.str() + ": " + closure.unchecked};
  if (!closure.Within()) return {Verdict::kOutside, "misclosure outside the tolerance at " + closure.point.str()};
  return {survey_.settings.tolerance ? Verdict::kWithin : Verdict::kClosed, ""};
}

}  // namespace TopconView
