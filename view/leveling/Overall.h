// The verdict of a whole check: every file, every run and closure, and the network. The
// program's exit status and the heading of the report both come from it, so that they
// cannot disagree.
#pragma once

#include <cstdint>
#include <string_view>

#include "view/leveling/Checks.h"

namespace TopconView {

// What the check of every file came to, as the import and the adjustment tell it.
struct CheckFacts {
  CheckTally tally;              // the final verdicts of every file's runs and closures
  std::int64_t waiting = 0;      // runs still waiting for a known height after the last file
  std::int64_t notImported = 0;  // files not opened, or of which the plug-in imported nothing
  std::int64_t incomplete = 0;   // imports that ended early or were interrupted
  // With --adjust: the network's test failed; no section reached a point of known height;
  // a free adjustment compared no control height.
  bool adjustmentFailed = false, adjustedNothing = false, comparedNothing = false;
  // A loop or line closure of the network outside the tolerance.
  bool loopsFailed = false;
};

enum class Overall {
  kFailed,          // a run, a closure or the network failed its check
  kNotChecked,      // something asked to be checked could not be
  kNothingChecked,  // no run was read
  kPassed,          // every run within the tolerance (or an open line accepted)
  kClosed,          // every run closes, no tolerance given
  kOpen,            // every run accepted as an open line
};

// The worst that `facts` hold, in the order of the enumerators:
//
//   a tally with one failed run                   -> kFailed
//   every run within, one file not imported       -> kNotChecked
//   two runs closed, no tolerance                 -> kClosed
Overall OverallOf(const CheckFacts& facts);

// The words of an overall verdict: its name (the report's style class) and its heading.
struct OverallWords {
  std::string_view name;  // "failed"
  std::string_view word;  // "✘ FAILED"
};
OverallWords WordsOf(Overall overall);

}  // namespace TopconView
