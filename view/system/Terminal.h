// The terminal, as the stand-in host asks about it.
#pragma once

#include <cstdio>

namespace TopconView {

// Whether `file` is a terminal (a console on Windows): where a progress bar makes sense,
// and where the output would mix with it.
bool IsTerminal(std::FILE* file);

}  // namespace TopconView
