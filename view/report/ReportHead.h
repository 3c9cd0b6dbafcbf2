// The head of the report: the document's head with its style sheet, the overall verdict
// in words and colour, the facts of the check (the files, the control list, the settings
// asked for, the date and the program) and the table of runs with what it leaves out.
// Made last, when every verdict and the table are known, and written before the runs'
// parts, which wait in the spool.
#pragma once

#include <optional>
#include <string>

#include "view/report/ReportPage.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// Appends the page from its start to the table of runs.
void AppendHead(OutputBuffer& out, const ReportSettings& settings, std::optional<Encoding> encoding,
                const PageState& page);

// Appends the table of the facts of the check: each file with what was imported of it,
// the control list, and each setting of the check in words, with the option that asks
// for it.
void AppendFacts(OutputBuffer& out, const ReportSettings& settings, std::optional<Encoding> encoding,
                 const PageState& page);

}  // namespace TopconView
