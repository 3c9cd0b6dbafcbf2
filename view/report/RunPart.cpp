/*
 * Turns one finished run into a self-contained section of XHTML, appended to the caller's buffer
 * in reading order: heading, profile, misclosure chart, checks, points. The figures and verdicts
 * come from the run's header and checks, the picture and the point table from what was kept while
 * it streamed. Check lines arrive through CheckItems, which WriteChecks drives piece by piece.
 * Parts with nothing to show are replaced by a note or left out, so the section stays well formed.
 */
#include "view/report/RunPart.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "view/output/ChecksText.h"
#include "view/report/HtmlText.h"
#include "view/report/MisclosureChart.h"
#include "view/report/ProfileSvg.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

constexpr std::size_t kRunNameBytes = 200;  // in a run's heading

// A run's check lines as the items of a list, each marked by what it says, and cut to what
// a page shows: only that much of a line is kept.
class CheckItems final : public CheckLines {
 public:
  CheckItems(OutputBuffer& out, Verdict::Kind verdict) : out_(out), verdict_(verdict) {}
  // Opens the list item that End closes, so each line has to come as Begin, its Text pieces, then
  // End. The class chosen here is what the style sheet colours the line by.
  void Begin(CheckLine kind) override {
    line_.clear();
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
  }
  void Text(std::string_view part) override {
    // One byte beyond the limit is kept, so that a line cut short can be told from one that just
    // fits. Were the limit 10, pieces of 8 and 6 bytes would leave 8 + 3 = 11, and later pieces
    // would be ignored. The test also keeps the subtraction from going below zero, which would
    // wrap around as the sizes are unsigned.
    if (line_.size() <= kCheckLineBytes) line_.append(part.substr(0, kCheckLineBytes + 1 - line_.size()));
  }
  void End() override {
    // The text is held back until here because its full length, and so whether it must be cut, is
    // not known before the last piece.
    AppendCheckLine(out_, line_);
    out_ += "</li>";
  }

 private:
  OutputBuffer& out_;
  Verdict::Kind verdict_;
  std::string line_;  // the line's first kCheckLineBytes + 1 bytes
};

void AppendVerdictSpan(OutputBuffer& out, const Verdict& verdict, std::optional<Encoding> encoding) {
  out += "<span class=\"verdict ";
  out += VerdictName(verdict.kind);
  out += "\">";
  AppendShortVerdict(out, verdict, encoding);
  out += "</span>";
}

// Where the run stands in its file, and its heading with its verdict.
void AppendRunHeading(OutputBuffer& out, const RunHeader& header, const RunChecks& checks, const std::string& fileHtml,
                      std::optional<Encoding> encoding) {
  out += "<p class=\"where\">";
  // Already HTML, so it goes out as it is; the names from the header below are raw and go through
  // AppendShortText with the encoding.
  out += fileHtml;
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
    // The earlier name is told just when it differs from the one in the heading.
    if (header.Title() != header.name) {
      out += ", first named &quot;";
      AppendShortText(out, header.Title(), encoding, kRunNameBytes);
      out += "&quot;";
    }
  }
  out += "</p><h2>Run ";
  AppendInteger(out, header.number);
  out += ": &quot;";
  AppendShortText(out, header.name, encoding, kRunNameBytes);
  out += "&quot;</h2><p class=\"run-verdict\">verdict: ";
  AppendVerdictSpan(out, checks.verdict, encoding);
  out += "</p>";
}

// What the profile draws, and what of it was thinned.
void AppendProfileCaption(OutputBuffer& out, const RunProfile& profile, const RunChecks& checks) {
  const ProfileThinning& line = profile.Line();
  const ProfileThinning& marks = profile.Marks();
  out += "<figcaption><span class=\"legend-line\">\xE2\x80\x94</span> reduced heights along the run: the start and ";
  out += Plural(profile.Stations(), "station", "stations");
  out += " (ticks on the distance axis)";
  // The caption owns up to thinning, so that a reader does not take the drawn points for all the
  // measured ones.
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
  // The hollow triangle is explained just when the run ends at a named point with a carried height
  // but no closure to compare it with.
  if (!checks.closure && checks.endHeight && !checks.endPoint.empty()) {
    out += " (\xE2\x96\xB3 the end point, of no known height at the run\xE2\x80\x99s end)";
  }
  out +=
      "; the strip below the axis: the sections of the checks, each by its own verdict; station limits apart, "
      "above the picture.</figcaption>";
}

void AppendPoints(OutputBuffer& out, const PointTable& points) {
  if (points.Count() == 0) {
    out += "<p class=\"note\">no points</p>";
    return;
  }
  out += "<details open=\"open\"><summary>Points: ";
  AppendInteger(out, points.Count());
  // The note appears once points are really left out: with a head of 3 and a tail of 2, a run of 5
  // points has none, a run of 6 has it.
  if (points.Count() > static_cast<std::int64_t>(PointTable::kHead + PointTable::kTail)) {
    out += " (the first ";
    AppendInteger(out, static_cast<std::int64_t>(PointTable::kHead));
    out += " and the last ";
    AppendInteger(out, static_cast<std::int64_t>(PointTable::kTail));
    out += " shown)";
  }
  out += "</summary>";
  points.AppendTo(out);
  out += "</details>";
}

}  // namespace

void AppendRunPart(OutputBuffer& out, const ReducedRun& run, const RunKept& kept, std::optional<Encoding> encoding) {
  const RunHeader& header = run.header;
  const RunChecks& checks = run.checks;
  out += "\n<section class=\"run\" id=\"";
  // The file's index goes in with the run's number, as two files may both have a run 1 and an id
  // must be unique in the page.
  AppendRunAnchor(out, kept.file, header.number);
  out += "\">";
  AppendRunHeading(out, header, checks, kept.fileHtml, encoding);

  // The profile.
  std::string label = "Profile of run ";
  AppendInteger(label, header.number);
  label += " of ";
  label += kept.fileHtml;
  out += "<figure>";
  // False means that there was nothing to draw; the figure is already open, so a note fills it in
  // place of picture and caption.
  if (AppendProfileSvg(out, kept.profile, checks, encoding, label)) {
    AppendProfileCaption(out, kept.profile, checks);
  } else {
    out += "<p class=\"note\">No profile: the run has no reduced heights";
    if (!checks.startHeight) out += " (no start height)";
    out += ".</p>";
  }
  out += "</figure>";
  // Drawn into a buffer of its own, because whether there is a chart is known just after the call;
  // otherwise an empty figure with a caption could remain.
  OutputBuffer chart;
  if (AppendMisclosureChart(chart, checks, encoding)) {
    out += "<figure>";
    out += chart;
    out +=
        "<figcaption>Each section\xE2\x80\x99s own misclosure (bar, by its verdict) against the allowed value "
        "(dashed), in millimetres.</figcaption></figure>";
  }

  // The checks, in the listing's words, each line marked by what it says.
  out += "<h3>Checks</h3><ul class=\"checks\">";
  // Writes straight into `out`, so it has to run between the list's opening and closing tags. It
  // gets the verdict's kind beforehand, as the verdict line's Begin carries no more than the kind
  // of line.
  CheckItems items(out, checks.verdict.kind);
  WriteChecks(items, checks, encoding);
  out += "</ul>";

  AppendPoints(out, kept.points);
  // The link needs an element with the id "runs" elsewhere in the page; the style sheet hides this
  // paragraph in print.
  out += "<p class=\"back\"><a href=\"#runs\">Back to the table of runs</a></p></section>";
}

}  // namespace TopconView
