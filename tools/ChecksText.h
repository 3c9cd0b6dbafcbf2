// The checks of a run's leveling reduction in words, as the listing and the summary show
// them: distances to the centimetre, heights and reading sums to a tenth of a millimetre,
// misclosures in millimetres.
//
//   checks: 2 stations, length 111.50 m (backsights 55.52 m, foresights 55.98 m, difference -0.46 m)
//   backsights 2.8111 m - foresights 2.3110 m = 0.5001 m = BM13 105.7341 m - BM12 105.2340 m: arithmetic check holds
//   closes on BM12, given by run 1 as 105.2340 m: misclosure +0.8 mm, allowed 2.2 mm: within
#pragma once

#include <optional>
#include <string>

#include "tools/Encoding.h"
#include "tools/Journal.h"

namespace TopconView {

// Appends the run's check lines, each indented by three blanks and ending in "\n". Texts
// from the file are shown with ForDisplay in `encoding`.
void AppendChecks(std::string& out, const RunChecks& checks, std::optional<Encoding> encoding);

// Appends "closes on POINT, given by run N as H m: misclosure M mm[, allowed A mm: within]",
// without a line end.
void AppendClosure(std::string& out, const Closure& closure, std::optional<Encoding> encoding);

}  // namespace TopconView
