// What the leveling reduction makes of one point of a run, apart from the journal's point
// (what the plug-in passed), and the two together as a leveling sink is told them. Every
// reduced value a writer, the report or the network shows of a point comes from here.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "view/journal/Records.h"
#include "view/leveling/SharedName.h"

namespace TopconView {

// The reduction's values of one point: its reduced height and, for a sight of a station,
// the level book's columns and its place along the run.
struct PointReduction {
  // What the point is to the run's line of heights, as the reduction took it.
  enum class Role : std::uint8_t {
    kNone,          // no part in the reduction
    kStart,         // the run's start point, at its start height
    kBack,          // a backsight, on the point whose height is known last: that height carried
    kTurning,       // the first reading of a station's foresight: where the station ends, the next begins
    kTurningAgain,  // a repeated reading of that foresight: the same height and place
    kSide,          // an intermediate sight, hanging from the station's height of collimation
  };
  Role role = Role::kNone;
  std::optional<double> height;       // metres: the height the reduction gives the point, once it has
  bool repeated = false;              // a sight the double-reading order repeats (B B, F F, B F F B then B)
  bool afterForesight = false;        // an intermediate sight read after its station's foresight
  std::optional<double> corrected;    // metres: the reading as corrected for the instrument and the earth, if asked
  std::int64_t station = 0;           // the station's number within the run; 0 outside any station
  std::optional<double> collimation;  // metres: the station's height of collimation
  std::optional<double> rise;  // metres: from the station's previous sight (negative: a fall); none for a backsight
  // Kilometres along the run from its start to a foresight or intermediate sight of a
  // closed station that has a reduced height: the stations before, this station's
  // backsight distance and the sight's own (the station's foresight distance for its
  // foresight), by the distances the reduction counts. Where the profile draws the point
  // and where the leveling network gives it its share of its section's correction.
  std::optional<double> alongKm;
  // Kilometres of the sight's own distance within alongKm: an intermediate sight's, as the
  // reduction counts it (0 for a distance missing, negative or beyond a sight's longest,
  // and for every other point).
  double sightKm = 0;

  // A sight of a station: one that closed, or one whose height of collimation is known.
  bool OfStation() const { return station != 0 || collimation.has_value(); }
  // The point's height is determined here: a foresight's or an intermediate sight's, not
  // one carried from the point before.
  bool Determines() const { return role == Role::kTurning || role == Role::kTurningAgain || role == Role::kSide; }
  // The reading the reduction used: the corrected one, when corrections are asked for.
  std::optional<double> Reading(const Point& point) const { return corrected ? corrected : point.reading; }
};

// The height a run's start point is given by its run start record, as the reduction starts
// the run from it: the record committed, its height a number; none else.
inline std::optional<double> GivenHeight(const Point& start) {
  if (!start.start || !start.committed || !start.height || !std::isfinite(*start.height)) return std::nullopt;
  return start.height;
}

// A point as a leveling sink is told it: the journal's point as the plug-in passed it, and
// what the reduction made of it. Both are valid only during the call. A station's sight
// comes with its name as the reduction shares it (`shared`, the point's own name then
// empty): a sink that keeps the name keeps a share, not a copy of a name that can be as
// long as a record.
struct ReducedPoint {
  const Point& point;
  const PointReduction& reduction;
  const SharedName* shared = nullptr;

  // The point's name as the plug-in passed it.
  const std::string& Name() const { return shared != nullptr ? shared->str() : point.name; }
  // Its name as the run's sights name it: the start point alone for a "c" record's start
  // ("BM13", not "Line B BM13"), every other point's own name.
  const std::string& NameIn(const RunHeader& run) const {
    return point.start && !run.startPoint.empty() ? run.startPoint : Name();
  }
};

// The same held a while, by what keeps a station's points until the station closes. A name
// the reduction shares is held as that share.
struct HeldPoint {
  HeldPoint() = default;
  HeldPoint(const Point& held, const PointReduction& made) : point(held), reduction(made) {}
  explicit HeldPoint(const ReducedPoint& held)
      : point(held.point), reduction(held.reduction), name(held.shared != nullptr ? *held.shared : SharedName()) {}

  Point point;
  PointReduction reduction;
  SharedName name;  // the point's name when shared; point.name is then empty

  const std::string& Name() const { return View().Name(); }
  ReducedPoint View() const { return {point, reduction, name.empty() ? nullptr : &name}; }
};

}  // namespace TopconView
