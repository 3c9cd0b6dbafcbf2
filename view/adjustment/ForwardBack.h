// Sections leveled in both directions: the same two network points, one run each way. The
// two differences should sum to nothing; their sum is judged, as a closure is, against the
// tolerance on the pair's mean length (or mean number of stations).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "view/adjustment/Network.h"

namespace TopconView {

struct ForwardBack {
  std::size_t forward = 0, back = 0;  // indices of the sections, in the order they come
  double sumMm = 0;                   // forward difference + back difference, millimetres
  double meanKm = 0, meanStations = 0;
  std::optional<double> allowedMm;  // with a tolerance
  bool within = true;               // compared as printed, to 0.1 mm; true without a tolerance
};

// The pairs among `sections`: each section pairs with the first later one of another run
// that goes back between the same two points; a section is in one pair at most.
std::vector<ForwardBack> FindForwardBack(const std::vector<Section>& sections, const AdjustmentSettings& settings);

}  // namespace TopconView
