// The report's style sheet, for the screen and for print: A4 and Letter alike (the
// content fits the narrower width of the two), each run and the network on a page of
// their own, tables that wrap rather than being cut, pictures scaled to the width, and
// verdicts that read in black and white too (in words, with the box's border drawn
// solid, dashed or double).
#pragma once

#include <string_view>

namespace TopconView {

// The CSS, with neither '<' nor '&' in it, so that it stands in XHTML as it is.
std::string_view ReportStyle();

}  // namespace TopconView
