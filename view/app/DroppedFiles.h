// What a file dropped on the program gets that a command line asks for: a report, written
// beside the first data file without asking, since nobody reads a window's listing to its
// end.
#pragma once

#include <string>

namespace TopconView {

// The report beside `file`: its name with "-check.html" in place of its extension.
//
//   ReportBeside("job/day1.txt") == "job/day1-check.html"
//   ReportBeside("job.d/day1") == "job.d/day1-check.html"
std::string ReportBeside(const std::string& file);

}  // namespace TopconView
