// The adjusted network in the output forms: the block that the listing and the summary end
// with, and its JSON (full precision) for the JSON document and JSON lines.
//
// Point names are the file's bytes, shown as the forms show them (read in the encoding
// given); heights are metres, residuals and standard deviations millimetres.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/adjustment/Adjustment.h"
#include "view/text/CodePages.h"

namespace TopconView {

// The network block: fixed points, points with their heights and standard deviations,
// those not determined, sections with their residuals (the largest standardised one
// marked "*"), and the global test.
void AppendNetworkBlock(std::string& out, const Adjustment& adjustment, std::optional<Encoding> encoding);

// "fixed", "adjusted", "not determined".
std::string_view DeterminationName(Determination how);
// The unit of the standard deviation of unit weight: "mm per sqrt km" or "mm per sqrt station".
std::string_view SigmaUnit(Weighting weighting);

// The adjustment as one JSON object: its statistics, "points", "sections", "conflicts".
void AppendJsonAdjustment(std::string& out, const Adjustment& adjustment, Encoding encoding);
// The adjustment as JSON lines: one per network point, per section and per conflict, then
// one with the statistics.
void AppendJsonLinesAdjustment(std::string& out, const Adjustment& adjustment, Encoding encoding);

}  // namespace TopconView
