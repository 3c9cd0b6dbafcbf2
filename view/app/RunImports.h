// The import of every file named on the command line, as the leveling application does
// it: the plug-in library loaded once, one plug-in object, each file imported in turn into
// the journal, reduced and written in the form asked for as the import goes.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>

#include "view/app/ExitStatus.h"
#include "view/app/Options.h"
#include "view/text/TextSink.h"

namespace TopconView {

// Imports every file of `options`, writing to `out` and saying what went wrong on
// `errors` (standard output and standard error, as bytes or to a console); answers the
// exit status. Ctrl-C (SIGINT) sets `interrupted`, which ends the
// current import through the plug-in. With `closing`, also the one line that sums the
// check up for a window of its own: the overall verdict, the first run that failed (or was
// not checked) and why, and where the report is:
//
//   FAILED: run 2 "Line 2 to BM4" of day.txt misses BM4 by +9.2 mm, 7.3 mm allowed
//   Report: day-check.html
ExitStatus RunImports(const Options& options, TextSink& out, TextSink& errors, volatile std::sig_atomic_t& interrupted,
                      std::string* closing = nullptr);

}  // namespace TopconView
