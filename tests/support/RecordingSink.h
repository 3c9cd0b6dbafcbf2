// A journal sink that keeps everything it is told, for tests that look at a whole import.
#pragma once

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "topcon/RecordLoop.h"
#include "view/leveling/KeyedHeights.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/ReducedJournal.h"
#include "view/leveling/Survey.h"

namespace TopconView {

// A file's end as it was told, its closures made and kept.
struct RecordedFile : FileTotals {
  std::vector<Closure> closures;
  CheckTally tally;
  std::int64_t waiting = 0;
};

// A point as it was told: the journal's point, with what the reduction made of it.
struct RecordedPoint : Point {
  PointReduction reduction;

  ReducedPoint View() const { return {*this, reduction}; }
};

struct RecordedRun {
  RunHeader header;
  std::vector<RecordedPoint> points;
  ReducedRun end;
  std::vector<Station> stations;  // as the reduction closed them
};

class RecordingSink final : public LevelingSink {
 public:
  void OnRun(const RunHeader& run) override { runs.push_back({run, {}, {}, {}}); }
  void OnPoint(const ReducedPoint& point) override {
    RecordedPoint& kept = runs.back().points.emplace_back(RecordedPoint{point.point, point.reduction});
    kept.name = point.Name();  // a station's sight passes its name as a share
  }
  void OnStation(const Station& station) override { runs.back().stations.push_back(station); }
  void OnRunEnd(const ReducedRun& run) override { runs.back().end = run; }
  void OnFileEnd(const ReducedFile& end) override {
    static_cast<FileTotals&>(totals) = end;
    totals.closures.assign(end.closures.begin(), end.closures.end());
    totals.tally = end.tally;
    totals.waiting = end.waiting;
  }

  std::vector<RecordedRun> runs;
  RecordedFile totals;
};

// Imports `text` from memory into a journal, reduced, and answers what it streamed.
inline RecordingSink Record(std::string_view text, std::optional<double> tolerance = std::nullopt,
                            const volatile std::sig_atomic_t* stop = nullptr) {
  RecordingSink recording;
  Survey survey;
  survey.settings.tolerance = tolerance;
  ReducedJournal journal(recording, survey, true, stop);
  Topcon::ParseText(text, journal.Target());
  journal.Finish();
  return recording;
}

// Imports each of `texts` in turn with the checks of `survey`, as one invocation does
// with several files, and answers what each streamed.
inline std::vector<RecordingSink> RecordFiles(const std::vector<std::string_view>& texts,
                                              const std::vector<std::string>& names, Survey& survey) {
  std::vector<RecordingSink> recorded(texts.size());
  // As the program does: every height the files key is known before any run is reduced.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    survey.known.BeginFile(i, names[i]);
    KeyedHeights keyed(survey.settings.ignoreCase);
    Topcon::ParseText(texts[i], keyed.Target());
    keyed.Finish();
    keyed.AddTo(survey.known);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    survey.known.BeginFile(i, names[i]);
    ReducedJournal journal(recorded[i], survey, i + 1 == texts.size());
    Topcon::ParseText(texts[i], journal.Target());
    journal.Finish();
  }
  return recorded;
}

// The same, the files named "file1.txt", "file2.txt" and so on.
inline std::vector<RecordingSink> RecordFiles(const std::vector<std::string_view>& texts, Survey& survey) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < texts.size(); ++i) names.push_back("file" + std::to_string(i + 1) + ".txt");
  return RecordFiles(texts, names, survey);
}

}  // namespace TopconView
