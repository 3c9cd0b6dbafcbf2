// Settlement between epochs in the report (with --compare): the block's headline, the
// epochs, a table of the movements with those that are MOVED first (their verdicts
// coloured), the points held fixed, the alarm, and a chart of settlement against time
// for the points of the series: one line per point with its error bars, the alarm level
// drawn either way. Drawn for print too: each line has its own dash and its name at its
// end, so that a black-and-white page tells them apart. Bounded: at most kSettlementRows
// movements and kSettlementLines lines, the moved points first; the rest are counted.
#pragma once

#include <cstddef>
#include <optional>

#include "view/settlement/Settlement.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

inline constexpr std::size_t kSettlementRows = 500;
inline constexpr std::size_t kSettlementLines = 12;

// Appends the settlement's part of the report: a <section id="settlement">.
void AppendSettlementHtml(OutputBuffer& out, const Settlement& settlement, std::optional<Encoding> encoding);

}  // namespace TopconView
