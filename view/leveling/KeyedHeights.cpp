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
  if (const std::optional<double> given = GivenHeight(point)) keyed.push_back({point_, *given, run_, point.line});
}

void KeyedHeights::AddTo(KnownHeights& known) {
  for (Keyed& height : sink_.keyed) known.AddKeyed(std::move(height.point), height.height, height.run, height.line);
  std::vector<Keyed>().swap(sink_.keyed);
}

}  // namespace TopconView
