// A file's end in the report: its counts and verdicts, and the closures told there as the
// listing shows them, under the listing's headings, each linked to its run's part where
// the page shows one. A closure told after its run settles the run's row in the table of
// runs; the run's own part, already spooled, is never rewritten.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "view/leveling/LevelingSink.h"
#include "view/report/ReportPage.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// The file, from 0, of the run that `closure` (told at the end of the file being
// imported) closes: the file it names, the latest begun of that name, else the file
// being imported.
std::size_t FileOfClosure(const PageState& page, const Closure& closure);

// Appends the end of the file being imported (a <section> whose id is "end-" and the
// file's number, from 1).
void AppendFileEnd(OutputBuffer& out, const ReducedFile& file, const PageState& page, std::optional<Encoding> encoding);

}  // namespace TopconView
