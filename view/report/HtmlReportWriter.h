// The report (--report FILE.html): one self-contained HTML page for a reviewer, written
// beside the output form asked for. It needs no network, no other file and no script:
// its style sheet is in it, its pictures are inline SVG. It is XHTML-compatible HTML5
// (every element closed, attributes quoted, only XML's character references), so that an
// XML parser reads it too.
//
// The page: a heading with the overall verdict (in words and colour), the files, the
// control list, the checks asked for, the date of the check and the program's version,
// and the table of runs (ReportHead, RunTable); then each run's part: its profile
// (ProfileSvg), its checks and findings in the listing's words (ChecksText), its table of
// points (PointTable) (RunPart); at each file's end its counts and the closures told
// there, as the listing shows them (FileEnd); with --adjust the network (NetworkHtml).
//
// Written as the import streams: each run's part goes to a spool (ReportSpool) when the
// run ends; at the end the head, which only then knows the overall verdict and the table
// of runs, is written and the spool copied behind it. What is kept meanwhile is bounded
// whatever the input's size: the current run's profile (thinned) and first and last
// points, the table's rows (bounded), a few counts (ReportPage). Runs shown in full are
// bounded too (kFullRuns, then up to kMoreRuns that failed, were not checked or wait for a
// height), so that the page of a 100 MB file stays a few MB; the page says what it leaves
// out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "view/output/BookOrder.h"
#include "view/output/OutputSink.h"
#include "view/report/PointTable.h"
#include "view/report/ReportPage.h"
#include "view/report/ReportSpool.h"
#include "view/report/RunProfile.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class HtmlReportWriter final : public OutputSink {
 public:
  HtmlReportWriter(TextOutput& out, ReportSpool spool, std::optional<Encoding> encoding, ReportSettings settings);

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const ReducedPoint& point) override;
  void OnStation(const Station& station) override;
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& file) override;
  void OnAdjustment(const Adjustment& adjustment) override;
  void OnSettlement(const Settlement& settlement) override;
  void OnLoops(const LoopCheck& check) override;
  // Writes the head and copies the spool behind it.
  void OnEnd() override;
  // The spool or the page could not be written.
  bool Failed() const override { return spool_.Failed() || out_.Failed(); }
  // Why, in the system's words.
  std::string Problem() const;

 private:
  TextOutput& out_;
  ReportSpool spool_;
  std::optional<Encoding> encoding_;
  ReportSettings settings_;
  PageState page_;
  bool collecting_ = false;  // the run may be shown in full: its profile and points are kept
  RunProfile profile_;
  PointTable points_;
  BookOrder order_;    // the open station's rows for the point table, in the level book's order
  OutputBuffer part_;  // what goes to the spool next
};

}  // namespace TopconView
