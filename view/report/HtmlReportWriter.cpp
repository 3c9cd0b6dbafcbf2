#include "view/report/HtmlReportWriter.h"

#include <cstring>

#include "topcon/Version.h"
#include "view/leveling/Overall.h"
#include "view/output/ChecksText.h"
#include "view/output/NetworkText.h"
#include "view/report/HtmlText.h"
#include "view/report/MisclosureChart.h"
#include "view/report/NetworkHtml.h"
#include "view/report/ProfileSvg.h"
#include "view/report/ReportStyle.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/TextOutput.h"
#include "view/text/TextSink.h"

namespace TopconView {
namespace {

constexpr std::size_t kRunNameBytes = 200;     // in a run's heading
constexpr std::size_t kTableNameBytes = 80;    // in the table of runs
constexpr std::size_t kVerdictBytes = 300;     // a verdict's text with its reason
constexpr std::size_t kLineBytes = 4000;       // a line of the check texts
constexpr std::size_t kFileEndClosures = 200;  // closures listed at a file's end

bool Unsettled(Verdict::Kind kind) {
  return kind == Verdict::kOutside || kind == Verdict::kNotChecked || kind == Verdict::kWaiting;
}

void AppendAnchor(std::string& out, std::size_t file, std::int64_t run) {
  out += "run-";
  AppendInteger(out, static_cast<std::int64_t>(file) + 1);
  out += '-';
  AppendInteger(out, run);
}

// A line of the check texts (ChecksText), already shown, cut to a length a page can show.
void AppendLine(std::string& out, std::string_view line) {
  AppendHtmlOfShown(out, line.substr(0, kLineBytes));
  if (line.size() > kLineBytes) out += "\xE2\x80\xA6";  // …
}

// A run's check lines as the items of a list, each marked by what it says.
class CheckItems final : public CheckLines {
 public:
  CheckItems(std::string& out, Verdict::Kind verdict) : out_(out), verdict_(verdict) {}
  void Line(CheckLine kind, std::string_view text) override {
    switch (kind) {
      case CheckLine::kFact:
        out_ += "<li>";
        break;
      case CheckLine::kOutside:
        out_ += "<li class=\"outside\">";
        break;
      case CheckLine::kFinding:
        out_ += "<li class=\"finding\">";
        break;
      case CheckLine::kNote:
        out_ += "<li class=\"note\">";
        break;
      case CheckLine::kVerdict:
        out_ += "<li class=\"verdict ";
        out_ += VerdictName(verdict_);
        out_ += "\">";
        break;
    }
    AppendLine(out_, text);
    out_ += "</li>";
  }

 private:
  std::string& out_;
  Verdict::Kind verdict_;
};

void AppendVerdictSpan(std::string& out, const Verdict& verdict, std::optional<Encoding> encoding) {
  out += "<span class=\"verdict ";
  out += VerdictName(verdict.kind);
  out += "\">";
  AppendShortText(out, VerdictText(verdict), encoding, kVerdictBytes);
  out += "</span>";
}

void AppendAmount(std::string& out, const std::optional<double>& value, const char* what, const char* unit,
                  std::string& separator) {
  if (!value) return;
  out += separator;
  out += what;
  out += ' ';
  AppendNumber(out, *value);
  out += ' ';
  out += unit;
  separator = "; ";
}

}  // namespace

HtmlReportWriter::HtmlReportWriter(TextOutput& out, ReportSpool spool, std::optional<Encoding> encoding,
                                   ReportSettings settings)
    : out_(out),
      spool_(std::move(spool)),
      encoding_(encoding),
      settings_(std::move(settings)),
      files_(settings_.files.size()),
      points_(encoding) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    files_[i].shown = ShownName(settings_.files[i]);
    AppendHtmlName(files_[i].html, settings_.files[i]);
  }
}

std::string HtmlReportWriter::Problem() const {
  if (spool_.Failed()) return spool_.Problem();
  if (out_.Failed()) return std::strerror(out_.Error());
  return {};
}

void HtmlReportWriter::OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t) {
  if (index >= files_.size()) files_.resize(index + 1);
  file_ = index;
  files_[index].begun = true;
  if (files_[index].html.empty()) {
    files_[index].shown = ShownName(info.file);
    AppendHtmlName(files_[index].html, info.file);
  }
  if (plugin_.empty()) plugin_ = info.pluginName + " (" + info.fileMask + ", " + info.pluginId + ")";
}

void HtmlReportWriter::OnRun(const RunHeader& run) {
  // Once no more runs can be shown in full, their points are not looked at.
  collecting_ = runs_ < kFullRuns || moreShown_ < kMoreRuns;
  if (!collecting_) return;
  profile_.Begin();
  points_.Begin(run.startPoint);
}

void HtmlReportWriter::OnPoint(const Point& point) {
  if (!collecting_) return;
  profile_.Add(point);
  points_.Add(point);
}

void HtmlReportWriter::OnRunEnd(const ReducedRun& run) {
  const RunChecks& checks = run.checks;
  const bool full = collecting_ && (runs_ < kFullRuns || (Unsettled(checks.verdict.kind) && moreShown_ < kMoreRuns));
  if (full) profile_.Finish();
  ++runs_;

  RunRow row;
  row.file = file_;
  row.run = run.header.number;
  AppendShortText(row.name, run.header.name, encoding_, kTableNameBytes);
  row.stations = checks.stations;
  row.length = checks.Length();
  if (const Closure* decisive = DecisiveClosure(checks)) row.decisive = *decisive;
  row.closures = static_cast<std::int64_t>(checks.sections.size()) + checks.sectionsUnlisted + (checks.closure ? 1 : 0);
  row.kind = checks.verdict.kind;
  AppendShortText(row.verdict, VerdictText(checks.verdict), encoding_, kVerdictBytes);
  row.shown = full;
  table_.Add(std::move(row));

  if (!full) return;
  if (runs_ > kFullRuns) ++moreShown_;
  shown_.insert({file_, run.header.number});
  part_.clear();
  AppendRunPart(part_, run, run.header.name);
  spool_.Write(part_);
  if (part_.capacity() > (1 << 20)) std::string().swap(part_);
}

void HtmlReportWriter::AppendRunPart(std::string& out, const ReducedRun& run, const std::string& name) {
  const RunHeader& header = run.header;
  const RunChecks& checks = run.checks;
  out += "\n<section class=\"run\" id=\"";
  AppendAnchor(out, file_, header.number);
  out += "\"><p class=\"where\">";
  out += files_[file_].html;
  if (header.line == 0) {
    out += ": sights before the first run start record";
  } else {
    out += ", line ";
    AppendInteger(out, header.line);
    out += ", run mode ";
    AppendInteger(out, header.mode);
    if (header.option != 0) {
      out += ", option ";
      AppendInteger(out, header.option);
    }
    if (header.title != header.name) {
      out += ", first named &quot;";
      AppendShortText(out, header.title, encoding_, kRunNameBytes);
      out += "&quot;";
    }
  }
  out += "</p><h2>Run ";
  AppendInteger(out, header.number);
  out += ": &quot;";
  AppendShortText(out, name, encoding_, kRunNameBytes);
  out += "&quot;</h2><p class=\"run-verdict\">verdict: ";
  AppendVerdictSpan(out, checks.verdict, encoding_);
  out += "</p>";

  // The profile.
  std::string label = "Profile of run ";
  AppendInteger(label, header.number);
  label += " of ";
  label += files_[file_].html;
  out += "<figure>";
  if (AppendProfileSvg(out, profile_, checks, encoding_, label)) {
    const ProfileThinning& line = profile_.Line();
    const ProfileThinning& marks = profile_.Marks();
    out += "<figcaption><span class=\"legend-line\">\xE2\x80\x94</span> reduced heights along the run: the start and ";
    out += Plural(profile_.Stations(), "station", "stations");
    out += " (ticks on the distance axis)";
    if (line.Thinned()) {
      out += ", drawn as ";
      AppendInteger(out, static_cast<std::int64_t>(line.Points().size()));
      out += " points: the lowest and highest of every ";
      AppendNumber(out, line.BucketWidth());
      out += " m kept";
    }
    if (marks.Count() > 0) {
      out += "; \xE2\x97\x87 ";  // ◇
      out += Plural(marks.Count(), "intermediate sight", "intermediate sights");
      if (marks.Thinned()) {
        out += ", drawn as ";
        AppendInteger(out, static_cast<std::int64_t>(marks.Points().size()));
      }
    }
    out +=
        "; \xE2\x96\xB2 known points at their known heights, with the misclosure of the section that closes "
        "there (dashed: up or down to where the run\xE2\x80\x99s carried heights put them)";
    if (!checks.closure && checks.endHeight && !checks.endPoint.empty()) {
      out += " (\xE2\x96\xB3 the end point, of no known height at the run\xE2\x80\x99s end)";
    }
    out +=
        "; the strip below the axis: the sections of the checks, each by its own verdict; station limits apart, "
        "above the picture.</figcaption>";
  } else {
    out += "<p class=\"note\">No profile: the run has no reduced heights";
    if (!checks.startHeight) out += " (no start height)";
    out += ".</p>";
  }
  out += "</figure>";
  std::string chart;
  if (AppendMisclosureChart(chart, checks, encoding_)) {
    out += "<figure>" + chart;
    out +=
        "<figcaption>Each section\xE2\x80\x99s own misclosure (bar, by its verdict) against the allowed value "
        "(dashed), in millimetres.</figcaption></figure>";
  }

  // The checks, in the listing's words, each line marked by what it says.
  out += "<h3>Checks</h3><ul class=\"checks\">";
  CheckItems items(out, checks.verdict.kind);
  WriteChecks(items, checks, encoding_);
  out += "</ul>";

  // The points.
  if (points_.Count() == 0) {
    out += "<p class=\"note\">no points</p>";
  } else {
    out += "<details open=\"open\"><summary>Points: ";
    AppendInteger(out, points_.Count());
    if (points_.Count() > static_cast<std::int64_t>(PointTable::kHead + PointTable::kTail)) {
      out += " (the first ";
      AppendInteger(out, static_cast<std::int64_t>(PointTable::kHead));
      out += " and the last ";
      AppendInteger(out, static_cast<std::int64_t>(PointTable::kTail));
      out += " shown)";
    }
    out += "</summary>";
    points_.AppendTo(out);
    out += "</details>";
  }
  out += "<p class=\"back\"><a href=\"#runs\">Back to the table of runs</a></p></section>";
}

std::size_t HtmlReportWriter::FileOfClosure(const Closure& closure) const {
  if (closure.file.empty() || closure.file == files_[file_].shown) return file_;
  for (std::size_t i = file_; i-- > 0;) {
    if (files_[i].begun && files_[i].shown == closure.file) return i;
  }
  return file_;
}

void HtmlReportWriter::OnFileEnd(const ReducedFile& file) {
  FileState& state = files_[file_];
  state.opened = file.opened;
  state.finished = file.finished;
  state.interrupted = file.interrupted;
  state.runs = file.runs;
  state.lines = file.lines;
  tally_.Add(file.tally);
  waiting_ = file.waiting;
  for (const Closure& closure : file.closures) {
    std::string verdict;
    AppendShortText(verdict, VerdictText(closure.verdict), encoding_, kVerdictBytes);
    table_.Settle(FileOfClosure(closure), closure.run, closure, std::move(verdict), file_);
  }
  part_.clear();
  AppendFileEnd(part_, file);
  spool_.Write(part_);
}

void HtmlReportWriter::AppendFileEnd(std::string& out, const ReducedFile& file) {
  out += "\n<section class=\"file-end\" id=\"end-";
  AppendInteger(out, static_cast<std::int64_t>(file_) + 1);
  out += "\"><h3>End of ";
  out += files_[file_].html;
  out += "</h3><p>";
  std::string text =
      Plural(file.total, "byte", "bytes") + " of text, " + Plural(file.lines, "line", "lines") + " read; ";
  AppendCounts(text, file);
  text += '.';
  AppendHtmlOfShown(out, text);
  out += "</p><p>";
  text.clear();
  AppendVerdicts(text, file);
  ForEachLine(text, [&](std::string_view line) { AppendHtmlOfShown(out, line); });
  out += "</p>";

  // The closures told here, in the listing's words, under the listing's headings; a long
  // list cut.
  const std::size_t listed = std::min(file.closures.size(), kFileEndClosures);
  const std::string& shownFile = files_[file_].shown;
  std::optional<FileEndGroup> group;
  for (std::size_t i = 0; i < listed; ++i) {
    const Closure& closure = file.closures[i];
    if (const FileEndGroup of = GroupOf(closure, shownFile); of != group) {
      out += group ? "</ul><h4>" : "<h4>";
      AppendLine(out, HeadingOf(of));
      out += "</h4><ul class=\"closures\">";
      group = of;
    }
    out += "<li class=\"";
    out += VerdictName(closure.verdict.kind);
    out += "\">";
    text.clear();
    AppendFileEndEntry(text, closure, "Run", shownFile, encoding_);
    AppendLine(out, text);
    const std::size_t ofFile = FileOfClosure(closure);
    if (shown_.count({ofFile, closure.run}) > 0) {
      out += " <a class=\"back\" href=\"#";
      AppendAnchor(out, ofFile, closure.run);
      out += "\">(the run)</a>";
    }
    out += "</li>";
  }
  if (group) out += "</ul>";
  if (file.interrupted) {
    text.clear();
    AppendInterrupted(text, file);
    out += "<p class=\"verdict notChecked\">";
    AppendLine(out, text);
    out += "</p>";
  }
  if (file.closures.size() > listed) {
    out += "<p class=\"note\">";
    AppendInteger(out, static_cast<std::int64_t>(file.closures.size() - listed));
    out += " more closures told here are not listed (the listing lists every one); their verdicts are counted.</p>";
  }
  out += "</section>";
}

void HtmlReportWriter::OnAdjustment(const Adjustment& adjustment) {
  adjusted_ = true;
  adjustmentFailed_ = adjustment.Failed();
  adjustedNothing_ = adjustment.AdjustedNothing();
  comparedNothing_ = adjustment.ComparedNothing();
  part_.clear();
  part_ += '\n';
  AppendNetworkHtml(part_, adjustment, encoding_);
  spool_.Write(part_);
  std::string().swap(part_);
}

void HtmlReportWriter::AppendOverall(std::string& out) {
  std::int64_t notImported = 0, incomplete = 0;
  for (const FileState& state : files_) {
    notImported += !state.begun || !state.opened;
    incomplete += state.begun && state.opened && (!state.finished || state.interrupted);
  }
  CheckFacts facts;
  facts.tally = tally_;
  facts.waiting = waiting_;
  facts.notImported = notImported;
  facts.incomplete = incomplete;
  facts.adjustmentFailed = adjustmentFailed_;
  facts.adjustedNothing = adjustedNothing_;
  facts.comparedNothing = comparedNothing_;
  const OverallWords words = WordsOf(OverallOf(facts));
  const CheckTally& t = tally_;
  out += "<div class=\"overall ";
  out += words.name;
  out += "\" id=\"verdict\"><span class=\"word\">";
  out += words.word;
  out += "</span>";
  std::string said;
  const auto say = [&](const std::string& sentence) {
    if (!said.empty()) said += "; ";
    said += sentence;
  };
  if (t.failed > 0) say(Plural(t.failed, "run", "runs") + " FAILED its check" + (t.failed > 1 ? "s" : ""));
  if (adjusted_ && adjustmentFailed_) say("the adjustment of the network FAILED its check");
  if (t.notChecked > 0) say(Plural(t.notChecked, "run", "runs") + " NOT CHECKED");
  if (waiting_ > 0) say(Plural(waiting_, "run waits", "runs wait") + " for a known height no file gave");
  if (notImported > 0) say(Plural(notImported, "file", "files") + " not imported");
  if (incomplete > 0) say(Plural(incomplete, "import", "imports") + " incomplete or interrupted");
  if (adjustedNothing_) say("the adjustment adjusted nothing: no section reaches a point of known height");
  if (comparedNothing_) say("the free adjustment compared no control height");
  if (said.empty() && runs_ > 0) {
    if (t.within > 0) {
      say("every run within the tolerance");
    } else if (t.closed > 0) {
      say("every run closes; no tolerance was given, so no misclosure was judged");
    } else {
      say("every run accepted as an open line");
    }
  }
  if (said.empty()) said = "the files hold no runs";
  out += "<span class=\"said\">";
  AppendHtmlOfShown(out, said);
  out += ".</span><br/><span class=\"note\">";
  ReducedFile counted;  // the listing's line of verdicts, over every file
  counted.tally = tally_;
  counted.waiting = waiting_;
  std::string verdicts;
  AppendVerdicts(verdicts, counted);
  ForEachLine(verdicts, [&](std::string_view line) { AppendHtmlOfShown(out, line); });
  out += "</span></div>";
}

void HtmlReportWriter::AppendFacts(std::string& out) {
  const CheckSettings& checks = settings_.checks;
  out += "<table class=\"facts\"><tbody><tr><th>files</th><td>";
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const FileState& state = files_[i];
    if (i > 0) out += "<br/>";
    out += state.html;
    out += ": ";
    std::string text;
    if (!state.begun) {
      text = "not imported (it could not be opened)";
    } else if (!state.opened) {
      text = "nothing imported (the plug-in could not open or load it)";
    } else {
      text = Plural(state.runs, "run", "runs") + ", " + Plural(state.lines, "line", "lines");
      if (state.interrupted) {
        text += ", interrupted";
      } else if (!state.finished) {
        text += ", import incomplete";
      }
    }
    AppendHtmlOfShown(out, text);
  }
  out += "</td></tr><tr><th>control list</th><td>";
  if (settings_.control.empty()) {
    out += "none";
  } else {
    AppendHtmlName(out, settings_.control);
  }
  out += "</td></tr><tr><th>tolerance</th><td>";
  if (checks.tolerance) {
    AppendNumber(out, *checks.tolerance);
    out += checks.per == CheckSettings::Per::kKilometre
               ? " mm per square root of a section&#39;s length in km (--tolerance)"
               : " mm per square root of a section&#39;s number of stations (--tolerance-stations)";
  } else {
    out += "none given: misclosures are shown, not judged";
  }
  out += "</td></tr><tr><th>station limits</th><td>";
  std::string limits, separator;
  AppendAmount(limits, checks.maxSight, "longest sight", "m", separator);
  AppendAmount(limits, checks.maxImbalance, "station imbalance", "m", separator);
  AppendAmount(limits, checks.maxTotalImbalance, "imbalance over a run", "m", separator);
  AppendAmount(limits, checks.maxSpreadMm, "spread of repeated readings", "mm", separator);
  AppendAmount(limits, checks.minReading, "lowest reading", "m", separator);
  out += limits.empty() ? "none" : limits;
  out += "</td></tr><tr><th>open lines</th><td>";
  out += checks.acceptOpen ? "a run that ends on no known height is accepted as an open line (--accept-open)"
                           : "a run that ends on no known height is not checked";
  out += "</td></tr><tr><th>code page</th><td>";
  if (encoding_) {
    out += EncodingName(*encoding_);
  } else {
    out += "none given: bytes of names from 0x80 up are shown as \\xHH";
  }
  out += "</td></tr><tr><th>adjustment</th><td>";
  if (settings_.adjust) {
    out += "by least squares, weights 1/";
    out += settings_.adjustment.weighting == Weighting::kStations ? "stations" : "length";
    out += ", a-priori sigma ";
    AppendNumber(out, settings_.adjustment.sigma);
    out += ' ';
    out += SigmaUnit(settings_.adjustment.weighting);
    if (settings_.adjustment.free) out += ", free: held by the mean of the control heights";
    if (adjusted_) out += adjustmentFailed_ ? ": <a href=\"#network\">FAILED</a>" : ": <a href=\"#network\">passed</a>";
  } else {
    out += "not asked for (--adjust)";
  }
  out += "</td></tr><tr><th>checked</th><td>";
  AppendHtmlOfShown(out, settings_.date);
  out += "</td></tr><tr><th>program</th><td>topcon-view " TOPCON_VERSION_TEXT;
  if (!plugin_.empty()) {
    out += "; plug-in ";
    AppendHtmlOfShown(out, plugin_);
  }
  out += "</td></tr></tbody></table>";
}

void HtmlReportWriter::AppendHead(std::string& out) {
  out +=
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>"
      "\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<meta name=\"generator\" "
      "content=\"topcon-view " TOPCON_VERSION_TEXT "\"/>\n<title>Leveling check: ";
  for (std::size_t i = 0; i < files_.size() && i < 3; ++i) {
    if (i > 0) out += ", ";
    out += files_[i].html;
  }
  if (files_.size() > 3) out += ", \xE2\x80\xA6";
  out += "</title>\n<style>";
  out += ReportStyle();
  out += "</style>\n</head>\n<body>\n<header><h1>Leveling check</h1>";
  AppendOverall(out);
  AppendFacts(out);
  out += "</header>\n<section class=\"runs-table\" id=\"runs\"><h2>Runs</h2><p class=\"note\">";
  const std::int64_t shown = static_cast<std::int64_t>(shown_.size());
  std::string text = Plural(runs_, "run", "runs");
  if (shown == runs_) {
    text += runs_ == 1 ? ", shown in full below." : ", each shown in full below.";
  } else {
    text += "; " + std::to_string(shown) + " shown in full below (the first " + std::to_string(kFullRuns) +
            ", then up to " + std::to_string(kMoreRuns) +
            " more that failed, were not checked or wait for a height); the others have their row here only.";
  }
  if (table_.Unlisted() > 0) {
    text += " The table lists the first " + std::to_string(RunTable::kListed) + " runs and up to " +
            std::to_string(RunTable::kMoreListed) + " more that failed, were not checked or wait for a height.";
  }
  AppendHtmlOfShown(out, text);
  out += "</p>";
  std::vector<std::string> names;
  names.reserve(files_.size());
  for (const FileState& state : files_) names.push_back(state.html);
  table_.AppendTo(out, names);
  out += "</section>\n";
}

void HtmlReportWriter::OnEnd() {
  std::string head;
  AppendHead(head);
  out_ << head;
  std::string().swap(head);
  spool_.CopyTo(out_);
  std::string footer = "\n<footer><p>End of the report: topcon-view " TOPCON_VERSION_TEXT ", checked ";
  AppendHtmlOfShown(footer, settings_.date);
  footer += ".</p></footer>\n</body>\n</html>\n";
  out_ << footer;
  out_.Flush();
}

}  // namespace TopconView
