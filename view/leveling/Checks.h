// What the leveling reduction finds of a run: its checks, the closures of its sections on
// points of known height, the findings of the station limits, and its verdict.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "view/base/Shown.h"
#include "view/leveling/Findings.h"
#include "view/leveling/SharedName.h"

namespace TopconView {

// `a` + `b`, unknown when `a` is.
inline std::optional<double> Plus(std::optional<double> a, double b) {
  return a ? std::optional<double>(*a + b) : std::nullopt;
}

// What a run's checks come to; the kinds and their words are declared in Verdicts.def.
struct Verdict {
  enum Kind {
#define VERDICT(kind, name, text, counted, strip, judged, severity) kind,
#include "view/leveling/Verdicts.def"
  };
  static constexpr std::size_t kKinds = 0
#define VERDICT(kind, name, text, counted, strip, judged, severity) +1
#include "view/leveling/Verdicts.def"
      ;
  Verdict() = default;
  Verdict(Kind of, std::string reason) : kind(of), text(std::move(reason)) {}

  Kind kind = kNotChecked;
  // Why, in words: `text`, with the point `named` (when one is) at byte `at` of it. A name
  // can be as long as a record: it is shared, not copied into each verdict that names it.
  std::string text;
  SharedName named;
  std::size_t at = 0;

  bool HasReason() const { return !text.empty() || !named.empty(); }
  // The reason in its parts, in order: the text before the name, the name, the text after.
  std::array<std::string_view, 3> Parts() const {
    const std::string_view words = text;
    if (named.empty()) return {words, {}, {}};
    return {words.substr(0, at), named.str(), words.substr(at)};
  }
  // The reason as one text, for a text made once.
  std::string Reason() const;
};

// The words of a verdict's kind, from Verdicts.def.
struct VerdictWords {
  const char* name;     // "failed": JSON, the report's style class
  const char* text;     // "FAILED": the listing's verdict
  const char* counted;  // "FAILED": the count of a file's verdicts
  const char* strip;    // "OUTSIDE": under a section of the report's profile
  const char* judged;   // "OUTSIDE THE TOLERANCE": a misclosure against its allowed value
  int severity;         // for the worst of several
};
const VerdictWords& WordsOf(Verdict::Kind kind);
// A misclosure within its allowed value or not, in words: "within", "OUTSIDE THE TOLERANCE".
inline const char* JudgedWord(bool within) { return WordsOf(within ? Verdict::kWithin : Verdict::kOutside).judged; }

// How a section of a run closes on a point of known height: from the run's start point
// or the last known point the run passed, to the next known point it lands on. The
// section is judged on its own data: its observed height difference against the
// difference of the two known heights, so that an error of an earlier section is never
// counted again. A chain joins sections of several runs through points whose height was
// only keyed in the field; it is judged as one section between its two check heights.
struct Closure {
  std::int64_t run = 0;  // the run that closes
  SharedName runName;
  std::string file;                  // the file of that run, as shown; for closures told later
  std::int64_t section = 1;          // 1-based number of the section within its run
  std::int64_t line = 0;             // line of the foresight on the known point
  SharedName from;                   // the known point the section begins on
  SharedName point;                  // the point it ends on
  double computed = 0;               // metres: the run's height of that point, carried from its start
  double observed = 0;               // metres: the section's own height difference, `from` to `point`
  double fromKnown = 0;              // metres: the height known for `from`
  bool openStart = false;            // `from` has a height keyed in the field only: no check height
  std::vector<std::string> through;  // a chain: its keyed points, in order; with its first closure only
  std::int64_t chainRuns = 0;        // a chain: the runs it joins
  std::int64_t chain = 0;            // a chain: its number among those a file's end tells, from 1
  bool listsChain = false;           // a chain: this closure is its first, and gives `through`
  double known = 0;                  // metres: the height known for it
  std::int64_t knownFrom = 0;        // the run whose start point gives it; 0 for the control list
  std::string knownBy;               // where the known height comes from: "run 1", "control list line 4"
  double misclosure = 0;             // millimetres: observed - (known - fromKnown)
  double lengthKm = 0;               // the section's length
  std::int64_t stations = 0;         // the section's stations
  std::optional<double> tolerance;   // millimetres allowed, when a tolerance is asked for
  std::string unchecked;             // why the closure cannot be judged ("distance missing at line 7"); empty if it can
  Verdict verdict;                   // for a closure told after its run: the run's verdict

  // Judged, and within the tolerance (WithinAllowed).
  bool Within() const;
  // What the closure says of itself, which every form shows: not checked (it cannot be
  // judged, or its misclosure is no number), closed (no tolerance was given), within or
  // outside the tolerance. Its run's verdict may say more (`verdict`).
  Verdict::Kind Standing() const;
};

// "within the tolerance", "OUTSIDE THE TOLERANCE OR LIMITS", "NOT CHECKED: REASON", ...
std::string VerdictText(const Verdict& verdict);
// The first `limit` bytes of VerdictText(verdict) and the whole text's length, for a text
// shown cut short: a reason that names a long point is not made whole.
//
//   VerdictTextStart(v, 4) == {"FAIL", 30} for VerdictText(v) of 30 bytes
struct VerdictStart {
  std::string text;
  std::size_t size;
};
VerdictStart VerdictTextStart(const Verdict& verdict, std::size_t limit);
// "within", "closed", "outside", "notChecked", "open", "waiting"
const char* VerdictName(Verdict::Kind kind);
// How bad a verdict is, for the worst of several: passes (within, closed) lowest, then an
// accepted open line, waiting, not checked, failed.
int Severity(Verdict::Kind kind);
// The worse of two verdicts; the first of two as bad.
const Verdict& Worse(const Verdict& a, const Verdict& b);

// The checks of a run's leveling reduction.
struct RunChecks {
  // Sections and findings listed per run; beyond these they are counted only, so that
  // memory stays bounded whatever the run's length.
  static constexpr std::size_t kMaxListed = 100;

  std::int64_t stations = 0;
  double backsightDistance = 0;  // metres, sum over stations of each mean distance
  double foresightDistance = 0;
  double backsightSum = 0;  // metres, sum over stations of each mean reading
  double foresightSum = 0;
  // The full arithmetic check, which covers intermediate sights too: the sums of the level
  // book's columns over the stations that closed.
  double intermediateSum = 0;       // metres: every intermediate reading
  double riseSum = 0;               // metres: the rises from sight to sight within stations
  double fallSum = 0;               // metres: the falls, positive
  double collimationSum = 0;        // metres: each height of collimation times the sights reduced from it
  double reducedSum = 0;            // metres: the reduced levels of those sights
  std::string corrections;          // the reading corrections applied, in words; empty: none
  SharedName startPoint, endPoint;  // the first and last point of known relative height
  std::optional<double> startHeight, endHeight;
  std::string startFrom;           // where the start height comes from: "the run start record", "control list line 3"
  std::int64_t notUnderstood = 0;  // line of the first sight the rules do not cover; 0 none
  std::string problem;             // why the reduction ended there: "sequence not understood at line 7"
  std::int64_t unfinished = 0;     // line of a station's backsight that got no foresight before the end
  std::vector<Closure> sections;   // closures at known points passed before the run's end
  std::int64_t sectionsUnlisted = 0;
  std::optional<Closure> closure;  // when the end point's height is known at the run's end
  std::optional<Closure> open;     // the last section, when its end point is no check height (yet)
  // The first section, when the run starts on a height keyed in the field only and a
  // control list gives the check heights: judged as part of a chain after the last file.
  std::optional<Closure> head;
  std::vector<Finding> findings;
  std::int64_t findingsUnlisted = 0;
  std::int64_t failures = 0;  // findings that fail the check, listed or not
  Verdict verdict;

  double Length() const { return backsightDistance + foresightDistance; }
  // Metres: the backsight distances less the foresight ones, the run's imbalance.
  double Imbalance() const { return backsightDistance - foresightDistance; }
  // Metres: the backsights less the foresights, the height difference the stations observe.
  double Difference() const { return backsightSum - foresightSum; }
  // Metres: the rises less the falls within the stations.
  double RisesLessFalls() const { return riseSum - fallSum; }
  // Metres: the end height less the start height; none without both.
  std::optional<double> HeightGained() const {
    if (!startHeight || !endHeight) return std::nullopt;
    return *endHeight - *startHeight;
  }
  // The arithmetic check: the sum of backsight means minus foresight means equals the
  // end height minus the start height, up to rounding.
  bool ArithmeticHolds() const;
  // The full arithmetic check in the rise and fall form: the rises minus the falls equal
  // the backsights minus the foresights, and the end height minus the start height.
  bool RiseFallHolds() const;
  // The same in the height-of-collimation form: each height of collimation times the
  // sights reduced from it, minus the intermediate and foresight readings, equals the sum
  // of those sights' reduced levels. Holds trivially without heights.
  bool CollimationHolds() const;
  // Every section and closure judged: no distance missing or impossible left one unchecked.
  bool LengthKnown() const;
  // The reduction is whole: a station at least, every sight understood, no station left
  // open, no limit exceeded, every section's length known; only a missing check height
  // can keep such a run from a verdict.
  bool Whole() const;
  void Add(Finding finding);
  void AddSection(Closure section);
};

// The verdicts of runs, counted.
struct CheckTally {
  std::int64_t within = 0, closed = 0, failed = 0, notChecked = 0, open = 0, waiting = 0;
  std::int64_t findings = 0;  // that fail a check
  std::int64_t notes = 0;     // said, failing nothing
  void Count(Verdict::Kind kind);
  // The runs counted with `kind`.
  std::int64_t Of(Verdict::Kind kind) const;
  // Adds `other`'s counts to these.
  void Add(const CheckTally& other);
};

}  // namespace TopconView
