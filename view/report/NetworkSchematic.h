// The report head's view of the adjusted network: the suspects it names (sections, and
// control heights on trial or in the free network, the largest first) and, for a small
// network, a schematic: its points on a circle in the order of the network, its sections
// as lines coloured by the standardised residual (|w| below 2, below the critical value,
// beyond it; grey where there is none), so that a suspect stands out without coordinates.
#pragma once

#include <optional>

#include "view/adjustment/AdjustmentResult.h"
#include "view/report/ReportPage.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// Keeps in `page` what the head names and draws of `adjustment`.
void NameSuspects(const Adjustment& adjustment, std::optional<Encoding> encoding, PageState& page);
// The head's lines naming the suspects, each linked to its table, and the schematic.
void AppendSuspectsAndSchematic(OutputBuffer& out, const PageState& page, double critical);

}  // namespace TopconView
