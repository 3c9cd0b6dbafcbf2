/*
 * Judges the sums and closures gathered for a leveling run and turns verdicts into words,
 * severities and counts. The arithmetic checks read sums that must already be complete, while
 * adding findings and sections keeps the lists bounded and counts what is left out. The test for a
 * whole run then builds on those counts and on the closures' own state. Words and tallies both
 * rely on the order of kinds in Verdicts.def.
 */
#include "view/leveling/Checks.h"

#include <algorithm>
#include <charconv>

#include "view/leveling/Judgements.h"

namespace TopconView {

bool Closure::Within() const { return unchecked.empty() && WithinAllowed(misclosure, tolerance); }

Verdict::Kind Closure::Standing() const {
  // This comes before the tolerance test, so a closure that could not be judged, or whose
  // misclosure is NaN or infinite, is not reported as closed merely because no tolerance was
  // given.
  if (!unchecked.empty() || !std::isfinite(misclosure)) return Verdict::kNotChecked;
  if (!tolerance) return Verdict::kClosed;
  return Within() ? Verdict::kWithin : Verdict::kOutside;
}

bool RunChecks::ArithmeticHolds() const {
  const std::optional<double> gained = HeightGained();
  if (!gained) return true;  // nothing to check against
  // Each station rounds once or twice; a thousandth of a millimetre is far beyond that.
  constexpr double kRounding = 1e-6;
  return std::abs(Difference() - *gained) <= kRounding;
}

bool RunChecks::RiseFallHolds() const {
  constexpr double kRounding = 1e-6;
  const double risen = RisesLessFalls();
  // The level book's columns must agree among themselves even when no heights are known; the
  // heights are a second test, made only when both ends have one.
  if (std::abs(risen - Difference()) > kRounding) return false;
  const std::optional<double> gained = HeightGained();
  return !gained || std::abs(risen - *gained) <= kRounding;
}

bool RunChecks::CollimationHolds() const {
  if (!startHeight) return true;
  // The sums grow with the heights and the number of sights, and their rounding with them:
  // a thousandth of a millimetre, or a part in 10^14 of the sum when that is more.
  const double rounding = std::max(1e-6, std::abs(collimationSum) * 1e-14);
  return std::abs((collimationSum - intermediateSum - foresightSum) - reducedSum) <= rounding;
}

bool RunChecks::LengthKnown() const {
  // An absent closure counts as judged: a run without an open or head section lacks no length on
  // that account.
  const auto judged = [](const std::optional<Closure>& one) { return !one || one->unchecked.empty(); };
  return judged(closure) && judged(open) && judged(head) &&
         std::all_of(sections.begin(), sections.end(), [](const Closure& one) { return one.unchecked.empty(); });
}

bool RunChecks::Whole() const {
  return stations > 0 && problem.empty() && notUnderstood == 0 && unfinished == 0 && failures == 0 && LengthKnown();
}

void RunChecks::Add(Finding finding) {
  // Counted before the list's cap is tested, so a failing finding that goes unlisted still keeps
  // Whole() false.
  if (finding.fails) ++failures;
  if (findings.size() >= kMaxListed) {
    ++findingsUnlisted;
    return;
  }
  findings.push_back(std::move(finding));
}

void RunChecks::AddSection(Closure section) {
  if (sections.size() >= kMaxListed) {
    // The worst stays listed in place of the last: a verdict must be seen with its cause.
    if (section.Within() || !sections.back().Within()) {
      ++sectionsUnlisted;
      return;
    }
    sections.back() = std::move(section);
    ++sectionsUnlisted;
    return;
  }
  sections.push_back(std::move(section));
}

const VerdictWords& WordsOf(Verdict::Kind kind) {
  // The enum is generated from the same Verdicts.def, so row and kind stay in step and the value
  // can index the table directly.
  static constexpr VerdictWords kWords[] = {
#define VERDICT(kind, name, text, counted, strip, judged, severity) {name, text, counted, strip, judged, severity},
#include "view/leveling/Verdicts.def"
  };
  return kWords[static_cast<std::size_t>(kind)];
}

std::string Verdict::Reason() const {
  std::string reason;
  reason.reserve(text.size() + named.str().size());
  for (const std::string_view part : Parts()) reason += part;
  return reason;
}

std::string VerdictText(const Verdict& verdict) {
  std::string text = WordsOf(verdict.kind).text;
  if (verdict.HasReason()) text += ": " + verdict.Reason();
  return text;
}

VerdictStart VerdictTextStart(const Verdict& verdict, std::size_t limit) {
  VerdictStart start{{}, 0};
  const auto add = [&](std::string_view part) {
    // While `size` is below the limit, the text holds exactly `size` bytes, so the subtraction
    // cannot wrap. With limit 10 and parts of 6, 2 and 5 bytes, it takes 6, 2 and 2, and `size`
    // ends at 13.
    if (start.size < limit) start.text.append(part.substr(0, limit - start.size));
    start.size += part.size();
  };
  add(WordsOf(verdict.kind).text);
  if (verdict.HasReason()) {
    add(": ");
    for (const std::string_view part : verdict.Parts()) add(part);
  }
  return start;
}

const char* VerdictName(Verdict::Kind kind) { return WordsOf(kind).name; }

int Severity(Verdict::Kind kind) { return WordsOf(kind).severity; }

// Hands back one of its arguments by reference, so the result lives no longer than the verdict
// passed in.
const Verdict& Worse(const Verdict& a, const Verdict& b) { return Severity(b.kind) > Severity(a.kind) ? b : a; }

void CheckTally::Add(const CheckTally& other) {
  within += other.within;
  closed += other.closed;
  failed += other.failed;
  notChecked += other.notChecked;
  open += other.open;
  waiting += other.waiting;
  findings += other.findings;
  notes += other.notes;
}

void CheckTally::Count(Verdict::Kind kind) {
  // The slots must stand in the order of the kinds, here and in Of(). The assertion catches a kind
  // added without a slot, but not two slots exchanged.
  std::int64_t* const counts[] = {&within, &closed, &failed, &notChecked, &open, &waiting};
  static_assert(sizeof counts / sizeof counts[0] == Verdict::kKinds, "a count for every verdict, in their order");
  ++*counts[kind];
}

std::int64_t CheckTally::Of(Verdict::Kind kind) const {
  const std::int64_t counts[] = {within, closed, failed, notChecked, open, waiting};
  static_assert(sizeof counts / sizeof counts[0] == Verdict::kKinds, "a count for every verdict, in their order");
  return counts[kind];
}

}  // namespace TopconView
