// Where a reduced journal goes: the journal's runs and points with their leveling results.
#pragma once

#include <cstddef>

#include "view/journal/Records.h"
#include "view/leveling/Checks.h"
#include "view/leveling/LateClosures.h"
#include "view/leveling/ReducedPoint.h"
#include "view/leveling/Station.h"

namespace TopconView {

// A run at its end, with the checks of its reduction.
struct ReducedRun : RunEnd {
  RunChecks checks;
};

// A file at its end, with the closures that became known only after their run ended.
// Those closures carry their run's final verdict; so does a run that ends on a point of
// no known height when no file follows. The closures are made as they are read, and only
// while the file's end is being told.
struct ReducedFile : FileTotals {
  LateClosures closures;
  CheckTally tally;          // the final verdicts of this file's runs and of closures told here
  std::int64_t waiting = 0;  // runs of this file or earlier ones still waiting for a known height
};

// The journal's order (OnRun, its points, OnRunEnd, for each run; OnFileEnd last), each
// point with what the reduction made of it. The header OnRun gives stays valid and unchanged until
// OnRunEnd, so that a sink refers to it instead of copying its names.
class LevelingSink {
 public:
  virtual void OnRun(const RunHeader& run) = 0;
  // Told after OnRun of a run left out of the network on request (--exclude): a sink that
  // gives what the network's runs give (the point list) leaves its points out.
  virtual void OnRunExcluded() {}
  virtual void OnPoint(const ReducedPoint& point) = 0;
  // A station closed, told after its points; a sink that keeps no level book ignores it.
  virtual void OnStation(const Station&) {}
  virtual void OnRunEnd(const ReducedRun& run) = 0;
  virtual void OnFileEnd(const ReducedFile& file) = 0;
  // True once the sink cannot take more (its output failed): the import then stops.
  virtual bool Failed() const { return false; }

 protected:
  ~LevelingSink() = default;
};

}  // namespace TopconView
