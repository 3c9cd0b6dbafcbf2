#include "view/report/RunProfile.h"

namespace TopconView {

void RunProfile::Begin() {
  line_.Clear();
  marks_.Clear();
  lastStation_ = 0;
  length_ = 0;
  stations_ = 0;
}

void RunProfile::Add(const ReducedPoint& reduced) {
  const Point& point = reduced.point;
  const PointReduction& reduction = reduced.reduction;
  if (!reduction.height) return;
  const double height = *reduction.height;
  if (point.start) {
    if (line_.Count() == 0) line_.Add(0, height);
    return;
  }
  if (!point.committed || reduction.station == 0) return;
  switch (point.kind) {
    case kBacksight:
      // Sights before any start point: the line begins at the first station's backsight.
      if (line_.Count() == 0) line_.Add(0, height);
      break;
    case kForesight:
      // A repeated foresight has its station's place: drawn once.
      if (!reduction.alongKm || reduction.station == lastStation_) break;
      lastStation_ = reduction.station;
      length_ = *reduction.alongKm * 1000;
      ++stations_;
      line_.Add(length_, height);
      break;
    case kIntermediate:
      if (reduction.alongKm) marks_.Add(*reduction.alongKm * 1000, height);
      break;
    default:
      break;
  }
}

}  // namespace TopconView
