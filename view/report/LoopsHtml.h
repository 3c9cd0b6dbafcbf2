// The loop closures of the network in the report: a table of the loops and lines, each
// row with its anchor ("loop-1", "line-2") for the head's links, the sections in none and
// the runs the closures check.
#pragma once

#include <optional>
#include <string>

#include "view/adjustment/Loops.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// At most this many closures are listed; the first outside the tolerance always among them.
inline constexpr std::size_t kLoopRows = 500;

void AppendLoopsHtml(OutputBuffer& out, const LoopCheck& check, std::optional<Encoding> encoding);
// The anchor of a closure: "loop-1", "line-2".
std::string ClosureAnchor(const Loops& loops, std::size_t closure);

}  // namespace TopconView
