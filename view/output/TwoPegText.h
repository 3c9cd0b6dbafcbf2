// The two-peg test in the output forms: the block the listing and the summary show after
// the last file, and its JSON (full precision).
#pragma once

#include <optional>

#include "view/leveling/TwoPeg.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// "Two-peg test of FILE: ...", a line per station, then c or why there is none.
void AppendTwoPegBlock(OutputBuffer& out, const TwoPegTest& test, std::optional<Encoding> encoding);
// The test as one JSON object: "file", "run", "pegA", "pegB", "stations", "arcsec",
// "curvedArcsec", "refraction", "problem".
void AppendJsonTwoPeg(OutputBuffer& out, const TwoPegTest& test, Encoding encoding);

}  // namespace TopconView
