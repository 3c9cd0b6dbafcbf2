// The leveling reduction of one run by the height-of-collimation method, station by
// station, as a surveyor reduces a field book:
//
//   A station begins with a backsight on the point whose height is known last (the
//   run's start point, then each station's foresight point) and ends with its
//   foresight. Repeated readings on the station's backsight point or on its foresight
//   point (B B F F, B F F B) are averaged per point. The height of the instrument is the
//   known height plus the mean backsight reading; the foresight point's height is that
//   minus the mean foresight reading, an intermediate sight's that minus its reading.
//
// A sight the rules do not cover (a backsight on another point, a foresight before any
// backsight, a foresight on a second point) ends the reduction of the run: the station
// before it ends there, and from its line on heights are unknown, never guessed. Only
// committed sights count.
//
// Where a station's foresight lands on a point whose height checks (KnownHeights::Checks),
// the section from the previous one (the start, or the last such point passed) closes
// there, on its own data: its observed difference against the known one. The heights go
// on being carried from the start. A section that starts on a height keyed in the field
// only (with a control list) is not judged here: it is the head of a chain, judged after
// the last file. The station limits asked for are checked sight by sight and station by
// station, each breach a finding with its line.
//
// Each closed station is told (LevelingSink::OnStation) after its points, and each point
// goes on with what the reduction made of it (PointReduction): its role in the run, its
// height, and for a sight its station's number, height of collimation and rise, as a level
// book shows them, and its place along the run.
// With corrections asked for, each reading with a distance is corrected
// (ReadingCorrection) before anything else uses it.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "view/journal/Records.h"
#include "view/leveling/CheckSettings.h"
#include "view/leveling/Checks.h"
#include "view/leveling/KnownHeights.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/ReducedPoint.h"

namespace TopconView {

class RunReduction {
 public:
  // Points wait while their station is open, since its foresight decides their heights;
  // a station of more sights than this ends the reduction, so that memory stays bounded.
  static constexpr std::size_t kMaxStationPoints = 10000;
  // No sight of a level is longer (metres): a distance beyond is a note, as a negative one
  // is, and the section's length is not known.
  static constexpr double kLongestSight = 1000;
  // A sight's distance counts in lengths when it is a number from 0 to kLongestSight.
  static bool Counted(const std::optional<double>& distance) {
    return distance && std::isfinite(*distance) && *distance >= 0 && *distance <= kLongestSight;
  }

  // Points go on to `out`, in the order they come, each with what the reduction made of it.
  RunReduction(LevelingSink& out, const CheckSettings& settings, KnownHeights& known)
      : settings_(settings), knownHeights_(known), out_(out) {}

  // Starts a run. `run` stays as it is until the run ends.
  void Begin(const RunHeader& run);
  // A point of the run: its start point or a sight. A point held until its station
  // closes is taken, not copied: its texts are left empty.
  void Add(Point& point);
  // Ends the run: closes its open station and hands its checks over.
  RunChecks End();

 private:
  void Open(const SharedName& point);
  // A sight the reduction takes, with its reading corrected if asked.
  void Sight(Point& point, const PointReduction& reduction);
  void Take(Point& point);  // holds a point, or passes it on when no station is open
  void Close();
  // Ends the open station: closes it when it has its foresight, else passes its points on.
  void Flush();
  // Ends the reduction at a sight the rules do not cover, and passes it on.
  void Reject(const Point& point, const PointReduction& reduction, const std::string& problem);
  // Passes the open station's points on, with their heights and their level book's
  // columns; `station` is the number of the station that closes, 0 when none does.
  // Answers the number of intermediate sights.
  std::int64_t Release(std::int64_t station, std::optional<double> instrument, std::optional<double> foresight);
  // The station's two height differences when it was read twice, against their limit.
  void CompareDifferences(Station& station);
  // The full arithmetic check at the run's end: a breach is a finding.
  void CheckArithmetic();
  // The run's start height, once its start point is named: the record's, or the known one.
  void StartAt(const SharedName& point, std::optional<double> recordHeight, std::int64_t line);
  // The one of the names the run holds already that is `name`, so that each is kept once;
  // null if none.
  const SharedName* Held(std::string_view name) const;
  // `name` as one of the names the run holds already, else a copy.
  SharedName Named(std::string_view name) const;
  // The same, or else `name` itself taken over: it is left empty.
  SharedName Taken(std::string& name) const;
  // The closure of the section that ends on the station's foresight point, at `height`,
  // before it is closed on a known height.
  Closure SectionClosure(double height) const;
  // A note when the foresight point's name is a known point's but for case or blanks.
  void NoteNearMiss(std::int64_t line);
  // The limits of one sight: its length, its reading, its distance.
  void CheckSight(const Point& point);

  const CheckSettings& settings_;
  KnownHeights& knownHeights_;
  const RunHeader* run_ = nullptr;  // the journal's, valid until the run ends
  mutable SharedName runName_;      // made once a closure names it
  // The section open since the last point of a check height (or the start).
  SharedName sectionFrom_;
  double sectionFromComputed_ = 0;  // the carried height of its start
  double sectionFromKnown_ = 0;     // the height known for its start
  bool sectionOpenStart_ = false;   // its start's height is keyed in the field only
  double sectionLength_ = 0;
  std::int64_t sectionStations_ = 0;
  std::int64_t badDistance_ = 0;  // line of a missing or negative distance in the section; 0 none
  bool badDistanceFar_ = false;   // that distance is beyond kLongestSight
  bool totalImbalanceSaid_ = false;
  std::optional<Closure> pending_;  // the last section closed; the run's closure if no station follows
  mutable std::int64_t sectionCount_ = 0;
  std::int32_t lastCounted_ = 0;  // the kind of the last sight the reduction took
  std::int64_t bookLine_ = 0;     // the last line of the last station closed
  double lengthBefore_ = 0;       // metres: the distances of the stations before the one closing
  double chainage_ = 0;           // metres: the stations' lengths summed station by station

  LevelingSink& out_;
  RunChecks checks_;
  bool stopped_ = false;
  // The point whose height is known last, and that height (unknown without a start height).
  std::optional<SharedName> known_;
  std::optional<double> knownHeight_;
  // The open station.
  bool open_ = false;
  // The readings of one point within a station, averaged.
  struct Readings {
    double readings = 0, distances = 0;
    double lowest = 0, highest = 0;
    double first = 0, second = 0;               // the first two readings, for a station read twice
    std::int64_t count = 0, distanceCount = 0;  // no readings: the station has no such sight yet
    std::int64_t firstLine = 0, line = 0;       // of the first and the last reading
    std::int64_t badDistance = 0;               // line of a missing or negative distance
    bool badDistanceFar = false;                // that distance is beyond kLongestSight

    void Add(const Point& point, double reading);
    double Mean() const { return readings / static_cast<double>(count); }
    double MeanDistance() const { return distanceCount > 0 ? distances / static_cast<double>(distanceCount) : 0; }
  };
  SharedName backsight_, foresight_;  // the station's points
  Readings backsights_, foresights_;
  // A point of the open station, taken from the journal: a backsight's or a foresight's
  // name is the station's own (backsight_ or foresight_, which stay as they are until
  // the station closes), its point's name then empty.
  struct StationPoint {
    StationPoint(Point&& taken, const PointReduction& made, const SharedName* shared)
        : point(std::move(taken)), reduction(made), name(shared) {}
    Point point;
    PointReduction reduction;
    const SharedName* name;

    const std::string& Name() const { return name != nullptr ? name->str() : point.name; }
    ReducedPoint View() const { return {point, reduction, name}; }
  };
  std::vector<StationPoint> held_;
};

}  // namespace TopconView
