// The level book's part of the reduction: each sight's station, height of collimation and
// rise as the station's points are passed on, the two height differences of a station
// read twice, and the full arithmetic check that covers intermediate sights.
#include <cmath>

#include "view/leveling/Judgements.h"
#include "view/leveling/RunReduction.h"
#include "view/text/NumberText.h"

namespace TopconView {
// Passes the open station's points on: backsights at the known height, foresights at
// `foresight`, intermediates at the instrument's height minus their reading. Each sight's
// rise is from the station's previous sight in the book's order: the backsight's mean, each
// intermediate sight in turn, the foresight's mean last (as a level book writes an
// intermediate sight read after the foresight before the change point), so that the rises
// and falls of a station add up to its backsight minus its foresight. A repeated foresight
// has the rise of its mean. A foresight or an intermediate sight of a station that closes
// gets its distance along the run: the stations before, the backsight's distance and its
// own, a distance the reduction does not count (missing, negative, beyond a sight's
// longest) counting as none.
std::int64_t RunReduction::Release(std::int64_t station, std::optional<double> instrument,
                                   std::optional<double> foresight) {
  double previous = backsights_.count > 0 ? backsights_.Mean() : 0;
  double lastIntermediate = previous;  // the sight before the foresight in the book's order
  for (const StationPoint& held : held_) {
    const Point& point = held.point;
    if (!point.code.empty() && point.committed && point.reading && point.kind == kIntermediate) {
      lastIntermediate = *held.reduction.Reading(point);
    }
  }
  std::optional<double> foresightRise;  // once the station's foresight is passed
  std::int64_t intermediates = 0;
  const double atBacksight = lengthBefore_ + backsights_.MeanDistance();
  const auto along = [&](double sight) -> std::optional<double> {
    if (station == 0) return std::nullopt;
    return (atBacksight + sight) / 1000;
  };
  const auto count = [&](double rise, std::optional<double> reduced) {
    if (station == 0) return;  // no station closes: its sights are in no sum
    (rise >= 0 ? checks_.riseSum : checks_.fallSum) += std::abs(rise);
    if (instrument && reduced) {
      checks_.collimationSum += *instrument;
      checks_.reducedSum += *reduced;
    }
  };
  for (StationPoint& held : held_) {
    const Point& point = held.point;
    PointReduction& reduction = held.reduction;
    const bool counted = !point.code.empty() && point.committed && point.reading;
    const std::string& name = held.Name();
    if (counted && point.kind == kBacksight && name == backsight_) {
      reduction.role = PointReduction::Role::kBack;
      reduction.height = knownHeight_;
    } else if (counted && point.kind == kForesight && foresights_.count > 0 && name == foresight_) {
      reduction.height = foresight;
      reduction.role = foresightRise ? PointReduction::Role::kTurningAgain : PointReduction::Role::kTurning;
      if (!foresightRise) {
        foresightRise = lastIntermediate - foresights_.Mean();
        count(*foresightRise, foresight);
      }
      reduction.rise = foresightRise;
      if (reduction.height) reduction.alongKm = along(foresights_.MeanDistance());
    } else if (counted && point.kind == kIntermediate) {
      const double reading = *reduction.Reading(point);
      reduction.role = PointReduction::Role::kSide;
      reduction.afterForesight = foresightRise.has_value();
      reduction.height = Plus(instrument, -reading);
      reduction.rise = previous - reading;
      previous = reading;
      const bool distance = Counted(point.distance);
      if (distance) reduction.sightKm = *point.distance / 1000;
      if (reduction.height) reduction.alongKm = along(distance ? *point.distance : 0);
      ++intermediates;
      if (station != 0) checks_.intermediateSum += reading;
      count(*reduction.rise, reduction.height);
    }
    if (counted) {
      reduction.station = station;
      reduction.collimation = instrument;
    }
    out_.OnPoint(held.View());
  }
  held_.clear();
  open_ = false;
  return intermediates;
}

void RunReduction::CompareDifferences(Station& station) {
  if (backsights_.count < 2 || foresights_.count < 2) return;
  station.firstDifference = backsights_.first - foresights_.first;
  station.secondDifference = backsights_.second - foresights_.second;
  const double apart = *station.DifferencesApartMm();
  if (Breaks(settings_, StationLimit::kStationDifference, apart)) {
    checks_.Add(StationDifference(station.line, *station.firstDifference, *station.secondDifference, apart,
                                  *settings_.maxStationDifferenceMm));
  }
}

void RunReduction::CheckArithmetic() {
  if (checks_.stations == 0) return;
  if (!checks_.RiseFallHolds()) {
    checks_.Add(RiseFallCheck(bookLine_, checks_.riseSum, checks_.fallSum, checks_.Difference()));
  }
  if (!checks_.CollimationHolds()) {
    checks_.Add(CollimationCheck(bookLine_, checks_.collimationSum, checks_.intermediateSum, checks_.foresightSum,
                                 checks_.reducedSum));
  }
}

}  // namespace TopconView
