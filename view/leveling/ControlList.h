// The office's list of benchmark heights: one point and its height per line, in the forms
// an office keeps them.
//
//   # benchmarks, Riverside estate
//   point;height
//   BM1;100.0000
//   BM7 <TAB> 98.4312
//
// Fields are separated by a semicolon, a tab, a comma, or blanks, whichever the line
// holds first in that order; the name is the first field, the height in metres (with a
// decimal point) the second, further fields are remarks. A line beginning with '#' is a
// comment; an empty line is skipped; a first line whose height is no number is a header.
// Names are UTF-8 (turned into the data files' code page, so that they match the files'
// names) or, when they are not UTF-8, that code page's bytes already.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/leveling/KnownHeights.h"
#include "view/text/CodePages.h"

namespace TopconView {

// Adds every point of the list `text` to `known`. Answers the first bad line, said in
// words with its line number ("line 4: height \"12,5\" is not a number"); nothing is
// added to `known` then.
std::optional<std::string> ReadControlList(std::string_view text, Encoding encoding, KnownHeights& known);

}  // namespace TopconView
