#include "view/leveling/ReducingSink.h"

#include "view/leveling/Judgements.h"
#include "view/text/NumberText.h"

namespace TopconView {
void ReducingSink::OnRun(const RunHeader& run) {
  if (survey_.settings.ignoreCase) {  // the run goes on as its upper-case copy, kept until its end
    upper_ = run;
    UpperCase(upper_.startPoint);
    reduction_.Begin(upper_);
    return out_.OnRun(upper_);
  }
  reduction_.Begin(run);
  out_.OnRun(run);
}

void ReducingSink::OnPoint(Point& point) {
  if (survey_.settings.ignoreCase) UpperCase(point.name);  // in place: a long name is not copied
  reduction_.Add(point);
}

void ReducingSink::OnRunEnd(RunEnd& run) {
  ReducedRun end;
  end.checks = reduction_.End();
  static_cast<RunEnd&>(end) = std::move(run);  // the reduction referred to its header until now
  if (survey_.settings.ignoreCase) end.header.startPoint = upper_.startPoint;
  RunChecks& checks = end.checks;
  checks.verdict = VerdictOfRun(checks, survey_.settings, survey_.known);
  // A run with sections still to be judged waits; one that failed already is counted now,
  // and its late closures are still told.
  const bool waits = checks.head || checks.open;
  const bool final = !waits || checks.verdict.kind == Verdict::kOutside;
  if (final) tally_.Count(checks.verdict.kind);
  if (waits) survey_.waiting.Add(checks, survey_.known.FileIndex(), checks.verdict, final);
  tally_.findings += checks.failures;
  tally_.notes += static_cast<std::int64_t>(checks.findings.size()) + checks.findingsUnlisted - checks.failures;
  out_.OnRunEnd(end);
}

void ReducingSink::OnFileEnd(const FileTotals& totals) {
  ReducedFile end;
  static_cast<FileTotals&>(end) = totals;
  told_ = survey_.waiting.Take(survey_.known, lastFile_);
  chains_ = lastFile_ && survey_.known.HasControl() ? FindChains(told_, survey_.waiting, survey_.known) : Chains();
  NumberChains();
  JudgeTold();
  end.closures = LateClosures(told_.size(), [this](std::size_t i) { return Tell(i); });
  end.tally = tally_;
  end.waiting = static_cast<std::int64_t>(survey_.waiting.Size());
  survey_.tally.Add(tally_);
  tally_ = CheckTally();
  out_.OnFileEnd(end);
  told_.clear();
  chains_ = Chains();
  chainNumber_.clear();
  listsChain_.clear();
  survey_.waiting.Release();
}

void ReducingSink::NumberChains() {
  chainNumber_.assign(chains_.chains.size(), 0);
  listsChain_.assign(chains_.chains.empty() ? 0 : told_.size(), false);
  std::int64_t next = 1;
  for (std::size_t i = 0; i < listsChain_.size(); ++i) {
    std::int64_t& number = chainNumber_[chains_.of[i]];
    if (number != 0) continue;
    number = next++;
    listsChain_[i] = true;
  }
}

void ReducingSink::JudgeTold() {
  // The verdicts are counted before the closures are told, each made again as it is told;
  // a run's waiting sections come one after the other, and its verdict is counted once.
  for (std::size_t i = 0; i < told_.size(); ++i) {
    const WaitingRun& run = *told_[i].run;
    if (!run.counted && (i == 0 || told_[i - 1].run->runOrder != run.runOrder)) tally_.Count(Final(i).kind);
  }
}

Verdict ReducingSink::Final(std::size_t index) const {
  const std::uint64_t order = told_[index].run->runOrder;
  std::size_t first = index;
  while (first > 0 && told_[first - 1].run->runOrder == order) --first;
  Verdict final = survey_.waiting.SoFar(told_[first]);
  if (final.kind == Verdict::kWaiting) final = Judged(first).verdict;
  for (std::size_t i = first; i < told_.size() && told_[i].run->runOrder == order; ++i) {
    // The worse one taken over, not copied: its reason may name a point of megabytes.
    Verdict judged = Judged(i).verdict;
    if (&Worse(final, judged) == &judged) final = std::move(judged);
  }
  return final;
}

Closure ReducingSink::Tell(std::size_t index) const {
  Closure closure = Judged(index);
  closure.verdict = Final(index);
  return closure;
}

Closure ReducingSink::Judged(std::size_t index) const {
  Closure closure = survey_.waiting.ClosureOf(told_[index], survey_.known);
  if (!chains_.chains.empty()) {
    const Chain& chain = chains_.chains[chains_.of[index]];
    closure.from = SharedName(chain.from);
    closure.point = SharedName(chain.to);
    closure.observed = chain.observed;
    closure.lengthKm = chain.lengthKm;
    closure.stations = chain.stations;
    // The keyed points it joins at, with its first closure only: a chain of many runs
    // would otherwise be written, and held, once for each of them.
    closure.listsChain = listsChain_[index];
    if (closure.listsChain) closure.through = chain.through;
    closure.chain = chainNumber_[chains_.of[index]];
    closure.chainRuns = chain.runs;
    closure.unchecked = chain.unchecked;
    closure.openStart = false;
    if (chain.ends == Chain::kChecked) {
      const KnownHeight& start = *survey_.known.Find(chain.from);
      const KnownHeight& known = *survey_.known.Find(chain.to);
      closure.fromKnown = start.height;
      CloseOnKnown(closure, known, survey_.known.Source(known), survey_.settings);
      closure.verdict = VerdictOfClosure(closure, survey_.settings);
      return closure;
    }
    closure.point = SharedName(chain.stop);
    closure.openStart = true;  // told by its chain's stop, not as a closure
    if (chain.ends == Chain::kNoHeight) {
      closure.verdict = VerdictOfUnknownEnd(closure.point, survey_.settings);
    } else if (chain.ends == Chain::kKeyed) {
      const std::string text = chain.stop + ", whose height was only keyed in the field (" +
                               survey_.known.Source(*survey_.known.Find(chain.stop)) +
                               "), and no other run joins it to a control height";
      closure.verdict = survey_.settings.acceptOpen ? Verdict{Verdict::kOpen, "its chain ends on " + text}
                                                    : Verdict{Verdict::kNotChecked, "its chain ends on " + text};
    } else {
      closure.verdict = {Verdict::kNotChecked, "its chain meets " + std::to_string(chain.meeting) + " runs at " +
                                                   chain.stop +
                                                   ", keyed in the field: no single chain to a control height"};
    }
    return closure;
  }
  if (const KnownHeight* known = survey_.known.Find(closure.point)) {
    CloseOnKnown(closure, *known, survey_.known.Source(*known), survey_.settings);
    closure.verdict = VerdictOfClosure(closure, survey_.settings);
  } else {  // the last file ended without its height
    closure.verdict = VerdictOfUnknownEnd(closure.point, survey_.settings);
  }
  return closure;
}

}  // namespace TopconView
