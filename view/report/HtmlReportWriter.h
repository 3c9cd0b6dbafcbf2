// The report (--report FILE.html): one self-contained HTML page for a reviewer, written
// beside the output form asked for. It needs no network, no other file and no script:
// its style sheet is in it, its pictures are inline SVG. It is XHTML-compatible HTML5
// (every element closed, attributes quoted, only XML's character references), so that an
// XML parser reads it too.
//
// The page: a heading with the overall verdict (in words and colour), the files, the
// control list, the checks asked for, the date of the check and the program's version;
// the table of runs (RunTable); then each run's part: its profile (ProfileSvg), its
// checks and findings in the listing's words (ChecksText), its table of points
// (PointTable); at each file's end its counts and the closures told there, as the
// listing shows them; with --adjust the network (NetworkHtml).
//
// Written as the import streams: each run's part goes to a spool (ReportSpool) when the
// run ends; at the end the head, which only then knows the overall verdict and the table
// of runs, is written and the spool copied behind it. What is kept meanwhile is bounded
// whatever the input's size: the current run's profile (thinned) and first and last
// points, the table's rows (bounded), a few counts. Runs shown in full are bounded too
// (kFullRuns, then up to kMoreRuns that failed, were not checked or wait for a height),
// so that the page of a 100 MB file stays a few MB; the page says what it leaves out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "view/adjustment/Network.h"
#include "view/leveling/CheckSettings.h"
#include "view/output/OutputSink.h"
#include "view/report/PointTable.h"
#include "view/report/ReportSpool.h"
#include "view/report/RunProfile.h"
#include "view/report/RunTable.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

// What the report says of the check itself.
struct ReportSettings {
  std::vector<std::string> files;  // as named on the command line
  std::string control;             // the control list; empty: none
  CheckSettings checks;
  bool adjust = false;
  AdjustmentSettings adjustment;
  std::string date;  // when the check was made, as shown
};

class HtmlReportWriter final : public OutputSink {
 public:
  static constexpr std::int64_t kFullRuns = 50, kMoreRuns = 50;

  HtmlReportWriter(TextOutput& out, ReportSpool spool, std::optional<Encoding> encoding, ReportSettings settings);

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const Point& point) override;
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& file) override;
  void OnAdjustment(const Adjustment& adjustment) override;
  // Writes the head and copies the spool behind it.
  void OnEnd() override;
  // The spool or the page could not be written.
  bool Failed() const override { return spool_.Failed() || out_.Failed(); }
  // Why, in the system's words.
  std::string Problem() const;

 private:
  struct FileState {
    bool begun = false, opened = false, finished = false, interrupted = false;
    std::int64_t runs = 0, lines = 0;
    std::string shown;  // its name as the listing shows it
    std::string html;   // as HTML
  };
  void AppendRunPart(std::string& out, const ReducedRun& run, const std::string& name);
  void AppendFileEnd(std::string& out, const ReducedFile& file);
  void AppendHead(std::string& out);
  void AppendOverall(std::string& out);
  void AppendFacts(std::string& out);
  std::size_t FileOfClosure(const Closure& closure) const;

  TextOutput& out_;
  ReportSpool spool_;
  std::optional<Encoding> encoding_;
  ReportSettings settings_;
  std::vector<FileState> files_;
  std::size_t file_ = 0;     // the file being imported
  std::string plugin_;       // what the plug-in says of itself
  bool collecting_ = false;  // the run may be shown in full: its profile and points are kept
  RunProfile profile_;
  PointTable points_;
  RunTable table_;
  std::set<std::pair<std::size_t, std::int64_t>> shown_;  // runs with their part in the page
  std::int64_t moreShown_ = 0;                            // of those beyond the first kFullRuns
  std::int64_t runs_ = 0;
  CheckTally tally_;          // the final verdicts of every file so far
  std::int64_t waiting_ = 0;  // runs still waiting after the last file seen
  bool adjusted_ = false, adjustmentFailed_ = false, adjustedNothing_ = false, comparedNothing_ = false;
  std::string part_;  // what goes to the spool next
};

}  // namespace TopconView
