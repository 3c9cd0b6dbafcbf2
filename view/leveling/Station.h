// One station of a run as a level book keeps it: its backsight and foresight (the means of
// repeated readings), its intermediate sights counted, the height of collimation, the
// difference, the imbalance of its distances and the imbalance accumulated over the run,
// its place along the run and its turning point's height. Told once the station closes,
// after its points.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "view/leveling/SharedName.h"

namespace TopconView {

struct Station {
  std::int64_t number = 0;                        // 1-based within the run
  std::int64_t line = 0;                          // of its last reading
  std::int64_t firstLine = 0, foresightLine = 0;  // of its first reading and of its last foresight reading
  SharedName backsight, foresight;
  double backsightReading = 0;  // metres: the mean of the backsight's readings, as the reduction uses them
  double foresightReading = 0;
  std::int64_t backsightCount = 0, foresightCount = 0, intermediates = 0;
  double backsightDistance = 0;  // metres: the mean of the backsight's distances
  double foresightDistance = 0;
  std::optional<double> collimation;      // metres: the height of collimation; unknown without a start height
  std::optional<double> foresightHeight;  // metres: the reduced height of its foresight point, the turning point
  double difference = 0;                  // metres: backsight - foresight, the rise (negative: a fall) of the station
  double imbalance = 0;                   // metres: backsight - foresight distance
  double accumulated = 0;                 // metres: the imbalance summed over the run up to this station
  // Kilometres along the run at its foresight: the lengths (backsight and foresight
  // distance, as the checks count them) of the run's stations up to this one, added
  // station by station. Where a network section that ends on its foresight point ends.
  double chainageKm = 0;
  // A station read twice (B F F B or B B F F): its first and second height differences.
  std::optional<double> firstDifference, secondDifference;

  // Millimetres between the two height differences of a station read twice; none else.
  std::optional<double> DifferencesApartMm() const {
    if (!firstDifference || !secondDifference) return std::nullopt;
    return std::abs(*firstDifference - *secondDifference) * 1000;
  }
};

}  // namespace TopconView
