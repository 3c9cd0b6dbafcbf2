#include "view/report/RunProfile.h"

namespace TopconView {

void RunProfile::Begin() {
  line_.Clear();
  marks_.Clear();
  lastStation_ = 0;
  length_ = 0;
  stations_ = 0;
}

void RunProfile::Add(const Point& point) {
  if (!point.reduced) return;
  if (point.start) {
    if (line_.Count() == 0) line_.Add(0, *point.reduced);
    return;
  }
  if (!point.committed || point.station == 0) return;
  switch (point.kind) {
    case kBacksight:
      // Sights before any start point: the line begins at the first station's backsight.
      if (line_.Count() == 0) line_.Add(0, *point.reduced);
      break;
    case kForesight:
      // A repeated foresight has its station's place: drawn once.
      if (!point.alongKm || point.station == lastStation_) break;
      lastStation_ = point.station;
      length_ = *point.alongKm * 1000;
      ++stations_;
      line_.Add(length_, *point.reduced);
      break;
    case kIntermediate:
      if (point.alongKm) marks_.Add(*point.alongKm * 1000, *point.reduced);
      break;
    default:
      break;
  }
}

}  // namespace TopconView
