// The adjusted network in the output forms: the block that the listing and the summary end
// with, and its JSON (full precision) for the JSON document and JSON lines.
//
// Point names are the file's bytes, shown as the forms show them (read in the encoding
// given); heights are metres, residuals and standard deviations millimetres.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/adjustment/AdjustmentResult.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"
#include "view/text/TextOutput.h"

namespace TopconView {

// The network block: fixed points, points with their heights and standard deviations,
// those not determined, for a free adjustment the control heights against the network
// (FreeNetworkText.h), sections with their residuals (the largest standardised one marked
// "*"), and the global test.
// With `spill`, whose buffer `out` is, each line is passed on once made: a network of a
// million points is not held whole.
void AppendNetworkBlock(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding,
                        TextOutput* spill = nullptr);

// Where a section was levelled: "examples/network-day1.txt run 1, lines 3-9".
std::string WhereLevelled(const SectionOrigin& origin);
// The block's first line, without a line end: "Network adjustment: 3 points (1 fixed, 2
// adjusted), 4 sections, weights 1/length".
void AppendNetworkHeadline(OutputBuffer& out, const Adjustment& adjustment);
// A point fixed at two heights, without a line end: "CONFLICT: BM1 is fixed at 100.0000 m
// (control list line 3) and given 100.0100 m (a.txt run 2): the first is held".
void AppendConflict(OutputBuffer& out, const FixedConflict& conflict, std::optional<Encoding> encoding);
// The global test, without a line end: "global test: 2 degrees of freedom, s0 1.06 mm per
// sqrt km (a priori 1.00): v'Pv / s^2 = 2.25 <= 5.99 = chi-square(95 %, 2): passed".
void AppendGlobalTest(OutputBuffer& out, const Adjustment& adjustment);

// Leveling left out of the network, without a line end: "BM1 to NB7, a.txt run 2, lines
// 12-18: excluded on request".
void AppendLeftOut(OutputBuffer& out, const LeftOut& left, std::optional<Encoding> encoding);
// A section leveled forward and back, without a line end: "forward and back: BM1 to NB7,
// a.txt run 1, lines 3-9 and a.txt run 2, lines 12-18: sum +0.8 mm, mean 0.211 km,
// allowed 5.5 mm: within".
void AppendForwardBack(OutputBuffer& out, const Adjustment& adjustment, const ForwardBack& pair,
                       std::optional<Encoding> encoding);
// The suspect sections, largest |w| first, a line each after a headline; nothing when
// there are none.
void AppendSuspects(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding);
// The indices of the suspect sections, the largest |standardised residual| first.
std::vector<std::size_t> SuspectsLargestFirst(const Adjustment& adjustment);

// "fixed", "adjusted", "spur", "not determined".
std::string_view DeterminationName(Determination how);
// The unit of the standard deviation of unit weight: "mm per sqrt km" or "mm per sqrt station".
std::string_view SigmaUnit(Weighting weighting);

// The adjustment as one JSON object: its statistics, "points", "sections", "conflicts".
// Given the output whose buffer `out` is (`spill`), each item is passed on once made, and a
// long name a piece at a time.
void AppendJsonAdjustment(OutputBuffer& out, const Adjustment& adjustment, Encoding encoding,
                          TextOutput* spill = nullptr);
// The adjustment as JSON lines: one per network point, per section and per conflict, then
// one with the statistics; with `spill`, each line passed on once made.
void AppendJsonLinesAdjustment(OutputBuffer& out, const Adjustment& adjustment, Encoding encoding,
                               TextOutput* spill = nullptr);

}  // namespace TopconView
