// A file named on the command line to be written (the report): opened by its name as the
// user gave it, UTF-8 on Windows too.
#pragma once

#include <cstdio>
#include <string>

#include "view/system/Result.h"

namespace TopconView {

// `name` opened to write, from its start, in binary; or why it cannot be, as the C library
// words it ("Permission denied"). The caller closes it.
Result<std::FILE*> OpenOutputFile(const std::string& name);

}  // namespace TopconView
