// The judgement of a section's closure: its misclosure against the height known for its
// end point, and the tolerance the section's length or stations allow.
#pragma once

#include <string>

#include "view/leveling/CheckSettings.h"
#include "view/leveling/Checks.h"
#include "view/leveling/KnownHeights.h"

namespace TopconView {

// Completes `closure` (its computed height, length and stations set) on `known`, said to
// come from `source`. A misclosure that is no number, or a tolerance per kilometre over a
// section whose length is not sound, leaves the closure unchecked with its reason.
void Judge(Closure& closure, const KnownHeight& known, std::string source, const CheckSettings& settings);

}  // namespace TopconView
