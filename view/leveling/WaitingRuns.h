// The runs that end on a point whose height is not known yet, kept until a later run start
// record or a later file gives it, or until the last file ends.
//
// A waiting run is kept in a few bytes: the sums its last section closes with (computed
// height, length, stations), its numbers (run, section, line, file) and its names, each
// name kept once however many runs share it. The runs are grouped by the point they wait
// for, so that a height that becomes known finds its runs with one lookup. Its closure,
// with its texts, is made again only when it is told.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "view/leveling/Checks.h"
#include "view/leveling/KnownHeights.h"

namespace TopconView {

// A section of a run that waits: for the height of the point it ends on, or, with a
// control list, for the chain it is part of through points keyed in the field only.
struct WaitingRun {
  std::uint64_t order = 0;                 // the sections' order, in which they are told
  std::uint64_t runOrder = 0;              // the run's, shared by its waiting sections
  const std::string* runName = nullptr;    // names, kept in WaitingRuns
  const std::string* from = nullptr;       // the point the section begins on
  const std::string* to = nullptr;         // the point it ends on (the group's point, for a run's end)
  const std::string* unchecked = nullptr;  // why the closure cannot be judged; null if it can
  const std::string* reason = nullptr;     // the reason of the run's verdict so far; null for none
  double computed = 0;                     // metres: the run's height of the point
  double observed = 0;                     // metres: the section's own height difference
  double fromKnown = 0;                    // metres: the height known for `from`
  double lengthKm = 0;
  std::int64_t run = 0;
  std::int64_t line = 0;  // of the section's last foresight
  std::int64_t stations = 0;
  std::uint32_t section = 0;
  std::uint32_t file = 0;                   // index of the run's file (its name is in KnownHeights)
  Verdict::Kind soFar = Verdict::kWaiting;  // the run's verdict at its end
  bool openStart = false;                   // `from` has a height keyed in the field only
  bool counted = false;                     // the run's verdict was counted at its end (it can only fail)
  bool firstOfRun = false;                  // the run's first waiting section
};

class WaitingRuns {
 public:
  // A run told apart from the others: the point it waits for, and the run.
  struct Told {
    const SharedName* point;
    const WaitingRun* run;
  };

  WaitingRuns() = default;
  WaitingRuns(const WaitingRuns&) = delete;  // the runs point at names kept here
  WaitingRuns& operator=(const WaitingRuns&) = delete;

  // Keeps the sections of a run that wait (`checks.head`, `checks.open`: closures not
  // judged yet); `file` is the index of the run's file, `soFar` the run's verdict at its
  // end, `counted` whether that verdict was counted already.
  void Add(const RunChecks& checks, std::size_t file, const Verdict& soFar, bool counted);
  // Takes out the sections whose point `known` gives a check height now (every section,
  // with `all`), in the order they were added. What they point at stays valid until
  // Release.
  std::vector<Told> Take(const KnownHeights& known, bool all);
  // Lets go of the runs taken out last.
  void Release();
  // The closure of a section taken out, with its texts, not yet judged on the known height.
  Closure ClosureOf(const Told& told, const KnownHeights& known) const;
  // The run's verdict at its end, of a section taken out.
  Verdict SoFar(const Told& told) const;
  // The runs still waiting whose verdict is not counted yet.
  std::size_t Size() const { return runs_; }
  // Every run still waiting, in the order they were added.
  std::vector<Told> All() const;

 private:
  // The runs waiting for one point.
  struct Group {
    SharedName point;
    std::vector<WaitingRun> runs;
  };
  // A name shared with the run's checks, and its uses.
  struct Kept {
    SharedName name;
    std::size_t uses = 0;
  };
  static void SortByOrder(std::vector<Told>& runs);
  const std::string* Keep(const SharedName& name);
  void Drop(const std::string* name);
  void AddSection(const Closure& section, const std::string& point, WaitingRun run);

  std::map<std::string_view, Group> byPoint_;         // keys are the groups' points
  std::map<std::string_view, Kept> names_;            // run names and section starts; keys are the names kept
  std::vector<decltype(byPoint_)::node_type> taken_;  // the runs taken out last, with their point
  std::size_t size_ = 0;                              // sections
  std::size_t runs_ = 0;                              // runs not counted yet
  std::uint64_t next_ = 0, nextRun_ = 0;
};

}  // namespace TopconView
