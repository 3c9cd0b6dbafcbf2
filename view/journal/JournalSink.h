// Where the journal streams to.
#pragma once

#include "view/journal/Records.h"

namespace TopconView {

// Where the journal goes, in the order of the file: OnRun, then its points, then
// OnRunEnd, for each run; OnFileEnd last. Sights before any run start record make a run
// of number 1 whose line is 0.
class JournalSink {
 public:
  virtual void OnRun(const RunHeader& run) = 0;
  // The point as the journal read it. The sink may change its texts in place (its name in
  // upper case, for names matched without regard to case) rather than copy a long one: the
  // journal makes the next point anew.
  virtual void OnPoint(Point& point) = 0;
  // The run at its end; the journal lets go of it afterwards, so the sink may take its
  // texts instead of copying them.
  virtual void OnRunEnd(RunEnd& run) = 0;
  virtual void OnFileEnd(const FileTotals& totals) = 0;
  // True once the sink cannot take more (its output failed): the import then stops.
  virtual bool Failed() const { return false; }

 protected:
  ~JournalSink() = default;
};

// A sink that takes everything and keeps nothing, for a target that only answers.
class NullSink final : public JournalSink {
 public:
  void OnRun(const RunHeader&) override {}
  void OnPoint(Point&) override {}
  void OnRunEnd(RunEnd&) override {}
  void OnFileEnd(const FileTotals&) override {}
};

}  // namespace TopconView
