// A station of the level book as JSON members, which the JSON document and JSON lines
// share: number, line, backsight, foresight, their mean readings, counts and distances,
// intermediates, collimationHeight, difference, imbalance, accumulatedImbalance, and for a
// station read twice its two differences and how far they part.
#pragma once

#include "view/leveling/Station.h"
#include "view/output/JsonText.h"

namespace TopconView {

void AppendJsonStation(Members& members, const Station& station, Encoding encoding);

}  // namespace TopconView
