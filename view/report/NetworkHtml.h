// The adjusted network in the report (with --adjust): the block's headline, points fixed
// at two heights, the points with their heights, standard deviations and how they were
// determined, for a free adjustment the control heights against the network (the largest
// test and the suspects marked), the sections with their residuals, redundancy numbers and standardised
// residuals (the largest marked), and the global test, in the listing's words
// (NetworkText). Bounded: at most kRows points and kRows sections are listed, the section
// of the largest standardised residual always among them; the rest are counted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "view/adjustment/AdjustmentResult.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

inline constexpr std::size_t kNetworkRows = 500;

// Appends the network's part of the report: a <section id="network">.
void AppendNetworkHtml(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding);

}  // namespace TopconView
