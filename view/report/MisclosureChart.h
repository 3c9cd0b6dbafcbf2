// A run's misclosures drawn against what the tolerance allows, a row per judged section:
// a profile drawn in metres cannot show millimetres, this can.
//
//   1 BM1 -> BM4   |      [===]|         |   -0.7 of 4.4 mm
//   2 BM4 -> BM1   |           |[======] |   +3.1 of 4.1 mm
//
// Each row's bar runs from the middle to the misclosure, coloured by the section's own
// verdict; the dashed lines are the allowed value on either side. Without a tolerance the
// bars are scaled to the largest misclosure.
#pragma once

#include <optional>
#include <string>

#include "view/leveling/Checks.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// Appends the <svg> of the judged sections of `checks` (its sections, then its closure);
// names are read in `encoding`. Appends nothing when no section was judged; answers
// whether it drew.
bool AppendMisclosureChart(OutputBuffer& out, const RunChecks& checks, std::optional<Encoding> encoding);

}  // namespace TopconView
