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

// A run waiting for the height of the point its last section ends on.
struct WaitingRun {
  std::uint64_t order = 0;                 // the runs' order, in which they are told
  const std::string* runName = nullptr;    // names, kept in WaitingRuns
  const std::string* from = nullptr;       // the known point the section begins on
  const std::string* unchecked = nullptr;  // why the closure cannot be judged; null if it can
  double computed = 0;                     // metres: the run's height of the point
  double lengthKm = 0;
  std::int64_t run = 0;
  std::int64_t line = 0;  // of the section's last foresight
  std::int64_t stations = 0;
  std::uint32_t section = 0;
  std::uint32_t file = 0;  // index of the run's file (its name is in KnownHeights)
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

  // Keeps the run whose last section `open` (its closure, not judged) ends on a point of
  // no known height yet; `file` is the index of the run's file.
  void Add(const Closure& open, std::size_t file);
  // Takes out the runs whose point `known` gives a height now (every run, with `all`),
  // in the order they were added. What they point at stays valid until Release.
  std::vector<Told> Take(const KnownHeights& known, bool all);
  // Lets go of the runs taken out last.
  void Release();
  // The closure of a run taken out, with its texts, not yet judged on the known height.
  Closure ClosureOf(const Told& told, const KnownHeights& known) const;
  // The runs still waiting.
  std::size_t Size() const { return size_; }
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

  std::map<std::string_view, Group> byPoint_;         // keys are the groups' points
  std::map<std::string_view, Kept> names_;            // run names and section starts; keys are the names kept
  std::vector<decltype(byPoint_)::node_type> taken_;  // the runs taken out last, with their point
  std::size_t size_ = 0;
  std::uint64_t next_ = 0;
};

}  // namespace TopconView
