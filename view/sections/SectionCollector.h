// Turns the reduced journal into the sections of a leveling network on its way to an
// output form: it passes everything on unchanged and keeps, of each run, only the running
// sums at its turning points, never its sights; the runs are cut into sections once every
// file has been read (MakeNetwork), so that the network is the same whatever the order of
// the files.
//
// Network points are known only then:
//   - every run's start point and end point (the last point of known relative height);
//   - every point whose height a file gives (a run's start record) or the control list
//     names (AddNetworkPoint).
// Each run is cut at every turning point whose name is one of them, wherever in the files
// the run lies: a benchmark that one day passes and the next day starts on is a point of
// both days' sections in either order. A turning point that runs only pass through,
// neither starting nor ending on it, is not a network point: level-numbered turning points
// repeat from run to run and are not joined by their name.
//
// What is kept of a run until the end: its origin, its start and end, and every distinct
// name once; its turning points, where it may be cut (the name's number, two lines, the
// stations and the running length and height), wait in a temporary file (CandidateSpool),
// so that they take no memory. A run of no
// start height has no reduced heights: it gives one section, from its start to its end
// point, from its checks (the sums of its backsights and foresights).
//
// The sections are the reduction's own: each run's stations as it closes them
// (OnStation), with their turning point's height and their place along the run as it
// counts the distances, so that a section's length and stations are those of the run's
// checks. A sight's place along its run comes with the sight (PointReduction::station,
// PointReduction::alongKm); a section's origin gives the run's index among the runs
// of the invocation in the order they are read, excluded runs included, so that a sink
// that counts the runs it is told finds a sight's section.
//
// A section whose height difference or length is no number is left out of the network and
// named (Network::leftOut); so are the runs excluded on request (Exclude), with all they
// would have given: their points, their heights, their sections.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "view/adjustment/Network.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/NameTable.h"
#include "view/sections/CandidateSpool.h"

namespace TopconView {

class SectionCollector final : public LevelingSink {
 public:
  explicit SectionCollector(LevelingSink& out) : out_(out) {}

  // The file whose journal comes next, for the sections' origins: as named on the
  // command line.
  void BeginFile(const std::string& file) { BeginFile(file, file); }
  // The same, with the file's name as the closures told at a file's end name it.
  void BeginFile(const std::string& file, const std::string& shown);
  // A point of known height from elsewhere (the control list): a network point.
  void AddNetworkPoint(const std::string& point);
  // Leaves run `run` (1-based) of `file` (as named, or its name without directories) out
  // of the network. Told before the files are read.
  void Exclude(const std::string& file, std::int64_t run) { exclusions_.push_back({file, run, false}); }
  // Leaves only a section of run `run` of `file` out: `section` is its number in the run
  // (from 1, in the order of the network's sections) or its ends, "FROM-TO".
  void ExcludeSection(const std::string& file, std::int64_t run, const std::string& section) {
    sectionExclusions_.push_back({file, run, section, false});
  }
  // The exclusions that matched no run read so far, as "FILE:RUN".
  std::vector<std::string> UnmatchedExclusions() const;
  // Whether an exclusion's FILE names `file`: as named, or its name without directories.
  static bool ExclusionNames(const std::string& exclusion, const std::string& file);
  // The exclusions of a section that matched none when the network was made, as
  // "FILE:RUN:SECTION".
  std::vector<std::string> UnmatchedSectionExclusions() const;

  void OnRun(const RunHeader& run) override;
  void OnPoint(const ReducedPoint& point) override;
  void OnStation(const Station& station) override;
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& file) override;
  bool Failed() const override { return out_.Failed(); }

  // The network: every run cut at the network points it passes, in the order of the
  // runs; `fixed` held, or without any, the first height given by the files taken in the
  // order of their names (so that it too does not depend on their order on the command
  // line).
  // `stopped` is asked every few thousand sections: once it says so (Ctrl-C), the network
  // is left unfinished, to be thrown away.
  Network MakeNetwork(std::vector<FixedHeight> fixed, const std::function<bool()>& stopped = {}) const;

  // Lets go of the runs and names kept for the network once it is made and its loops
  // checked, so that the adjustment has their memory: MakeNetwork, VerdictOf and
  // RunCount are not to be asked after; the exclusions that matched nothing still are.
  void Release();

  // What became of a run, for the loops that may check it: its final verdict (told at its
  // end, or at a later file's end for a run that waited for a height), and whether its
  // reduction is whole (every sight understood, no station left open, no limit exceeded,
  // every section's length known), so that only its missing check height kept it from a
  // verdict.
  struct RunVerdict {
    std::string file;  // as named
    std::int64_t run = 0;
    Verdict::Kind verdict = Verdict::kNotChecked;
    bool whole = false;
    bool excluded = false;
  };
  // By the run's index among the runs read (SectionOrigin::runIndex).
  RunVerdict VerdictOf(std::size_t runIndex) const;
  std::size_t RunCount() const { return runs_.size(); }

  // The text that says where a height held fixed comes from when no control is given.
  static constexpr const char* kFirstKnownHeight = "first known height, no control list";

 private:
  using Candidate = CutCandidate;
  // What is kept of a run until the network is made.
  struct Run {
    std::uint32_t file = 0;
    std::int64_t number = 0, line = 0, lastLine = 0;
    std::uint32_t start = 0, end = 0;  // names; kNoName when none
    bool reduced = false;              // cut at candidates; else one section from its checks
    double startHeight = 0, endHeight = 0, endKm = 0, difference = 0;
    std::int64_t endStations = 0;
    std::size_t firstCandidate = 0, candidates = 0;
    bool ended = false;       // its end gives a section
    bool excluded = false;    // left out on request: nothing of it is kept
    bool whole = false;       // its reduction is whole (RunVerdict)
    bool lengthKnown = true;  // every closure of it judged: no distance missing or impossible
    Verdict::Kind verdict = Verdict::kNotChecked;
  };
  static constexpr std::uint32_t kNoName = 0xffffffffu;

  std::uint32_t Name(std::string_view name, const SharedName* shared = nullptr);
  std::uint32_t Name(const SharedName& name) { return Name(name.str(), &name); }
  void MarkNetworkPoint(std::uint32_t name);
  // Appends `section` to the network, or to what is left out of it when its sums are no
  // numbers.
  static void AddSection(Network& network, Section section);

  LevelingSink& out_;
  std::vector<SharedText> files_;  // as named, each held once for all of its sections
  std::vector<std::string> shownFiles_;
  // The runs that wait for a height, by their file and number, for their final verdict.
  std::unordered_map<std::uint64_t, std::size_t> waiting_;
  // Each distinct name once, a long one shared with the reduction's.
  NameTable names_;
  std::vector<bool> networkPoint_;  // by name
  // By name: the turning points of that name among the candidates, so that the network's
  // sections (one a cut at a network point, and one a run's end) are counted before they
  // are made, in a vector of their size.
  std::vector<std::uint32_t> turns_;
  std::vector<Run> runs_;
  CandidateSpool candidates_;
  // The height held when no control is given: the first a file gave, of the file whose
  // name sorts first (of files named alike, the first named), but those of excluded runs.
  struct FirstKnown {
    std::uint32_t file = 0, name = 0;
    double height = 0;
  };
  std::optional<FirstKnown> firstKnown_;
  struct Exclusion {
    std::string file;
    std::int64_t run = 0;
    bool matched = false;
  };
  std::vector<Exclusion> exclusions_;
  struct SectionExclusion {
    std::string file;
    std::int64_t run = 0;
    std::string section;
    mutable bool matched = false;  // found when the network is made
  };
  std::vector<SectionExclusion> sectionExclusions_;
  std::vector<LeftOut> excludedRuns_;

  // The run being read.
  const RunHeader* run_ = nullptr;  // valid until the run ends
  std::int64_t lastLine_ = 0;
  // The foresight point of the station closed last, a cut candidate once the next station
  // begins on it (a run's last station ends the run instead).
  std::optional<Candidate> turning_;
};

}  // namespace TopconView
