// The profile of one run as its points stream: the reduced heights against the distance
// along the run, thinned to what a page shows (ProfileThinning), in memory bounded
// whatever the run's length.
//
// The line: the start point at distance 0, then each station's foresight point where the
// station ends, the run's distance so far being the sum of each station's mean backsight
// and mean foresight distance, as the run's checks measure its length (so that the
// sections of the checks end where their points are drawn). The marks: each intermediate
// sight at the instrument's distance (the station's start plus its mean backsight
// distance) plus its own. Only committed sights with a reduced height count. Stations
// are told apart as the reduction and the network's sections tell them: a backsight on
// the last foresight point, other than the station's backsight point, begins the next.
#pragma once

#include <cstdint>
#include <string>

#include "view/journal/Records.h"
#include "view/report/ProfileThinning.h"

namespace TopconView {

class RunProfile {
 public:
  // A new run begins.
  void Begin();
  void Add(const Point& point);
  // The run ends: its last station is closed.
  void Finish();

  // The start point and the stations' foresight points.
  const ProfileThinning& Line() const { return line_; }
  // The intermediate sights.
  const ProfileThinning& Marks() const { return marks_; }
  // The stations drawn.
  std::int64_t Stations() const { return stations_; }
  // The distance of the last station's end, metres.
  double Length() const { return length_; }

 private:
  // A station's distances to one point, averaged over its repeated readings.
  struct Distances {
    double sum = 0;
    std::int64_t count = 0, measured = 0;
    void Add(const Point& point);
    double Mean() const { return measured > 0 ? sum / static_cast<double>(measured) : 0; }
  };
  void CloseStation();

  ProfileThinning line_, marks_;
  std::string backsight_, foresight_;  // the station's points
  Distances backsights_, foresights_;
  double foresightHeight_ = 0;
  double length_ = 0;
  std::int64_t stations_ = 0;
};

}  // namespace TopconView
