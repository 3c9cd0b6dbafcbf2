// The import of every file named on the command line, as the leveling application does
// it: the plug-in library loaded once, one plug-in object, each file imported in turn into
// the journal, reduced and written in the form asked for as the import goes.
#pragma once

#include <csignal>
#include <cstdio>

#include "view/app/ExitStatus.h"
#include "view/app/Options.h"
#include "view/text/TextSink.h"

namespace TopconView {

// Imports every file of `options`, writing to `out` and saying what went wrong on
// `errors` (standard output and standard error, as bytes or to a console); answers the
// exit status. Ctrl-C (SIGINT) sets `interrupted`, which ends the
// current import through the plug-in.
ExitStatus RunImports(const Options& options, TextSink& out, TextSink& errors, volatile std::sig_atomic_t& interrupted);

}  // namespace TopconView
