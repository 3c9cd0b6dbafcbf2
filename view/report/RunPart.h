// A run's part of the report: where the run stands in its file, its heading with its
// verdict, its profile with a caption that says what is drawn and what was thinned, the
// chart of its sections' misclosures, its checks in the listing's words and its table of
// points. Made when the run ends, from the run and what was kept of it as it streamed, and
// spooled at once: a run's part is never rewritten.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "view/leveling/LevelingSink.h"
#include "view/report/PointTable.h"
#include "view/report/RunProfile.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// What was kept of a run as it streamed, and where it stands.
struct RunKept {
  std::size_t file = 0;         // its file, from 0
  const std::string& fileHtml;  // its file's name as HTML
  const RunProfile& profile;    // finished
  const PointTable& points;     // its first and last points
};

// Appends the part of `run` (a <section> whose id is the run's anchor).
void AppendRunPart(OutputBuffer& out, const ReducedRun& run, const RunKept& kept, std::optional<Encoding> encoding);

}  // namespace TopconView
