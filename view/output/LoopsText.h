// The loop closures of the network in the output forms: the block that the listing and the
// summary show after the last file, and its JSON (full precision) for the JSON document
// and JSON lines.
#pragma once

#include <optional>
#include <string_view>

#include "view/adjustment/Loops.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"
#include "view/text/TextOutput.h"

namespace TopconView {

// "Loop closures of the network: ...", each loop and line with its sections, the sections
// in none, and the runs the closures check.
// With `spill`, whose buffer `out` is, each line is passed on once made: a network of a
// million points is not held whole.
void AppendLoopsBlock(OutputBuffer& out, const LoopCheck& check, std::optional<Encoding> encoding,
                      TextOutput* spill = nullptr);
// A closure's figures, without a line end: "loop 1: BM1 -> NB7 -> BM1, 2 sections, 0.421
// km, 6 stations: misclosure +0.8 mm, allowed 7.8 mm: within".
void AppendClosureLine(OutputBuffer& out, const LoopCheck& check, std::size_t closure,
                       std::optional<Encoding> encoding);
// "loop 1" or "line 2": a closure's name, numbered among its kind.
std::string ClosureName(const Loops& loops, std::size_t closure);
// "within", "OUTSIDE THE TOLERANCE", "no tolerance given".
std::string_view LoopVerdictText(LoopVerdict verdict);
// The verdict a run with no closure of its own takes from the closure that checks it, in
// the verdicts' words: "within the tolerance", "FAILED", "closed (no tolerance given)".
std::string_view RunByLoopsText(LoopVerdict verdict);
// "within", "outside", "noTolerance", for JSON.
std::string_view LoopVerdictName(LoopVerdict verdict);

// The loops as one JSON object: their counts, "closures" (each with its "sections"),
// "unchecked" and "runs". Given the output whose buffer `out` is (`spill`), each item is
// passed on once made, and a long name a piece at a time.
void AppendJsonLoops(OutputBuffer& out, const LoopCheck& check, Encoding encoding, TextOutput* spill = nullptr);
// The loops as JSON lines: one per closure, per unchecked section and per run checked,
// then one with the counts; with `spill`, each line passed on once made.
void AppendJsonLinesLoops(OutputBuffer& out, const LoopCheck& check, Encoding encoding, TextOutput* spill = nullptr);

}  // namespace TopconView
