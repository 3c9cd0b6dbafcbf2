/*
 * Computes heights for a run's points while they stream through to the next sink in their original
 * order. Begin resets the state, Add takes the points one at a time, and End sends what is left
 * and returns the checks. The sights of a station are held back, because their heights depend on
 * means known only when the station is complete; its foresight point then becomes the known point
 * of the next station. The first sight that breaks the sequence stops the reduction, and later
 * points pass through without taking part.
 */
#include "tools/Reduction.h"

#include <cmath>

namespace TopconView {
namespace {

constexpr std::int32_t kBacksight = 1;
constexpr std::int32_t kForesight = 2;
constexpr std::int32_t kIntermediate = 3;

// A missing height stays missing, so an unknown start carries through every sum built on it.
std::optional<double> Plus(std::optional<double> a, double b) {
  return a ? std::optional<double>(*a + b) : std::nullopt;
}

}  // namespace

// Points still held are dropped here, not sent on, so End must have been called for the run
// before.
void RunReduction::Begin(const RunHeader& run) {
  checks_ = RunChecks();
  started_ = false;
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
  // A start point is recognised by its empty code, not by its kind.
  const bool sight = !point.code.empty();
  if (!sight) {
    Point start = point;
    // Only a run's first start point can set the known height, and only before a station opens. It
    // must be committed, with a finite height; a NaN would spread to every later height.
    if (!started_ && !open_ && !stopped_ && known_ && point.committed && point.height && std::isfinite(*point.height)) {
      knownHeight_ = *point.height;
      start.reduced = knownHeight_;
      checks_.startPoint = *known_;
      checks_.startHeight = knownHeight_;
      checks_.endPoint = *known_;
      checks_.endHeight = knownHeight_;
    }
    // Set even when the start point was unusable, so a later one cannot set the height halfway
    // through.
    started_ = true;
    Take(start);
    return;
  }
  if (stopped_ || !point.committed || !point.reading ||
      (point.kind != kBacksight && point.kind != kForesight && point.kind != kIntermediate)) {
    Take(point);  // no part in the reduction
    return;
  }
  switch (point.kind) {
    case kBacksight:
      if (!open_) {
        // The first backsight must be to the run's start point, if that has a name.
        if (known_ && point.name != *known_) return Reject(point, "sequence not understood");
        Open(point.name);
      } else if (point.name == backsight_) {
        // a repeated backsight: B B F F, or B F F B
      } else if (hasForesight_ && point.name == foresight_) {
        // A backsight to the foresight's point means the instrument has moved on. With B A, F P1,
        // B P1, the third sight closes the first station and opens the next at P1.
        Close();
        Open(point.name);
      } else {
        return Reject(point, "sequence not understood");
      }
      backsightReadings_ += *point.reading;
      ++backsightCount_;
      if (point.distance) {
        backsightDistances_ += *point.distance;
        ++backsightDistanceCount_;
      }
      break;
    case kForesight:
      // A station has a single foresight point: repeated sights to it are averaged, another name
      // is refused.
      if (!open_ || (hasForesight_ && point.name != foresight_)) {
        return Reject(point, "sequence not understood");
      }
      foresight_ = point.name;
      hasForesight_ = true;
      foresightReadings_ += *point.reading;
      ++foresightCount_;
      if (point.distance) {
        foresightDistances_ += *point.distance;
        ++foresightDistanceCount_;
      }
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
  // Only a run without a named start gets here with nothing known. Its heights stay empty, but
  // stations, sums and distances are still counted.
  if (!known_) {
    known_ = point;
    checks_.startPoint = point;
    checks_.endPoint = point;
  }
  open_ = true;
  backsight_ = point;
  hasForesight_ = false;
  backsightReadings_ = foresightReadings_ = 0;
  backsightCount_ = foresightCount_ = 0;
  backsightDistances_ = foresightDistances_ = 0;
  backsightDistanceCount_ = foresightDistanceCount_ = 0;
}

void RunReduction::Take(const Point& point) {
  if (open_) {
    // Queued even when it takes no part, or it would overtake the sights held before it.
    held_.push_back(point);
    held_.back().reduced.reset();
  } else {
    out_.OnPoint(point);
  }
}

void RunReduction::Close() {
  // Neither count is zero: a station opens only on a backsight, and both callers check
  // hasForesight_ first. From 100.000, backsights of 1.500 and 1.502 put the instrument at
  // 101.501, and a foresight of 1.201 gives 100.300.
  const double backsight = backsightReadings_ / static_cast<double>(backsightCount_);
  const double foresight = foresightReadings_ / static_cast<double>(foresightCount_);
  const std::optional<double> instrument = Plus(knownHeight_, backsight);
  const std::optional<double> height = Plus(instrument, -foresight);
  ++checks_.stations;
  checks_.backsightSum += backsight;
  checks_.foresightSum += foresight;
  // The mean covers only the sights that have a distance, which may be fewer than the readings.
  if (backsightDistanceCount_ > 0)
    checks_.backsightDistance += backsightDistances_ / static_cast<double>(backsightDistanceCount_);
  if (foresightDistanceCount_ > 0)
    checks_.foresightDistance += foresightDistances_ / static_cast<double>(foresightDistanceCount_);
  // Must come before known_ and knownHeight_ move on, as Release gives the backsights the old
  // known height.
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
    } else if (counted && point.kind == kForesight && hasForesight_ && point.name == foresight_) {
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
  // Flush also leaves no station open, so the refused sight can go straight out after the held
  // points.
  Flush();  // what came before the sight is sound
  stopped_ = true;
  checks_.notUnderstood = point.line;
  checks_.problem = problem + " at line " + std::to_string(point.line);
  out_.OnPoint(point);
}

void RunReduction::Flush() {
  if (!open_) return;
  if (hasForesight_) {
    Close();
  } else {
    // Backsights alone: the instrument's height is known, no station is complete.
    const double backsight = backsightReadings_ / static_cast<double>(backsightCount_);
    // Intermediates still get heights, but the station count and the sums stay as they were.
    Release(Plus(knownHeight_, backsight), std::nullopt);
  }
}

RunChecks RunReduction::End() {
  Flush();
  return checks_;
}

}  // namespace TopconView
