#include "view/report/RunProfile.h"

namespace TopconView {

void RunProfile::Begin() {
  line_.Clear();
  marks_.Clear();
  length_ = 0;
  stations_ = 0;
}

void RunProfile::Add(const ReducedPoint& reduced) {
  const PointReduction& reduction = reduced.reduction;
  if (!reduction.height) return;
  const double height = *reduction.height;
  switch (reduction.role) {
    case PointReduction::Role::kStart:
      if (line_.Count() == 0) line_.Add(0, height);
      break;
    case PointReduction::Role::kBack:
      // Sights before any start point: the line begins at the first station's backsight.
      if (reduction.station != 0 && line_.Count() == 0) line_.Add(0, height);
      break;
    case PointReduction::Role::kTurning:  // a repeated foresight has its station's place: drawn once
      if (!reduction.alongKm) break;
      length_ = *reduction.alongKm * 1000;
      ++stations_;
      line_.Add(length_, height);
      break;
    case PointReduction::Role::kSide:
      if (reduction.alongKm) marks_.Add(*reduction.alongKm * 1000, height);
      break;
    default:
      break;
  }
}

}  // namespace TopconView
