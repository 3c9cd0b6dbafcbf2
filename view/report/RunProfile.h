// The profile of one run as its points stream: the reduced heights against the distance
// along the run, thinned to what a page shows (ProfileThinning), in memory bounded
// whatever the run's length.
//
// Each sight's place along the run is the reduction's (PointReduction::alongKm), by the distances
// the run's checks count (from 0 to 1 km; a missing, negative or longer one counts as
// none), never worked out again here: the profile ends where the checks end the run, and
// the sections of the checks end where their points are drawn. The line: the start point
// at distance 0, then each station's turning point (PointReduction::Role) where the station
// ends. The marks: each intermediate sight at its place (the instrument's distance plus its
// own). Only committed sights of a closed station with a reduced height count.
#pragma once

#include <cstdint>

#include "view/leveling/ReducedPoint.h"
#include "view/report/ProfileThinning.h"

namespace TopconView {

class RunProfile {
 public:
  // A new run begins.
  void Begin();
  void Add(const ReducedPoint& point);
  // The run ends.
  void Finish() {}

  // The start point and the stations' foresight points.
  const ProfileThinning& Line() const { return line_; }
  // The intermediate sights.
  const ProfileThinning& Marks() const { return marks_; }
  // The stations drawn.
  std::int64_t Stations() const { return stations_; }
  // The distance of the last station's end, metres.
  double Length() const { return length_; }

 private:
  ProfileThinning line_, marks_;
  double length_ = 0;
  std::int64_t stations_ = 0;
};

}  // namespace TopconView
