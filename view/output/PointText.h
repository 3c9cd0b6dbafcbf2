// The texts of a point that every output form shows alike.
#pragma once

#include <cstdint>
#include <string>

#include "view/journal/Records.h"
#include "view/leveling/ReducedPoint.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// "backsight", "foresight", "intermediate" for the kinds 1 to 3; "start" for 0.
const char* KindName(std::int32_t kind);

// Appends how the point was committed: "yes", "at N" for a flagged mark committed at the
// index N the host gave, "no" when its record ended before its commit.
void AppendCommit(OutputBuffer& out, const Point& point);

// Appends the plug-in's warning on the point, as the listing shows it below the sight:
// "warning, line 6: two foresights in a row (explained by the station's double-reading
// order)", without a line end. Nothing when the point has no warning.
void AppendWarning(OutputBuffer& out, const ReducedPoint& point);

}  // namespace TopconView
