/*
 * Passes every call on to the output form and, on the way, keeps one sentence each for the first
 * run that failed and the first that could not be checked. Most verdicts are met in OnRunEnd;
 * OnFileEnd adds those settled by a later height. Keep fills a slot once, so the order of the
 * calls decides which run is named.
 */
#include "view/output/ClosingLine.h"

#include <cstdio>

#include "view/text/Escape.h"

namespace TopconView {
namespace {

// The first section of `checks` that is outside its tolerance, if any.
const Closure* FirstOutside(const RunChecks& checks) {
  // Sections are searched in order and before the final closure. Null means that no closure is
  // outside, and the caller then gives the verdict's own reason.
  for (const Closure& section : checks.sections) {
    if (section.Standing() == Verdict::kOutside) return &section;
  }
  if (checks.closure && checks.closure->Standing() == Verdict::kOutside) return &*checks.closure;
  return nullptr;
}

}  // namespace

std::string MissText(const Closure& closure, std::optional<Encoding> encoding) {
  char figures[80];
  // Only the figures go through the fixed buffer; the point's name, of any length, is joined
  // outside it. The sign is always written, as in "+9.2 mm".
  std::snprintf(figures, sizeof figures, " by %+.1f mm, %.1f mm allowed", closure.misclosure,
                closure.tolerance.value_or(0));
  return "misses " + ForDisplay(closure.point, encoding) + figures;
}

void ClosingLineSink::OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) {
  file_ = ShownName(info.file);
  form_.OnFileBegin(info, index, count);
}

void ClosingLineSink::Keep(std::string& slot, const std::string& file, std::int64_t run, std::string_view name,
                           const std::string& what) {
  // A run failing at its own end keeps the slot, even if an earlier run turns out to have failed
  // at the file's end.
  if (!slot.empty()) return;
  slot = "run " + std::to_string(run) + " \"" + ForDisplay(name, encoding_) + "\" of " + file + " " + what;
}

void ClosingLineSink::OnRunEnd(const ReducedRun& run) {
  const RunChecks& checks = run.checks;
  if (checks.verdict.kind == Verdict::kOutside) {
    const Closure* outside = FirstOutside(checks);
    Keep(failed_, file_, run.header.number, run.header.name,
         outside != nullptr ? MissText(*outside, encoding_)
                            : std::string(WordsOf(Verdict::kOutside).text) + ": " + checks.verdict.Reason());
  } else if (checks.verdict.kind == Verdict::kNotChecked) {
    Keep(notChecked_, file_, run.header.number, run.header.name,
         "is " + std::string(WordsOf(Verdict::kNotChecked).text) + ": " + checks.verdict.Reason());
  }
  form_.OnRunEnd(run);
}

void ClosingLineSink::OnFileEnd(const ReducedFile& file) {
  // Runs judged only once a later height was known: their closures carry the final verdict.
  if (failed_.empty() || notChecked_.empty()) {
    for (const Closure& closure : file.closures) {
      const std::string name = closure.runName;
      // The sentence speaks of this closure's misclosure, so a failed verdict is not enough: the
      // closure itself must be outside.
      if (closure.verdict.kind == Verdict::kOutside && closure.Standing() == Verdict::kOutside) {
        Keep(failed_, closure.file, closure.run, name, MissText(closure, encoding_));
      } else if (closure.verdict.kind == Verdict::kNotChecked) {
        Keep(notChecked_, closure.file, closure.run, name,
             "is " + std::string(WordsOf(Verdict::kNotChecked).text) + ": " + closure.verdict.Reason());
      }
    }
  }
  form_.OnFileEnd(file);
}

}  // namespace TopconView
