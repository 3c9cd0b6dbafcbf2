// A journal sink that keeps everything it is told, for tests that look at a whole import.
#pragma once

#include <csignal>
#include <string_view>
#include <vector>

#include "topcon/RecordLoop.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/ReducedJournal.h"

namespace TopconView {

struct RecordedRun {
  RunHeader header;
  std::vector<Point> points;
  ReducedRun end;
};

class RecordingSink final : public LevelingSink {
 public:
  void OnRun(const RunHeader& run) override { runs.push_back({run, {}, {}}); }
  void OnPoint(const Point& point) override { runs.back().points.push_back(point); }
  void OnRunEnd(const ReducedRun& run) override { runs.back().end = run; }
  void OnFileEnd(const ReducedFile& end) override { totals = end; }

  std::vector<RecordedRun> runs;
  ReducedFile totals;
};

// Imports `text` from memory into a journal, reduced, and answers what it streamed.
inline RecordingSink Record(std::string_view text, std::optional<double> tolerance = std::nullopt,
                            const volatile std::sig_atomic_t* stop = nullptr) {
  RecordingSink recording;
  ReducedJournal journal(recording, tolerance, stop);
  Topcon::ParseText(text, journal.Target());
  journal.Finish();
  return recording;
}

}  // namespace TopconView
