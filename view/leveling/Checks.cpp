#include "view/leveling/Checks.h"

namespace TopconView {

bool RunChecks::ArithmeticHolds() const {
  if (!startHeight || !endHeight) return true;  // nothing to check against
  // Each station rounds once or twice; a thousandth of a millimetre is far beyond that.
  constexpr double kRounding = 1e-6;
  return std::abs((backsightSum - foresightSum) - (*endHeight - *startHeight)) <= kRounding;
}

}  // namespace TopconView
