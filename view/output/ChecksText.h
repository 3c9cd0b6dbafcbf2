// What the listing and the summary say alike of a run and of a file, in words: a run's
// checks, closures, the file's counts. Distances to the centimetre, heights and reading
// sums to a tenth of a millimetre, misclosures in millimetres: distances to the centimetre, heights and reading sums to
// a tenth of a millimetre, misclosures in millimetres.
//
//   checks: 2 stations, length 111.50 m (backsights 55.52 m, foresights 55.98 m, difference -0.46 m)
//   backsights 2.8111 m - foresights 2.3110 m = 0.5001 m = BM13 105.7341 m - BM12 105.2340 m: arithmetic check holds
//   closes on BM12, given by run 1 as 105.2340 m: misclosure +0.8 mm, allowed 2.2 mm: within
#pragma once

#include <optional>
#include <string>

#include "view/leveling/Checks.h"
#include "view/leveling/LevelingSink.h"
#include "view/text/CodePages.h"

namespace TopconView {

// Appends the run's check lines, each indented by three blanks and ending in "\n". Texts
// from the file are shown with ForDisplay in `encoding`.
void AppendChecks(std::string& out, const RunChecks& checks, std::optional<Encoding> encoding);

// Appends "closes on POINT, given by run N as H m: misclosure M mm[, allowed A mm: within]",
// without a line end.
void AppendClosure(std::string& out, const Closure& closure, std::optional<Encoding> encoding);

// Appends the file's counts: "3 runs, 12 sights (11 committed), 1 warning, 2 signal lines".
void AppendCounts(std::string& out, const FileTotals& totals);

// Appends one line for each closure known only at the file's end, each beginning with
// `lead` ("Run" or "   run"): "Run 2 \"Line B\" closes on BM3, ...", and the line that
// says the import was interrupted, if it was.
void AppendFileEnd(std::string& out, const ReducedFile& file, std::string_view lead, std::optional<Encoding> encoding);

}  // namespace TopconView
