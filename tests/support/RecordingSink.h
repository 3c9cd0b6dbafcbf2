// A journal sink that keeps everything it is told, for tests that look at a whole import.
#pragma once

#include <csignal>
#include <string_view>
#include <vector>

#include "tools/Journal.h"
#include "tools/ReducingSink.h"
#include "topcon/RecordLoop.h"

namespace TopconView {

struct RecordedRun {
  RunHeader header;
  std::vector<Point> points;
  RunEnd end;
};

class RecordingSink final : public JournalSink {
 public:
  void OnRun(const RunHeader& run) override { runs.push_back({run, {}, {}}); }
  void OnPoint(const Point& point) override { runs.back().points.push_back(point); }
  void OnRunEnd(const RunEnd& run) override { runs.back().end = run; }
  void OnFileEnd(const FileTotals& end) override { totals = end; }

  std::vector<RecordedRun> runs;
  FileTotals totals;
};

// Imports `text` from memory into a journal, reduced, and answers what it streamed.
inline RecordingSink Record(std::string_view text, std::optional<double> tolerance = std::nullopt,
                            const volatile std::sig_atomic_t* stop = nullptr) {
  RecordingSink recording;
  ReducingSink reducing(recording, tolerance);
  JournalTarget journal(reducing, stop);
  Topcon::ParseText(text, journal);
  journal.Finish();
  return recording;
}

}  // namespace TopconView
