// What the leveling reduction finds of a run: its checks and how it closes.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace TopconView {

// How a run closes on a point of known height.
struct Closure {
  std::int64_t run = 0;  // the run that closes
  std::string runName;
  std::string point;                // the point it ends on
  double computed = 0;              // metres: the run's height of that point
  double known = 0;                 // metres: the height the file gives it
  std::int64_t knownFrom = 0;       // the run whose start point gives it
  double misclosure = 0;            // millimetres: computed - known
  double lengthKm = 0;              // the run's length
  std::optional<double> tolerance;  // millimetres allowed, when a tolerance is asked for
  bool Within() const { return !tolerance || std::abs(misclosure) <= *tolerance; }
};

// The checks of a run's leveling reduction.
struct RunChecks {
  std::int64_t stations = 0;
  double backsightDistance = 0;  // metres, sum over stations of each mean distance
  double foresightDistance = 0;
  double backsightSum = 0;  // metres, sum over stations of each mean reading
  double foresightSum = 0;
  std::string startPoint, endPoint;  // the first and last point of known relative height
  std::optional<double> startHeight, endHeight;
  std::int64_t notUnderstood = 0;  // line of the first sight the rules do not cover; 0 none
  std::string problem;             // why the reduction ended there: "sequence not understood at line 7"
  std::optional<Closure> closure;  // when the end point's height is known at the run's end

  double Length() const { return backsightDistance + foresightDistance; }
  // The arithmetic check: the sum of backsight means minus foresight means equals the
  // end height minus the start height, up to rounding.
  bool ArithmeticHolds() const;
};

}  // namespace TopconView
