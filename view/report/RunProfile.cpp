#include "view/report/RunProfile.h"

#include <cmath>

namespace TopconView {

void RunProfile::Distances::Add(const Point& point) {
  ++count;
  if (point.distance && std::isfinite(*point.distance)) {
    sum += *point.distance;
    ++measured;
  }
}

void RunProfile::Begin() {
  line_.Clear();
  marks_.Clear();
  backsight_.clear();
  foresight_.clear();
  backsights_ = foresights_ = Distances();
  foresightHeight_ = 0;
  length_ = 0;
  stations_ = 0;
}

void RunProfile::Add(const Point& point) {
  if (!point.reduced) return;
  if (point.start) {
    if (line_.Count() == 0) line_.Add(0, *point.reduced);
    return;
  }
  if (!point.committed) return;
  switch (point.kind) {
    case kBacksight:
      if (backsights_.count > 0 && point.name != backsight_ && foresights_.count > 0 && point.name == foresight_) {
        CloseStation();
      }
      if (backsights_.count == 0) {
        backsight_ = point.name;
        if (line_.Count() == 0) line_.Add(length_, *point.reduced);  // sights before any start point
      }
      backsights_.Add(point);
      break;
    case kForesight:
      foresight_ = point.name;
      foresightHeight_ = *point.reduced;
      foresights_.Add(point);
      break;
    case kIntermediate: {
      const double own = point.distance && std::isfinite(*point.distance) ? *point.distance : 0;
      marks_.Add(length_ + backsights_.Mean() + own, *point.reduced);
      break;
    }
    default:
      break;
  }
}

void RunProfile::CloseStation() {
  length_ += backsights_.Mean() + foresights_.Mean();
  ++stations_;
  line_.Add(length_, foresightHeight_);
  backsights_ = foresights_ = Distances();
}

void RunProfile::Finish() {
  if (backsights_.count > 0 && foresights_.count > 0) CloseStation();
}

}  // namespace TopconView
