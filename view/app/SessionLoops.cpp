// The loop closures of the network after the last file: every closed figure of sections
// and every line between two control heights, told to the writer; a run that has no
// closure of its own and whose sections all lie in closures takes their verdict.
#include <vector>

#include "view/adjustment/Loops.h"
#include "view/app/Session.h"

namespace TopconView {

bool Session::CheckLoops(OutputSink& writer, const Network& network) {
  LoopCheck check;
  check.network = &network;
  check.loops = FindLoops(network, {options_.checks.tolerance, options_.checks.per});
  const Loops& loops = check.loops;

  // By run: the closure that decides for its sections, or none when one of them is in no
  // closure.
  enum : signed char { kNoSection, kAllHeld, kOneUnchecked };
  const std::size_t runs = sections_->RunCount();
  std::vector<signed char> held(runs, kNoSection);
  std::vector<std::size_t> deciding(runs, Loops::kNone);
  for (std::size_t s = 0; s < network.sections.size(); ++s) {
    const std::size_t r = network.sections[s].origin.runIndex;
    const std::size_t c = loops.closureOf[s];
    if (r >= runs || held[r] == kOneUnchecked) continue;
    if (c == Loops::kNone) {
      held[r] = kOneUnchecked;
    } else if (held[r] == kNoSection || (loops.closures[c].verdict == LoopVerdict::kOutside &&
                                         loops.closures[deciding[r]].verdict != LoopVerdict::kOutside)) {
      held[r] = kAllHeld;
      deciding[r] = c;
    }
  }
  // A run with a section left out (on request, or of no number) is not wholly held.
  for (const LeftOut& left : network.leftOut) {
    if (left.origin.runIndex < runs) held[left.origin.runIndex] = kOneUnchecked;
  }
  for (std::size_t r = 0; r < runs; ++r) {
    if (held[r] != kAllHeld) continue;
    const SectionCollector::RunVerdict run = sections_->VerdictOf(r);
    const LoopVerdict verdict = loops.closures[deciding[r]].verdict;
    if (run.excluded || !run.whole || run.verdict != Verdict::kNotChecked || verdict == LoopVerdict::kLengthUnknown) {
      continue;
    }
    check.runs.push_back({run.file, run.run, deciding[r], verdict});
    --survey_.tally.notChecked;
    survey_.tally.Count(verdict == LoopVerdict::kWithin    ? Verdict::kWithin
                        : verdict == LoopVerdict::kOutside ? Verdict::kOutside
                                                           : Verdict::kClosed);
  }
  writer.OnLoops(check);
  return loops.Failed();
}

}  // namespace TopconView
