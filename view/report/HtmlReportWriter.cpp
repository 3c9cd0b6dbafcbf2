/*
 * Builds the report from the import's events. OnRun decides whether a run's points are collected,
 * OnPoint and OnStation pass them on to the profile and the point table, and OnRunEnd adds the
 * run's row and, for a run shown in full, spools its part. The handlers for file ends, loops,
 * adjustment and settlement spool their sections and leave their outcome in page_. OnEnd must come
 * last: it writes the head from page_, copies the spool and closes the page.
 */
#include "view/report/HtmlReportWriter.h"

#include <cstring>
#include <utility>

#include "topcon/Version.h"
#include "view/output/LoopsText.h"
#include "view/report/FileEnd.h"
#include "view/report/HtmlText.h"
#include "view/report/LoopsHtml.h"
#include "view/report/NetworkHtml.h"
#include "view/report/NetworkSchematic.h"
#include "view/report/ReportHead.h"
#include "view/report/RunPart.h"
#include "view/report/SettlementHtml.h"
#include "view/text/Escape.h"

namespace TopconView {
namespace {

constexpr std::size_t kTableNameBytes = 80;  // in the table of runs

// Runs with these verdicts still get a full part when the first kFullRuns are used up, until
// kMoreRuns of them are shown.
bool Unsettled(Verdict::Kind kind) {
  return kind == Verdict::kOutside || kind == Verdict::kNotChecked || kind == Verdict::kWaiting;
}

}  // namespace

HtmlReportWriter::HtmlReportWriter(TextOutput& out, ReportSpool spool, std::optional<Encoding> encoding,
                                   ReportSettings settings)
    : out_(out), spool_(std::move(spool)), encoding_(encoding), settings_(std::move(settings)), points_(encoding) {
  // The names from the settings are prepared at once, so that a file has its name on the page even
  // if it never begins.
  page_.files.resize(settings_.files.size());
  for (std::size_t i = 0; i < page_.files.size(); ++i) {
    page_.files[i].shown = ShownName(settings_.files[i]);
    AppendHtmlName(page_.files[i].html, settings_.files[i]);
  }
}

// The spool's problem goes before the page's; an empty string means that neither failed.
std::string HtmlReportWriter::Problem() const {
  if (spool_.Failed()) return spool_.Problem();
  if (out_.Failed()) return std::strerror(out_.Error());
  return {};
}

void HtmlReportWriter::OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t) {
  // An index beyond the settings' files gets its slot here; its html is still empty, so the name
  // is taken from info below.
  if (index >= page_.files.size()) page_.files.resize(index + 1);
  page_.file = index;
  PageFile& file = page_.files[index];
  file.begun = true;
  if (file.html.empty()) {
    file.shown = ShownName(info.file);
    AppendHtmlName(file.html, info.file);
  }
  // The first file begun sets the plugin's text, and later files leave it as it is.
  if (page_.plugin.empty()) page_.plugin = info.pluginName + " (" + info.fileMask + ", " + info.pluginId + ")";
}

// The verdict is not known until the run ends, so a run is collected while either quota has room,
// and OnRunEnd decides whether it is shown.
void HtmlReportWriter::OnRun(const RunHeader& run) {
  // Once no more runs can be shown in full, their points are not looked at.
  collecting_ = page_.runs < kFullRuns || page_.moreShown < kMoreRuns;
  if (!collecting_) return;
  profile_.Begin();
  points_.Begin(run);
}

// The profile takes the points as they arrive. The table's rows go through order_, which may hold
// them back until the station is flushed.
void HtmlReportWriter::OnPoint(const ReducedPoint& point) {
  if (!collecting_) return;
  profile_.Add(point);
  order_.Add(point, [this](const ReducedPoint& row) { points_.Add(row); });
}

void HtmlReportWriter::OnStation(const Station&) {
  order_.Flush([this](const ReducedPoint& row) { points_.Add(row); });
}

void HtmlReportWriter::OnRunEnd(const ReducedRun& run) {
  // Rows of the last station may still wait in order_; left there, they would be missing from this
  // run's table and could turn up in the next one's.
  order_.Flush([this](const ReducedPoint& row) { points_.Add(row); });
  const RunChecks& checks = run.checks;
  // page_.runs does not count this run yet. If kFullRuns were 3, the first three runs would pass
  // with 0, 1 and 2; from the fourth on, only an unsettled verdict qualifies, while moreShown has
  // room.
  const bool full =
      collecting_ && (page_.runs < kFullRuns || (Unsettled(checks.verdict.kind) && page_.moreShown < kMoreRuns));
  if (full) profile_.Finish();
  ++page_.runs;

  RunRow row;
  row.file = page_.file;
  row.run = run.header.number;
  AppendShortText(row.name, run.header.name, encoding_, kTableNameBytes);
  row.stations = checks.stations;
  row.length = checks.Length();
  if (const Closure* decisive = DecisiveClosure(checks)) row.decisive = *decisive;
  // Adds the sections listed, those only counted and the run's own closure: 4 listed, 2 unlisted
  // and a closure make 7.
  row.closures = static_cast<std::int64_t>(checks.sections.size()) + checks.sectionsUnlisted + (checks.closure ? 1 : 0);
  row.kind = checks.verdict.kind;
  AppendShortVerdict(row.verdict, checks.verdict, encoding_);
  row.shown = full;
  page_.table.Add(std::move(row));

  if (!full) return;
  // page_.runs now includes this run, so with a kFullRuns of 3 the third run leaves moreShown
  // alone and the fourth is the first to use it.
  if (page_.runs > kFullRuns) ++page_.moreShown;
  // AppendFileEnd links to the runs entered here, so an entry must go with a part that is spooled.
  page_.shown.insert({page_.file, run.header.number});
  part_.clear();
  AppendRunPart(part_, run, {page_.file, page_.files[page_.file].html, profile_, points_}, encoding_);
  spool_.Write(part_);
  // The buffer is kept from run to run to save allocations; only one that grew beyond 1 MiB (1 <<
  // 20 bytes) is cut back.
  if (part_.capacity() > (1 << 20)) part_.ShrinkTo(256);
}

void HtmlReportWriter::OnFileEnd(const ReducedFile& file) {
  PageFile& state = page_.files[page_.file];
  state.opened = file.opened;
  state.finished = file.finished;
  state.interrupted = file.interrupted;
  state.runs = file.runs;
  state.lines = file.lines;
  page_.tally.Add(file.tally);
  // Replaced, not added up like the tally: the value of the file that ended last stays.
  page_.waiting = file.waiting;
  for (const Closure& closure : file.closures) {
    std::string verdict;
    AppendShortVerdict(verdict, closure.verdict, encoding_);
    page_.table.Settle(FileOfClosure(page_, closure), closure.run, closure, std::move(verdict), page_.file);
  }
  part_.clear();
  AppendFileEnd(part_, file, page_, encoding_);
  spool_.Write(part_);
}

void HtmlReportWriter::OnLoops(const LoopCheck& check) {
  page_.loopsFailed = check.loops.Failed();
  // The head names the closures outside the tolerance, a few of them, with their links.
  for (std::size_t c = 0; c < check.loops.closures.size() && page_.failedLoops.size() < 20; ++c) {
    if (check.loops.closures[c].verdict == LoopVerdict::kOutside) {
      page_.failedLoops.push_back({ClosureAnchor(check.loops, c), ClosureName(check.loops, c)});
    }
  }
  // Runs that only the loops check take their verdict, as the tally of the program does.
  for (const RunByLoops& run : check.runs) {
    // Moves the run from one count to another, so the total stays the same: with 5 not checked and
    // 2 runs here, 3 remain. This relies on the tallies added in OnFileEnd having counted the run
    // as not checked. A loops verdict neither within nor outside counts as closed.
    --page_.tally.notChecked;
    page_.tally.Count(run.verdict == LoopVerdict::kWithin    ? Verdict::kWithin
                      : run.verdict == LoopVerdict::kOutside ? Verdict::kOutside
                                                             : Verdict::kClosed);
  }
  page_.runsByLoops = static_cast<std::int64_t>(check.runs.size());
  part_.clear();
  part_ += '\n';
  AppendLoopsHtml(part_, check, encoding_);
  spool_.Write(part_);
  part_.ShrinkTo(256);
}

void HtmlReportWriter::OnAdjustment(const Adjustment& adjustment) {
  page_.adjusted = true;
  NameSuspects(adjustment, encoding_, page_);
  page_.adjustmentFailed = adjustment.Failed();
  page_.adjustedNothing = adjustment.AdjustedNothing();
  page_.comparedNothing = adjustment.ComparedNothing();
  part_.clear();
  part_ += '\n';
  AppendNetworkHtml(part_, adjustment, encoding_);
  spool_.Write(part_);
  part_.ShrinkTo(256);
}

void HtmlReportWriter::OnSettlement(const Settlement& settlement) {
  page_.alarmed = settlement.Alarmed();
  part_.clear();
  part_ += '\n';
  AppendSettlementHtml(part_, settlement, encoding_);
  spool_.Write(part_);
  part_.ShrinkTo(256);
}

void HtmlReportWriter::OnEnd() {
  {
    // The head has a scope of its own, so that its buffer is freed before the spool is copied.
    OutputBuffer head;
    AppendHead(head, settings_, encoding_, page_);
    out_ << head;
  }
  spool_.CopyTo(out_);
  OutputBuffer footer;
  footer = "\n<footer><p>End of the report: topcon-view " TOPCON_VERSION_TEXT ", checked ";
  AppendHtmlOfShown(footer, settings_.date);
  footer += ".</p></footer>\n</body>\n</html>\n";
  out_ << footer;
  out_.Flush();
}

}  // namespace TopconView
