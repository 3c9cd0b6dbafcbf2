// The adjustment of a network that a test expects to be solved: a failure (refused,
// interrupted, singular) ends the test with its kind instead of giving an empty one.
#pragma once

#include <stdexcept>
#include <utility>
#include <variant>

#include "view/adjustment/Adjustment.h"

namespace TopconView {

inline Adjustment Solved(Result<Adjustment, AdjustmentFailure> answer) {
  if (!answer) {
    const AdjustmentFailure& failure = answer.Failure();
    throw std::logic_error(std::holds_alternative<AdjustmentRefused>(failure) ? "the adjustment was refused"
                           : std::holds_alternative<AdjustmentInterrupted>(failure)
                               ? "the adjustment was interrupted"
                               : "the normal equations are singular");
  }
  return std::move(*answer);
}

inline Adjustment Adjusted(const Network& network, const AdjustmentSettings& settings = {}) {
  return Solved(Adjust(network, settings));
}

}  // namespace TopconView
