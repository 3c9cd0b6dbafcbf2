// The point list, for CAD and GIS: one row per point over every file, CSV as the CSV
// form writes it (RFC 4180, UTF-8, CR LF):
//
//   name,height_m,sd_mm,point,determined,determinations,spread_mm,run
//
// Which sights are one point follows the rule of the leveling network. A name is one
// point where it is a network point (a point of the control list, a point a run starts or
// ends on, a point a run start record keys), or where it is read as an intermediate sight
// (a kerb, an invert, a stud: a mark that stays and is read again another day). A change
// point that is no network point belongs to its run: level-numbered change points repeat
// from run to run, and two runs' "TP3" are two points. Such a point is left out of the
// list unless asked for (`changePoints`); it then has a row per run, named NAME@N (N the
// run's place among the runs read, from 1), its run in the last column as FILE:RUN. The
// `point` column says which it is: "control", "network", "intermediate", "change".
//
// A point's determinations are its arrivals: the foresights and intermediate sights that
// reduce a height for it (a foresight read twice in one station counts once), never the
// height a run start record keys. Their number follows, and from two on their spread (the
// standard deviation of one determination, in millimetres). Two determinations of one
// point that part by more than `boundMm` are a finding: both values and their lines are
// told on `notes`, and Findings() counts it. The difference is compared as it is shown,
// with the bound's decimals (two at least).
//
// The height, and how it is determined: a point of the control list takes the list's
// height ("control"; no standard deviation: the list's height is taken as without error,
// with --free too); a network point of the adjustment takes its height and standard
// deviation ("fixed", "adjusted", "spur"); a point inside sections of the adjusted network
// ("distributed") takes, for each determination, the adjusted height of its section's
// start, its rise from there, and the share of the section's correction that its
// distance from the start gives it, their mean, and as s.d. that of the point splitting
// its section there (DistributedSigma; an intermediate sight hangs from its station's
// height of collimation by its own sight, SideSightSigma); a point keyed in a run start record, not
// adjusted, takes the height the reduction holds for it ("keyed": the command's first
// height of the point); any other point the mean of its determinations ("reduced"); a
// point of no height is "none". Height and standard deviation of a row describe one
// value. Heights with a fixed number of decimals. With `epochDate`, the survey's date,
// the list begins with a line "# epoch DATE", so that it reads back as a dated epoch of
// the settlement (--compare).
//
// What is kept is one entry per point name, never a sight (with `changePoints`, one per
// name and run for change points that are no network points, as many as their rows): for
// the distribution, an entry sums its determinations per run and station; the entries of
// one point are joined and the list written at the end, once every run has said where it
// starts and ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "view/leveling/KnownHeights.h"
#include "view/leveling/NameTable.h"
#include "view/leveling/SharedName.h"
#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

struct PointListSettings {
  // The largest difference of two determinations of one point that is no finding, in
  // millimetres, unless the command line gives another.
  static constexpr double kDefaultBoundMm = 10;

  int decimals = 4;
  bool guard = true;  // names that a spreadsheet would take as a formula get an apostrophe
  // The heights the control list and the run start records give; outlives the writer.
  const KnownHeights* known = nullptr;
  bool network = false;       // the adjustment follows (OnAdjustment): the sights' places are kept
  bool changePoints = false;  // change points that are no network points get a row per run
  double boundMm = kDefaultBoundMm;
  std::FILE* notes = nullptr;  // where findings are told; none: counted only
  std::string epochDate = {};  // the survey's date, written first as "# epoch DATE"; empty: no such line
};

class PointListWriter final : public OutputSink {
 public:
  PointListWriter(TextOutput& out, std::optional<Encoding> encoding, const PointListSettings& settings = {})
      : out_(out), shown_(encoding), encoding_(encoding.value_or(Encoding::kLatin1)), settings_(settings) {}

  void OnFileBegin(const ImportInfo& info, std::size_t, std::size_t) override { files_.push_back(info.file); }
  void OnRun(const RunHeader& run) override;
  void OnRunExcluded() override { excluded_ = true; }
  void OnPoint(const ReducedPoint& point) override;
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile&) override {}
  void OnAdjustment(const Adjustment& adjustment) override;
  void OnEnd() override;
  bool Failed() const override { return out_.Failed(); }
  std::int64_t Findings() const override { return findings_; }

  // A point of the list, once the adjustment is told: a network point (fixed, adjusted,
  // spur) or one inside its sections (`distributed`) with the height and s.d. the list
  // gives it; any other (`how` not determined, no height) by its name alone. A change
  // point that is no network point comes once by its name, every run's together.
  struct Adjusted {
    const std::string* name;  // the file's bytes
    double height = 0;
    std::optional<double> sigma;  // mm
    Determination how = Determination::kAdjusted;
    bool distributed = false;
    bool sideSight = false;  // read as an intermediate sight (a side mark), not only as a turning point
  };
  // Each point, in the list's order; valid until the writer is told more.
  std::vector<Adjusted> AdjustedPoints() const;

 private:
  static constexpr std::uint32_t kJoined = 0;  // Entry::run of a point joined by its name
  // Entry::run of the change points of one name, every run's together: unless they are
  // listed, they are only kept in case the name turns out to be a network point.
  static constexpr std::uint32_t kPending = 0xffffffffu;
  // Where a determination was read: the file (its index) and the line.
  struct Place {
    std::uint32_t file = 0;
    std::int64_t line = 0;
  };
  struct Entry {
    std::uint32_t name = 0;  // in names_
    std::uint32_t run = 0;   // the run's place among those read, from 1; kJoined for intermediate sights, or kPending
    std::uint32_t file = 0;  // the run's file, and its number in the file
    std::int64_t number = 0;
    std::int64_t count = 0;  // determinations, their mean and sum of squared deviations
    double mean = 0, squares = 0;
    double low = 0, high = 0;  // the lowest and highest, and where
    Place lowAt, highAt;
    bool joined = false;  // taken into an earlier entry of the same point
    Determination how = Determination::kNotDetermined;
    std::optional<double> height, sigma;  // from the adjustment
    bool adjusted = false;
    bool distributed = false;  // its height is its sections' share of the adjustment
    bool sideSight = false;    // read as an intermediate sight at least once
    // The determinations inside runs of the network, summed per run and station (the
    // section they fall in is known once the runs are cut); `placed` counts them all, so
    // that a point with a determination outside any section keeps its reduced height.
    struct Share {
      std::size_t run = 0;
      std::int64_t station = 0, count = 0;
      double height = 0, alongKm = 0;  // sums
      double sightKm = 0;              // the sum of the distances of its intermediate sights
    };
    std::vector<Share> shares;
    std::int64_t placed = 0;
  };
  // The height and s.d. (mm) the adjusted network gives a point inside its sections; none
  // when one of them is not adjusted or not in the network. `bySection`: the sections by
  // run and first station.
  struct Distribution {
    double height = 0, sigma = 0;
  };
  static std::optional<Distribution> Distributed(const Entry& entry, const Adjustment& adjustment,
                                                 const std::vector<std::size_t>& bySection);
  // The number of a point's name, the name kept once: `shared`, when given, is a share of
  // it (a name can be as long as a record).
  std::uint32_t Name(std::string_view name, const SharedName* shared = nullptr);
  std::uint32_t Name(const SharedName& name) { return Name(name.str(), &name); }
  std::size_t Find(std::uint32_t name, std::uint32_t run);
  // Joins the entries of one point into the first of them, once every run is read.
  void Join();
  static void Take(Entry& into, Entry& from);
  // A name is a network point: a run started or ended on it, or its height is known.
  bool IsNetworkPoint(std::uint32_t name);
  // Where a change point of the run being read is kept: its own entry when change points
  // are listed, else the one of its name.
  std::uint32_t ChangePointKey() const { return settings_.changePoints ? static_cast<std::uint32_t>(runs_) : kPending; }
  // The entry of `name` as a change point of the run being read, if any, joined to the
  // point's own.
  void JoinNow(std::uint32_t name);
  const KnownHeight* Known(std::uint32_t name) const;
  // A finding, told and counted, when the entry's determinations part by more than the
  // bound. `shown`: the row's name.
  void CheckSpread(const Entry& entry, std::string_view shown);

  TextOutput& out_;
  std::optional<Encoding> shown_;  // as named for the notes
  Encoding encoding_;
  PointListSettings settings_;
  std::vector<std::string> files_;  // as named, in the order read
  NameTable names_;
  std::vector<bool> network_;  // by name: a run starts or ends on it, or its height is known
  std::vector<Entry> entries_;
  std::unordered_map<std::uint64_t, std::size_t> index_;  // (name, run) -> entry
  std::vector<std::uint64_t> running_;                    // the keys of the run being read
  bool joined_ = false;
  std::int64_t findings_ = 0;
  std::string told_;  // the findings' texts, told once the list is written
  // The run being read.
  const RunHeader* run_ = nullptr;  // valid until the run ends: it names the run's points
  std::int64_t number_ = 0;
  std::size_t last_ = SIZE_MAX;  // the entry counted last, and its height: a repeated
  double lastHeight_ = 0;        // foresight of one station is one determination
  std::size_t runs_ = 0;         // told so far: the run being read is runs_ - 1 among the invocation's
  bool excluded_ = false;        // the run being read is left out of the network: its sights determine nothing
};

}  // namespace TopconView
