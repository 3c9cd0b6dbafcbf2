// The points of an adjusted network that nothing checks: every section at them has no
// redundancy (a line that leaves the network and comes back to no known point, and every
// point of a network without redundancy). Their heights are the sums of the observed
// differences from where the spur leaves the checked network; their standard deviation is
// that of the point it leaves from, as adjusted, and the a-priori sigma propagated along
// the spur's sections, since no residual says how well the spur itself was levelled.
#pragma once

#include "view/adjustment/AdjustmentResult.h"

namespace TopconView {

// Marks the adjusted points that no section with redundancy reaches as Determination::kSpur
// and gives them their standard deviations; `aPriori` in millimetres per square root of
// the unit of weight.
void MarkSpurs(Adjustment& adjustment, double aPriori);

}  // namespace TopconView
