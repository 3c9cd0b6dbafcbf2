// The free adjustment (--free) in the output forms: how the network is held, each control
// height against the free network with its difference, standard deviation and test, the
// control heights beyond the critical value, and their JSON.
//
// A control height's test is its difference over its standard deviation, both in
// millimetres: "+2.00 mm, s.d. 0.75 mm: +2.68".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "view/adjustment/AdjustmentResult.h"
#include "view/output/JsonText.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// The datum for the network block's first line, after the weights: ", free: 3 control
// heights compared, held by their mean", or ", free: nothing to compare"; nothing when the
// adjustment is not free.
void AppendFreeDatum(OutputBuffer& out, const Adjustment& adjustment);

// The indices of the control points beyond the critical value, the largest |test| first.
std::vector<std::size_t> ControlSuspectsLargestFirst(const Adjustment& adjustment);

// The network block's lines of a free adjustment, each beginning with two blanks: the control
// heights against the free network (point names in `width`, the largest test marked "*"),
// those held as the only one of their part, or that nothing could be compared; the
// suspects, the largest first. Nothing when the adjustment is not free.
void AppendControlDifferences(OutputBuffer& out, const Adjustment& adjustment, std::size_t width,
                              std::optional<Encoding> encoding);
// The control points held as the only one of their part of the network, without a line end:
// "held, the only control height of its part of the network: D, F"; nothing when there are none.
void AppendHeldAlone(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding);
// The suspect control heights, largest |test| first, a line each after a headline; nothing
// when there are none.
void AppendControlSuspects(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding);
// The line said when a free adjustment compared nothing, without a line end.
inline constexpr const char* kNothingCompared =
    "free adjustment: no part of the network has two control heights to compare; it is held as without --free";

// JSON: a compared control point's members after its own (listed, differenceMm,
// differenceSd, test, largest, suspect); nothing for another point.
void ControlMembers(Members& members, const Adjustment& adjustment, std::size_t point);
// JSON: the free adjustment's statistics (free, compared, largestControl,
// controlSuspects, controlSuspectsLargestFirst); nothing when it is not free.
void FreeStatisticsMembers(Members& members, const Adjustment& adjustment);

}  // namespace TopconView
