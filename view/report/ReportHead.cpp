/*
 * Writes the top of the HTML report from the settings and the finished PageState: the document
 * head, the overall verdict, a table of the settings and files used, and the table of runs.
 * AppendHead calls the parts in page order, and they share nothing but their inputs and the output
 * buffer. Counts, verdicts and loop links are read as they stand, so the page state has to be
 * complete before the call. File names from the settings go through AppendHtmlName and built
 * sentences through AppendHtmlOfShown, while state.html and the entries of failedLoops are
 * appended as they are and must already be HTML.
 */
#include "view/report/ReportHead.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "topcon/Version.h"
#include "view/leveling/Overall.h"
#include "view/leveling/ReadingCorrection.h"
#include "view/output/ChecksText.h"
#include "view/output/NetworkText.h"
#include "view/report/HtmlText.h"
#include "view/report/NetworkSchematic.h"
#include "view/report/ReportStyle.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

// Appends one amount if it is set. The separator belongs to the caller and is empty until the
// first amount is written, so unset amounts at either end leave no stray semicolon.
void AppendAmount(OutputBuffer& out, const std::optional<double>& value, std::string_view what, std::string_view unit,
                  std::string& separator) {
  if (!value) return;
  out += separator;
  AppendHtmlOfShown(out, what);
  out += ' ';
  AppendNumber(out, *value);
  out += ' ';
  out += unit;
  separator = "; ";
}

// The overall verdict in words and colour, and the verdicts counted.
void AppendOverall(OutputBuffer& out, const PageState& page) {
  std::int64_t notImported = 0, incomplete = 0;
  for (const PageFile& state : page.files) {
    // The two counts exclude each other: a file that never began or never opened is not imported,
    // and only one that did both can be incomplete. One both unfinished and interrupted counts
    // once.
    notImported += !state.begun || !state.opened;
    incomplete += state.begun && state.opened && (!state.finished || state.interrupted);
  }
  CheckFacts facts;
  facts.tally = page.tally;
  facts.waiting = page.waiting;
  facts.notImported = notImported;
  facts.incomplete = incomplete;
  // A point beyond the alarm weighs on the overall verdict like a failed adjustment; the sentences
  // below still tell the two apart.
  facts.adjustmentFailed = page.adjustmentFailed || page.alarmed;
  facts.adjustedNothing = page.adjustedNothing;
  facts.comparedNothing = page.comparedNothing;
  facts.loopsFailed = page.loopsFailed;
  const OverallWords words = WordsOf(OverallOf(facts));
  const CheckTally& t = page.tally;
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
  const std::string failed = WordsOf(Verdict::kOutside).text, notChecked = WordsOf(Verdict::kNotChecked).text;
  if (t.failed > 0)
    say(Plural(t.failed, "run", "runs") + " " + failed + (t.failed > 1 ? " their checks" : " its check"));
  if (page.adjusted && page.adjustmentFailed) say("the adjustment of the network " + failed + " its check");
  if (page.alarmed) say("a point moved beyond the alarm (see the settlement)");
  if (page.loopsFailed) say(std::string("a loop closure of the network is ") + JudgedWord(false));
  if (t.notChecked > 0) say(Plural(t.notChecked, "run", "runs") + " " + notChecked);
  if (page.waiting > 0) say(Plural(page.waiting, "run waits", "runs wait") + " for a known height no file gave");
  if (notImported > 0) say(Plural(notImported, "file", "files") + " not imported");
  if (incomplete > 0) say(Plural(incomplete, "import", "imports") + " incomplete or interrupted");
  if (page.adjustedNothing) say("the adjustment adjusted nothing: no section reaches a point of known height");
  if (page.comparedNothing) say("the free adjustment compared no control height");
  // Good news is said only when no sentence above applied, so one failed run or one file not
  // imported is enough to keep it out.
  if (said.empty() && page.runs > 0) {
    if (t.within > 0) {
      say("every run within the tolerance");
    } else if (t.closed > 0) {
      say("every run closes; no tolerance was given, so no misclosure was judged");
    } else {
      say("every run accepted as an open line");
    }
  }
  // Still empty only with no runs and no complaint; a page whose single file failed to open has
  // its sentence already.
  if (said.empty()) said = "the files hold no runs";
  out += "<span class=\"said\">";
  AppendHtmlOfShown(out, said);
  out += ".</span><br/><span class=\"note\">";
  ReducedFile counted;  // the listing's line of verdicts, over every file
  counted.tally = page.tally;
  counted.waiting = page.waiting;
  // AppendVerdicts writes plain text, so it gets a buffer of its own and its lines reach the page
  // through AppendHtmlOfShown.
  OutputBuffer verdicts;
  AppendVerdicts(verdicts, counted);
  ForEachLine(verdicts, [&](std::string_view line) { AppendHtmlOfShown(out, line); });
  out += "</span>";
  // What the loops of the network say: the closures outside the tolerance, each linked,
  // and the runs checked by them alone.
  if (!page.failedLoops.empty()) {
    out += "<br/><span class=\"said\">Outside the tolerance: ";
    for (std::size_t i = 0; i < page.failedLoops.size(); ++i) {
      if (i > 0) out += ", ";
      out += "<a href=\"#";
      out += page.failedLoops[i].first;
      out += "\">";
      out += page.failedLoops[i].second;
      out += "</a>";
    }
    out += " of the <a href=\"#loops\">loop closures</a>.</span>";
  }
  if (page.runsByLoops > 0) {
    out += "<br/><span class=\"note\">";
    AppendHtmlOfShown(out, page.runsByLoops == 1
                               ? std::string("1 run has no closure of its own and is checked by the network's loops")
                               : std::to_string(page.runsByLoops) +
                                     " runs have no closure of their own and are checked by the network's loops");
    out += " (<a href=\"#loops\">loop closures</a>).</span>";
  }
  out += "</div>";
}

// The table of runs, with what it and the page leave out.
void AppendRunsTable(OutputBuffer& out, const PageState& page) {
  out += "\n<section class=\"runs-table\" id=\"runs\"><h2>Runs</h2><p class=\"note\">";
  // Two separate limits shape this note: the runs shown in full and the rows the table lists. Its
  // numbers come from the constants, so the words follow when these change.
  const std::int64_t shown = static_cast<std::int64_t>(page.shown.size());
  std::string text = Plural(page.runs, "run", "runs");
  if (shown == page.runs) {
    text += page.runs == 1 ? ", shown in full below." : ", each shown in full below.";
  } else {
    text += "; " + std::to_string(shown) + " shown in full below (the first " + std::to_string(kFullRuns) +
            ", then up to " + std::to_string(kMoreRuns) +
            " more that failed, were not checked or wait for a height); the others have their row here only.";
  }
  if (page.table.Unlisted() > 0) {
    text += " The table lists the first " + std::to_string(RunTable::kListed) + " runs and up to " +
            std::to_string(RunTable::kMoreListed) + " more that failed, were not checked or wait for a height.";
  }
  AppendHtmlOfShown(out, text);
  out += "</p>";
  std::vector<std::string> names;
  names.reserve(page.files.size());
  // One name for each file, those that gave no runs included, so that positions here agree with
  // positions in page.files.
  for (const PageFile& state : page.files) names.push_back(state.html);
  page.table.AppendTo(out, names);
  out += "</section>\n";
}

}  // namespace

// Writes one row for each setting or fact. After the first row, each piece of text that opens a
// row also closes the cell and row before it, so an optional row such as the corrections must
// begin with the closing tags and leave its own cell open for the next.
void AppendFacts(OutputBuffer& out, const ReportSettings& settings, std::optional<Encoding> encoding,
                 const PageState& page) {
  const CheckSettings& checks = settings.checks;
  out += "<table class=\"facts\"><tbody><tr><th>files</th><td>";
  for (std::size_t i = 0; i < page.files.size(); ++i) {
    const PageFile& state = page.files[i];
    if (i > 0) out += "<br/>";
    out += state.html;
    out += ": ";
    std::string text;
    // The tests go from the earliest failure to the latest, so a file gets the first reason that
    // fits: interrupted hides incomplete, and either one follows the counts of what was read.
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
  out += "</td></tr><tr><th>settings file</th><td>";
  if (settings.settings.empty()) {
    out += "none";
  } else {
    AppendHtmlName(out, settings.settings);
  }
  out += "</td></tr><tr><th>control list</th><td>";
  if (settings.control.empty()) {
    out += "none";
  } else {
    AppendHtmlName(out, settings.control);
  }
  out += "</td></tr><tr><th>tolerance</th><td>";
  if (checks.tolerance) {
    const ToleranceInfo& per = InfoOf(checks.per);
    AppendNumber(out, *checks.tolerance);
    out += ' ';
    AppendHtmlOfShown(out, per.facts);
    out += " (";
    out += per.option;
    out += ')';
  } else {
    out += "none given: misclosures are shown, not judged";
  }
  out += "</td></tr><tr><th>station limits</th><td>";
  // Gathered apart so that an empty result can be shown as none. The loop reads each setting
  // through the member pointer in StationLimits(), so a limit added to that list appears here
  // without a change.
  OutputBuffer limits;
  std::string separator;
  for (const StationLimitInfo& limit : StationLimits()) {
    AppendAmount(limits, checks.*limit.setting, limit.facts, limit.unit, separator);
  }
  out += limits.empty() ? std::string_view("none") : limits.view();
  if (Corrects(checks)) {
    out += "</td></tr><tr><th>corrections</th><td>";
    AppendHtmlOfShown(out, "readings corrected for " + CorrectionsText(checks));
    if (!checks.curvature) {
      out += " (--collimation)";
    } else {
      out += checks.collimationArcsec ? " (--collimation, --curvature)" : " (--curvature)";
    }
  }
  out += "</td></tr><tr><th>open lines</th><td>";
  out += checks.acceptOpen ? "a run that ends on no known height is accepted as an open line (--accept-open)"
                           : "a run that ends on no known height is not checked";
  if (checks.ignoreCase) {
    out +=
        "</td></tr><tr><th>point names</th><td>matched without regard to case: the letters a to z taken in upper "
        "case, and shown so (--ignore-case)";
  }
  out += "</td></tr><tr><th>code page</th><td>";
  if (encoding) {
    out += EncodingName(*encoding);
  } else {
    out += "none given: bytes of names from 0x80 up are shown as \\xHH";
  }
  out += "</td></tr><tr><th>adjustment</th><td>";
  if (settings.adjust) {
    const AdjustmentSettings& adjustment = settings.adjustment;
    out += "by least squares, weights 1/";
    out += adjustment.weighting == Weighting::kStations ? "stations" : "length";
    out += ", a-priori sigma ";
    AppendNumber(out, adjustment.sigma);
    out += ' ';
    out += SigmaUnit(adjustment.weighting);
    if (adjustment.free) out += ", free: held by the mean of the control heights";
    // The limit is mentioned only when it differs from kCriticalStandardised, so an adjustment row
    // silent about it means that value was set.
    if (adjustment.critical != kCriticalStandardised) {
      out += ", suspect beyond a standardised residual of ";
      AppendNumber(out, adjustment.critical);
      out += " either way (--critical)";
    }
    for (std::size_t i = 0; i < settings.exclude.size(); ++i) {
      // The words before an entry depend on its position and the count: one exclusion reads as run
      // NAME:2, two read as runs NAME:2, NAME:5.
      out += i > 0 ? ", " : settings.exclude.size() == 1 ? ", run " : ", runs ";
      AppendHtmlName(out, settings.exclude[i].first);
      out += ':';
      AppendInteger(out, settings.exclude[i].second);
    }
    if (!settings.exclude.empty()) out += " left out (--exclude)";
    // An adjustment can be asked for without having been done; then the row ends with its
    // settings, with neither result nor link.
    if (page.adjusted) {
      out += ": <a href=\"#network\">";
      out += page.adjustmentFailed ? WordsOf(Verdict::kOutside).text : "passed";
      out += "</a>";
    }
  } else {
    out += "not asked for (--adjust)";
  }
  out += "</td></tr><tr><th>checked</th><td>";
  AppendHtmlOfShown(out, settings.date);
  // The macro has to be a string literal, since it is joined to the text beside it at compile
  // time.
  out += "</td></tr><tr><th>program</th><td>topcon-view " TOPCON_VERSION_TEXT;
  if (!page.plugin.empty()) {
    out += "; plug-in ";
    AppendHtmlOfShown(out, page.plugin);
  }
  out += "</td></tr></tbody></table>";
}

// Leaves the body and html elements open, so the caller goes on with the rest of the page and has
// to close them. Empty elements are written with a closing slash, which keeps the markup
// well-formed if the page is read as XML.
void AppendHead(OutputBuffer& out, const ReportSettings& settings, std::optional<Encoding> encoding,
                const PageState& page) {
  out +=
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>"
      "\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<meta name=\"generator\" "
      "content=\"topcon-view " TOPCON_VERSION_TEXT "\"/>\n<title>Leveling check: ";
  for (std::size_t i = 0; i < page.files.size() && i < 3; ++i) {
    if (i > 0) out += ", ";
    out += page.files[i].html;
  }
  // With five files the title gives the first three and an ellipsis, written as its UTF-8 bytes to
  // match the charset declared above.
  if (page.files.size() > 3) out += ", \xE2\x80\xA6";
  out += "</title>\n<style>";
  out += ReportStyle();
  out += "</style>\n</head>\n<body>\n<header><h1>Leveling check</h1>";
  AppendOverall(out, page);
  AppendSuspectsAndSchematic(out, page, settings.adjustment.critical);
  AppendFacts(out, settings, encoding, page);
  out += "</header>";
  AppendRunsTable(out, page);
}

}  // namespace TopconView
