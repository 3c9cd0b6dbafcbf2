// A temporary file that nothing leaves behind, for the copy of a pipe (Input) and the
// spool of the report.
#pragma once

#include <string>

#include "view/base/Result.h"

namespace TopconView {

// A temporary file open to write and read. On Linux it has no name when the system can
// open it again by its descriptor's path (/proc/self/fd/N): made without a name
// (O_TMPFILE, in TMPDIR or /tmp), or removed as soon as it is open, so that nothing is
// left however the program ends; else `name` is its name, for its owner to remove. On
// Windows it is a named file (in the user's temporary folder) that the system deletes
// when its descriptor closes, even when the program ends abruptly; `name` is then empty.
struct TemporaryFile {
  int descriptor = -1;
  std::string name;  // to remove when done with it; empty when there is nothing to remove
};

// A new temporary file, or why there is none ("cannot make a temporary file: REASON").
Result<TemporaryFile> MakeTemporaryFile();

}  // namespace TopconView
