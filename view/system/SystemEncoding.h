// The code page the system itself uses for texts, where it is one the stand-in host reads:
// a Windows set up for Cyrillic writes windows-1251, so a file of its level's names is
// shown in it without --encoding.
#pragma once

#include <optional>

#include "view/text/CodePages.h"

namespace TopconView {

// On Windows, the ANSI code page when it is windows-1251 (1251) or Latin-1 (28591); none
// for any other, and none elsewhere (Linux texts are UTF-8, which no data file is).
std::optional<Encoding> SystemEncoding();

}  // namespace TopconView
