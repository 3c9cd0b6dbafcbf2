#include "view/leveling/KeyedHeights.h"

#include <cmath>

namespace TopconView {

void KeyedHeights::Sink::OnRun(const RunHeader& run) {
  // Sights before any run start record, or a run whose start point has no name, key nothing.
  point_ = run.line != 0 ? run.startPoint : std::string();
  if (ignoreCase_) UpperCase(point_);
  run_ = run.number;
}

void KeyedHeights::Sink::OnPoint(const Point& point) {
  if (!point.start || point_.empty()) return;
  if (point.committed && point.height && std::isfinite(*point.height)) {
    known_.AddKeyed(point_, *point.height, run_, point.line);
  }
}

}  // namespace TopconView
