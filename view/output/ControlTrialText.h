// Each control height on trial (an adjustment held on two or more), in the output forms:
// the table under the network's points, and the members of JSON.
#pragma once

#include <cstddef>
#include <optional>

#include "view/adjustment/AdjustmentResult.h"
#include "view/output/JsonText.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// "control heights on trial, each held on the others: ..." a row per height tried, the
// largest test marked "*", the suspects; nothing when none is tried.
void AppendControlTrials(OutputBuffer& out, const Adjustment& adjustment, std::size_t width,
                         std::optional<Encoding> encoding);
// A point's trial: "trial": {"fromOthers", "differenceMm", "sd", "test", "largest", "suspect"}.
void TrialMembers(Members& members, const Adjustment& adjustment, std::size_t point);
// The statistics: "trials", "trialSuspects", "largestTrial".
void TrialStatisticsMembers(Members& members, const Adjustment& adjustment);

}  // namespace TopconView
