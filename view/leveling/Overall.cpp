/*
 * Boils the facts of a whole check down to one verdict and words it. OverallOf returns at its
 * first match, so the order of its tests is the ranking; WordsOf maps the result to a style class
 * and a heading.
 */
#include "view/leveling/Overall.h"

#include <string>

namespace TopconView {

Overall OverallOf(const CheckFacts& facts) {
  const CheckTally& t = facts.tally;
  if (t.failed > 0 || facts.adjustmentFailed || facts.loopsFailed) return Overall::kFailed;
  if (t.notChecked > 0 || facts.waiting > 0 || facts.notImported > 0 || facts.incomplete > 0 || facts.adjustedNothing ||
      facts.comparedNothing) {
    return Overall::kNotChecked;
  }
  if (t.within + t.closed + t.open == 0) return Overall::kNothingChecked;
  // One run within and three closed give kPassed, as this test comes first.
  if (t.within > 0) return Overall::kPassed;
  if (t.closed > 0) return Overall::kClosed;
  return Overall::kOpen;
}

OverallWords WordsOf(Overall overall) {
  switch (overall) {
    case Overall::kFailed: {
      // Static, since the returned view points into the string and must outlive the call.
      static const std::string word = "\xE2\x9C\x98 " + std::string(WordsOf(Verdict::kOutside).text);  // ✘
      return {"failed", word};
    }
    case Overall::kNotChecked: {
      static const std::string word = "? " + std::string(WordsOf(Verdict::kNotChecked).text);
      return {"notChecked", word};
    }
    case Overall::kNothingChecked:
      return {"empty", "NOTHING CHECKED"};
    case Overall::kPassed:
      return {"within", "\xE2\x9C\x94 PASSED"};  // ✔
    case Overall::kClosed:
      return {"closed", "\xE2\x9C\x94 CLOSED, NO TOLERANCE GIVEN"};
    case Overall::kOpen:
      return {"open", "\xE2\x9C\x94 PASSED"};
  }
  return {};
}

}  // namespace TopconView
