// What the checks of one invocation share across its files: the checks asked for, the
// known heights, the runs that end on a point not known yet, and the verdicts counted.
// The program makes one and hands it to each file's reduced journal.
#pragma once

#include "view/leveling/CheckSettings.h"
#include "view/leveling/Checks.h"
#include "view/leveling/KnownHeights.h"
#include "view/leveling/WaitingRuns.h"

namespace TopconView {

struct Survey {
  CheckSettings settings;
  KnownHeights known;
  WaitingRuns waiting;  // runs that end on a point of no known height yet
  CheckTally tally;     // the final verdicts of every file so far
};

}  // namespace TopconView
