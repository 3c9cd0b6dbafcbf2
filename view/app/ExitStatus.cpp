/*
 * Holds the table of exit statuses with their meanings and maps a check's overall verdict to one
 * of them.
 */
#include "view/app/ExitStatus.h"

namespace TopconView {
namespace {

constexpr ExitStatusInfo kStatuses[] = {
    {ExitStatus::kImported, "imported"},
    {ExitStatus::kCannotOpen, "a file cannot be opened, or the plug-in imported nothing from it"},
    {ExitStatus::kWrongUsage, "wrong usage"},
    {ExitStatus::kNoPlugin, "the plug-in library cannot be loaded"},
    {ExitStatus::kIncomplete, "an import began but did not end"},
    {ExitStatus::kCannotWrite, "the output cannot be written, or its reader went away"},
    {ExitStatus::kOutOfMemory, "this program ran out of memory"},
    {ExitStatus::kOutsideTolerance,
     "a misclosure is outside the tolerance, a station limit is exceeded, the adjustment's global test fails, "
     "two determinations of a point in the point list part by more than --max-point-difference, or a point moved "
     "significantly beyond the alarm (--alarm)"},
    {ExitStatus::kNotChecked, "a check was asked for and a run could not be checked, or it checked nothing"},
    {ExitStatus::kBadControlList, "the control list or an earlier epoch (--compare) cannot be read or has a bad line"},
    {ExitStatus::kInterrupted, "interrupted with Ctrl-C"},
};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const ExitStatusInfo> ExitStatuses() { return kStatuses; }

ExitStatus StatusOf(const CheckFacts& facts, bool asked) {
  switch (OverallOf(facts)) {
    case Overall::kFailed:
      return ExitStatus::kOutsideTolerance;
    case Overall::kNotChecked:
      // An unchecked run changes the status only if a check was asked for, or if the adjustment
      // adjusted or compared nothing: with all three false the answer is 0, with any one true it
      // is 8.
      return asked || facts.adjustedNothing || facts.comparedNothing ? ExitStatus::kNotChecked : ExitStatus::kImported;
    case Overall::kNothingChecked:
      return asked ? ExitStatus::kNotChecked : ExitStatus::kImported;
    case Overall::kPassed:
    case Overall::kClosed:
    case Overall::kOpen:
      return ExitStatus::kImported;
  }
  // Reached only by a verdict that no case above names.
  return ExitStatus::kImported;
}

}  // namespace TopconView
