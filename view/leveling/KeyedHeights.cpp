#include "view/leveling/KeyedHeights.h"

#include "view/leveling/ReducedPoint.h"

namespace TopconView {

void KeyedHeights::Sink::OnRun(const RunHeader& run) {
  // Sights before any run start record, or a run whose start point has no name, key nothing.
  point_ = run.line != 0 ? run.startPoint : std::string();
  if (ignoreCase_) UpperCase(point_);
  run_ = run.number;
}

void KeyedHeights::Sink::OnPoint(Point& point) {
  if (!point.start || point_.empty()) return;
  if (const std::optional<double> given = GivenHeight(point)) known_.AddKeyed(point_, *given, run_, point.line);
}

}  // namespace TopconView
