// The report's target against everything else the command reads or writes: a report
// written over its own data file, the control list, the plug-in library or the output form
// would destroy it. Compared by the file itself (after symbolic and hard links), before
// anything is opened.
#pragma once

#include <string>

#include "view/app/Options.h"
#include "view/base/Result.h"

namespace TopconView {

// Done when the report of `options` overwrites nothing; else an error that says what it
// would overwrite, with both names as shown ("--report day1.txt would overwrite the data
// file day1.txt").
// `library` is the plug-in library's path. A device (/dev/null) clashes with nothing.
Status ReportClash(const Options& options, const std::string& library);

}  // namespace TopconView
