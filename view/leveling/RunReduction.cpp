#include "view/leveling/RunReduction.h"

#include <cmath>

namespace TopconView {
namespace {

constexpr std::int32_t kBacksight = 1;
constexpr std::int32_t kForesight = 2;
constexpr std::int32_t kIntermediate = 3;

std::optional<double> Plus(std::optional<double> a, double b) {
  return a ? std::optional<double>(*a + b) : std::nullopt;
}

}  // namespace

void RunReduction::Begin(const RunHeader& run) {
  checks_ = RunChecks();
  stopped_ = false;
  known_.reset();
  knownHeight_.reset();
  open_ = false;
  held_.clear();
  // Sights before any run start record, or a run whose start point has no name: the
  // first backsight begins the run, its height unknown.
  if (run.line != 0 && !run.startPoint.empty()) known_ = run.startPoint;
}

void RunReduction::Add(const Point& point) {
  if (point.start) {  // the run's first point: no station is open yet
    Point start = point;
    if (known_ && point.committed && point.height && std::isfinite(*point.height)) {
      knownHeight_ = *point.height;
      start.reduced = knownHeight_;
      checks_.startPoint = *known_;
      checks_.startHeight = knownHeight_;
      checks_.endPoint = *known_;
      checks_.endHeight = knownHeight_;
    }
    out_.OnPoint(start);
    return;
  }
  if (point.code.empty() || stopped_ || !point.committed || !point.reading ||
      (point.kind != kBacksight && point.kind != kForesight && point.kind != kIntermediate)) {
    Take(point);  // no part in the reduction
    return;
  }
  switch (point.kind) {
    case kBacksight:
      if (!open_) {
        if (known_ && point.name != *known_) return Reject(point, "sequence not understood");
        Open(point.name);
      } else if (point.name == backsight_) {
        // a repeated backsight: B B F F, or B F F B
      } else if (foresights_.count > 0 && point.name == foresight_) {
        Close();
        Open(point.name);
      } else {
        return Reject(point, "sequence not understood");
      }
      backsights_.Add(point);
      break;
    case kForesight:
      if (!open_ || (foresights_.count > 0 && point.name != foresight_)) {
        return Reject(point, "sequence not understood");
      }
      foresight_ = point.name;
      foresights_.Add(point);
      break;
    default:  // intermediate
      if (!open_) return Reject(point, "sequence not understood");
      break;
  }
  if (held_.size() >= kMaxStationPoints) {
    return Reject(point, "station of more than " + std::to_string(kMaxStationPoints) + " sights");
  }
  held_.push_back(point);
}

void RunReduction::Open(const std::string& point) {
  if (!known_) {
    known_ = point;
    checks_.startPoint = point;
    checks_.endPoint = point;
  }
  open_ = true;
  backsight_ = point;
  backsights_ = foresights_ = Readings();
}

void RunReduction::Readings::Add(const Point& point) {
  readings += *point.reading;
  ++count;
  if (point.distance) {
    distances += *point.distance;
    ++distanceCount;
  }
}

void RunReduction::Take(const Point& point) {
  if (open_) {
    held_.push_back(point);
    held_.back().reduced.reset();
  } else {
    out_.OnPoint(point);
  }
}

void RunReduction::Close() {
  const double backsight = backsights_.Mean();
  const double foresight = foresights_.Mean();
  const std::optional<double> instrument = Plus(knownHeight_, backsight);
  const std::optional<double> height = Plus(instrument, -foresight);
  ++checks_.stations;
  checks_.backsightSum += backsight;
  checks_.foresightSum += foresight;
  checks_.backsightDistance += backsights_.MeanDistance();
  checks_.foresightDistance += foresights_.MeanDistance();
  Release(instrument, height);
  known_ = foresight_;
  knownHeight_ = height;
  checks_.endPoint = foresight_;
  checks_.endHeight = height;
}

// Passes the open station's points on: backsights at the known height, foresights at
// `foresight`, intermediates at the instrument's height minus their reading.
void RunReduction::Release(std::optional<double> instrument, std::optional<double> foresight) {
  for (Point& point : held_) {
    const bool counted = !point.code.empty() && point.committed && point.reading;
    if (counted && point.kind == kBacksight && point.name == backsight_) {
      point.reduced = knownHeight_;
    } else if (counted && point.kind == kForesight && foresights_.count > 0 && point.name == foresight_) {
      point.reduced = foresight;
    } else if (counted && point.kind == kIntermediate) {
      point.reduced = Plus(instrument, -*point.reading);
    }
    out_.OnPoint(point);
  }
  held_.clear();
  open_ = false;
}

void RunReduction::Reject(const Point& point, const std::string& problem) {
  Flush();  // what came before the sight is sound
  stopped_ = true;
  checks_.notUnderstood = point.line;
  checks_.problem = problem + " at line " + std::to_string(point.line);
  out_.OnPoint(point);
}

void RunReduction::Flush() {
  if (!open_) return;
  if (foresights_.count > 0) {
    Close();
  } else {
    // Backsights alone: the instrument's height is known, no station is complete.
    Release(Plus(knownHeight_, backsights_.Mean()), std::nullopt);
  }
}

RunChecks RunReduction::End() {
  Flush();
  return checks_;
}

}  // namespace TopconView
