// Reduces each run on its way from the journal to an output form: points get their
// reduced heights, run ends their checks, and a run that ends on a point whose height the
// file gives (its own start point, or another run's) its misclosure.
//
// A closure on a height that comes later in the file is told at the file's end. Only the
// given heights by point name and the open closures are kept, never a run's sights.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "view/journal/JournalSink.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/RunReduction.h"

namespace TopconView {

class ReducingSink final : public JournalSink {
 public:
  // `tolerance`: millimetres per square root of a run's length in kilometres.
  ReducingSink(LevelingSink& out, std::optional<double> tolerance)
      : out_(out), reduction_(out), tolerance_(tolerance) {}

  void OnRun(const RunHeader& run) override;
  void OnPoint(const Point& point) override;  // reduced on its way
  void OnRunEnd(const RunEnd& run) override;
  void OnFileEnd(const FileTotals& totals) override;
  bool Failed() const override { return out_.Failed(); }

  // A closure was outside the tolerance.
  bool ToleranceExceeded() const { return exceeded_; }

 private:
  struct Given {
    double height;
    std::int64_t run;
  };
  // Completes a closure on `given`.
  Closure Close(Closure closure, const Given& given);

  LevelingSink& out_;
  RunReduction reduction_;
  std::optional<double> tolerance_;
  std::map<std::string, Given> given_;  // start heights the file gives, the first for each point
  std::vector<Closure> open_;           // runs that end on a point of no given height yet
  bool exceeded_ = false;
};

}  // namespace TopconView
