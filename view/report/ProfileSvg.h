// A run's profile as an SVG picture, written inline in the report: the reduced heights
// against the distance along the run as one polyline, the stations as ticks on the
// distance axis, the intermediate sights as marks of their own, the known points (the
// start and each point a section closes on) as triangles with their names and known
// heights, and the sections of the run's checks as a strip under the axis, coloured by
// their verdict and named in words where there is room (so that a print in black and
// white tells them apart).
#pragma once

#include <optional>
#include <string>

#include "view/leveling/Checks.h"
#include "view/report/RunProfile.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// Appends the <svg> of `profile` with the sections and known points of `checks`; names
// are read in `encoding`; `label` (already HTML) names the picture for a screen reader.
// Appends nothing when the run has no reduced heights; answers whether it drew.
bool AppendProfileSvg(OutputBuffer& out, const RunProfile& profile, const RunChecks& checks,
                      std::optional<Encoding> encoding, std::string_view label);

}  // namespace TopconView
