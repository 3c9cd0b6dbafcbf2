// Turns the reduced journal into the sections of a leveling network on its way to an
// output form: it passes everything on unchanged and keeps, of each run, only the sums
// between network points (height difference, length, stations), never its sights.
//
// Network points are, as the journal streams and nothing of it is kept:
//   - a run's start point and its end point (the last point of known relative height);
//   - a point whose height a file gives (a run's start record) or the control list
//     names (AddNetworkPoint), so that a run passing a known benchmark is cut there;
//   - a turning point of a run whose name is a network point already when the run passes
//     it: a benchmark that an earlier run started or ended on, or whose height was given.
// So a benchmark set on one day and used the next is one point of both days' sections,
// while a point that two runs only pass through, neither starting nor ending on it, is
// not a network point (knowing that would mean keeping every sight's name).
//
// Each sight inside a section (a foresight or an intermediate sight of a run with reduced
// heights) is told with its place in the network (OnPlace), so that the sink can give it
// its share of the section's correction once the network is adjusted.
//
// A run of no start height has no reduced heights: it gives one section, from its start
// to its end point, from its checks (the sums of its backsights and foresights).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "view/adjustment/Network.h"
#include "view/leveling/LevelingSink.h"

namespace TopconView {

class SectionCollector final : public LevelingSink {
 public:
  explicit SectionCollector(LevelingSink& out) : out_(out) {}

  // The file whose journal comes next, for the sections' origins.
  void BeginFile(const std::string& file) { file_ = file; }
  // A point of known height from elsewhere (the control list): a network point from the
  // first file on.
  void AddNetworkPoint(const std::string& point) { networkPoints_.insert(point); }

  void OnRun(const RunHeader& run) override;
  void OnPoint(const Point& point) override;
  void OnStation(const Station& station) override { out_.OnStation(station); }
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& file) override { out_.OnFileEnd(file); }
  bool Failed() const override { return out_.Failed(); }

  // The sections so far, in the order of the runs.
  const std::vector<Section>& Sections() const { return sections_; }
  // Every height the files gave, in their order (a point may come more than once).
  const std::vector<FixedHeight>& KnownHeights() const { return known_; }
  // The network: `fixed` held, or without any, the first height the files gave.
  Network MakeNetwork(std::vector<FixedHeight> fixed) const;

  // The text that says where a height held fixed comes from when no control is given.
  static constexpr const char* kFirstKnownHeight = "first known height, no control list";

 private:
  // Ends the open section at `point`, `difference` metres from its start.
  void Cut(const std::string& point, double difference, double lengthKm, std::int64_t stations, std::int64_t line);

  LevelingSink& out_;
  std::string file_;
  std::vector<Section> sections_;
  std::vector<FixedHeight> known_;
  std::unordered_set<std::string> networkPoints_;

  // The run: its open section, and its stations as the reduction closes them.
  RunHeader run_;
  bool reduced_ = false;      // the run has reduced heights (its start height is given)
  std::string sectionStart_;  // empty: no section open
  double startHeight_ = 0;    // reduced height of the section's start
  double startLength_ = 0;    // km along the run at the section's start
  std::int64_t startStations_ = 0;
  std::int64_t startLine_ = 0;
  // The station being read: its backsight and foresight points, and their distances,
  // averaged per point as the reduction does.
  struct Distances {
    double sum = 0;
    std::int64_t count = 0, measured = 0;
    void Add(const Point& point) {
      ++count;
      if (point.distance) {
        sum += *point.distance;
        ++measured;
      }
    }
    double Mean() const { return measured > 0 ? sum / static_cast<double>(measured) : 0; }
  };
  std::string backsight_, foresight_;
  Distances backsights_, foresights_;
  std::optional<double> foresightHeight_;
  std::int64_t foresightLine_ = 0, lastLine_ = 0;
  double length_ = 0;  // km of the stations closed
  std::int64_t stations_ = 0;
};

}  // namespace TopconView
