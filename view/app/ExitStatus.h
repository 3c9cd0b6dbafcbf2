// The exit statuses of topcon-view, declared once: the usage text and the manual's table
// are checked against this list.
#pragma once

#include <span>
#include <string_view>

#include "view/leveling/Overall.h"

namespace TopconView {

enum class ExitStatus : int {
  kImported = 0,
  kCannotOpen = 1,  // also: the plug-in imported nothing from it
  kWrongUsage = 2,
  kNoPlugin = 3,
  kIncomplete = 4,
  kCannotWrite = 5,
  kOutOfMemory = 6,
  kOutsideTolerance = 7,  // also: a station limit breached
  kNotChecked = 8,        // a check was asked for and a run could not be checked, or it checked nothing
  kBadControlList = 9,    // also: an earlier epoch (--compare)
  kInterrupted = 130,
};

struct ExitStatusInfo {
  ExitStatus status;
  std::string_view meaning;  // for the usage text: "a file cannot be opened, ..."
};

// Every status, in the order of their numbers.
std::span<const ExitStatusInfo> ExitStatuses();

constexpr int Code(ExitStatus status) { return static_cast<int>(status); }

// The status of a check whose every file was imported, from its overall verdict (the one
// the report shows): 7 when it failed; 8 when something could not be checked or nothing
// was, where a check was `asked` for (a tolerance or a station limit) or the adjustment
// adjusted or compared nothing; else 0.
ExitStatus StatusOf(const CheckFacts& facts, bool asked);

}  // namespace TopconView
