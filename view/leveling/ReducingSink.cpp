#include "view/leveling/ReducingSink.h"

#include <cmath>

namespace TopconView {

void ReducingSink::OnRun(const RunHeader& run) {
  reduction_.Begin(run);
  out_.OnRun(run);
}

void ReducingSink::OnPoint(const Point& point) { reduction_.Add(point); }

void ReducingSink::OnRunEnd(const RunEnd& run) {
  ReducedRun end;
  static_cast<RunEnd&>(end) = run;
  end.checks = reduction_.End();
  const RunChecks& checks = end.checks;
  if (checks.startHeight) given_.emplace(checks.startPoint, Given{*checks.startHeight, run.header.number});
  if (checks.stations > 0 && checks.notUnderstood == 0 && checks.endHeight) {
    Closure closure;
    closure.run = run.header.number;
    closure.runName = run.header.name;
    closure.point = checks.endPoint;
    closure.computed = *checks.endHeight;
    closure.lengthKm = checks.Length() / 1000;
    if (checks.endPoint == checks.startPoint && checks.startHeight) {
      end.checks.closure = Close(closure, Given{*checks.startHeight, run.header.number});  // a loop
    } else if (const auto given = given_.find(checks.endPoint); given != given_.end()) {
      end.checks.closure = Close(closure, given->second);
    } else {
      open_.push_back(std::move(closure));
    }
  }
  out_.OnRunEnd(end);
}

void ReducingSink::OnFileEnd(const FileTotals& totals) {
  ReducedFile end;
  static_cast<FileTotals&>(end) = totals;
  for (const Closure& closure : open_) {
    if (const auto given = given_.find(closure.point); given != given_.end()) {
      end.closures.push_back(Close(closure, given->second));
    }
  }
  open_.clear();
  given_.clear();
  out_.OnFileEnd(end);
}

Closure ReducingSink::Close(Closure closure, const Given& given) {
  closure.known = given.height;
  closure.knownFrom = given.run;
  closure.misclosure = (closure.computed - closure.known) * 1000;
  if (tolerance_) closure.tolerance = *tolerance_ * std::sqrt(closure.lengthKm);
  if (!closure.Within()) exceeded_ = true;
  return closure;
}

}  // namespace TopconView
