// The control list named on the command line (--control), read into the known heights as
// its bytes come, so that its memory is one line however big the file.
#pragma once

#include <csignal>
#include <string>

#include "view/base/Result.h"
#include "view/leveling/KnownHeights.h"
#include "view/text/CodePages.h"

namespace TopconView {

// Reads the control list `name` (a regular file or a FIFO; "-" for standard input) into
// `known`. Answers what went wrong, said in words after the list's name as shown, as
// compilers and GNU tools say it: "NAME: cannot read the control list: REASON" ("Is a
// directory", "not a regular file"), or "NAME:4: ..." for a bad line; nothing is added to
// `known` then. Reading stops, with the reason "interrupted", once `stop` is set.
Status ReadControlFile(const std::string& name, Encoding encoding, KnownHeights& known,
                       const volatile std::sig_atomic_t* stop);

}  // namespace TopconView
