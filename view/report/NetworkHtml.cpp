/*
 * Writes the adjusted network as one HTML section, from the headline and global test through
 * points, control heights, trials and sections to the forward and back pairs and what was left
 * out. Sentences come from the text output's functions: each fills a shared buffer, which is
 * cleared before its next use and then escaped into the page. Tables are built here cell by cell
 * from the adjustment, with file names cut short. Tables and lists stop at kNetworkRows entries,
 * but the section table adds a second group of rows for suspects further down.
 */
#include "view/report/NetworkHtml.h"

#include <algorithm>
#include <vector>

#include "view/output/ControlTrialText.h"
#include "view/output/FreeNetworkText.h"
#include "view/output/NetworkText.h"
#include "view/report/HtmlText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

// The bytes of a point's name that a table cell shows before AppendShortText cuts it.
constexpr std::size_t kNameBytes = 60;

// Writes a row of one cell across the whole table. `columns` has to equal the number of headings
// in the calling table: 6 for control heights, 4 for points, 9 for sections.
void AppendNotShown(OutputBuffer& out, std::size_t count, const char* what, int columns) {
  out += "<tr class=\"cut\"><td colspan=\"";
  AppendInteger(out, columns);
  out += "\">";
  AppendInteger(out, static_cast<std::int64_t>(count));
  out += ' ';
  out += what;
  out += " not listed here (the listing and JSON list every one)</td></tr>";
}

// The lines of a list of suspects (at most 100 000 bytes of them) as preformatted text,
// each escaped on its own, so that the line ends stay line ends.
void AppendSuspectLines(OutputBuffer& out, std::string_view text) {
  // Cut before escaping, so the limit counts bytes of the text and cannot fall inside an HTML
  // entity. The last line may therefore end early.
  text = text.substr(0, 100000);
  out += "<pre class=\"suspects\">";
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a further line end, `end` is npos and substr takes the rest; the loop then leaves
    // without adding a line end.
    AppendHtmlOfShown(out, text.substr(0, end));
    if (end == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(end + 1);
  }
  out += "</pre>";
}

// The class of a row that may be the largest, a suspect, both or neither.
const char* RowStart(bool largest, bool suspect) {
  // Opens the first cell along with the row, so a caller goes straight on with its content and
  // closes that cell itself.
  return largest && suspect ? "<tr class=\"largest suspect\"><td>"
         : largest          ? "<tr class=\"largest\"><td>"
         : suspect          ? "<tr class=\"suspect\"><td>"
                            : "<tr><td>";
}

// A free adjustment's control heights against the network, as the listing has them.
void AppendControlTable(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding) {
  // With no control height compared, a note takes the place of the table and the function ends
  // here.
  if (adjustment.compared == 0) {
    out += "<p class=\"note\">";
    AppendHtmlOfShown(out, kNothingCompared);
    out += "</p>";
    return;
  }
  out +=
      "<h3>Control heights against the free network</h3><table class=\"network-controls\"><thead><tr>"
      "<th>point</th><th>listed m</th><th>adjusted m</th><th>difference mm</th><th>s.d. mm a priori</th><th>test</th>"
      "</tr></thead><tbody>";
  std::size_t listed = 0;
  for (std::size_t i = 0; i < adjustment.points.size(); ++i) {
    const NetworkPoint& point = adjustment.points[i];
    // Points without a control height are passed over before counting, so `listed` counts rows and
    // not points.
    if (!point.control) continue;
    // The test sees the count before it is raised, so 500 rows are written and the 501st control
    // height ends the loop. With 620 compared, the closing row says 120 more; this relies on
    // `compared` being the number of points that have a control.
    if (listed++ == kNetworkRows) {
      AppendNotShown(out, static_cast<std::size_t>(adjustment.compared) - kNetworkRows, "more control heights", 6);
      break;
    }
    // largestControl is optional: when it is empty the comparison is false for every point and no
    // row is marked.
    const bool largest = adjustment.largestControl == i;
    out += RowStart(largest, point.control->suspect);
    AppendShortText(out, point.name, encoding, kNameBytes);
    out += "</td><td>";
    AppendFixed(out, point.control->listed, 4);
    out += "</td><td>";
    // The adjusted height and the standard deviation may be absent; AppendOptional then leaves the
    // cell empty, which keeps the columns in place.
    AppendOptional(out, point.height, 4);
    out += "</td><td>";
    AppendSigned(out, point.control->difference, 2);
    out += "</td><td>";
    AppendOptional(out, point.control->sigma, 2);
    out += "</td><td>";
    if (point.control->standardised) AppendSigned(out, *point.control->standardised, 2);
    if (largest) out += " *";
    if (point.control->suspect) out += " SUSPECT";
    out += "</td></tr>";
  }
  out += "</tbody></table>";
  if (adjustment.largestControl)
    out += "<p class=\"note\">* the largest test of a control height (difference / s.d.)</p>";
  OutputBuffer text;
  AppendHeldAlone(text, adjustment, encoding);
  // AppendHeldAlone may have nothing to say, and then no empty paragraph is written.
  if (!text.empty()) {
    out += "<p class=\"note\">";
    AppendHtmlOfShown(out, text.view().substr(0, 1000));
    out += "</p>";
  }
  if (adjustment.controlSuspects > 0) {
    // The buffer still holds the sentence about heights held alone, which would otherwise be
    // repeated in the list of suspects.
    text.clear();
    AppendControlSuspects(text, adjustment, encoding);
    AppendSuspectLines(out, text);
  }
}

// Writes one section as a row of nine columns. It serves both the leading rows and the suspects
// picked from further down, so the two groups look the same.
void AppendSectionRow(OutputBuffer& out, const Adjustment& adjustment, std::size_t s,
                      std::optional<Encoding> encoding) {
  const AdjustedSection& section = adjustment.sections[s];
  const bool largest = adjustment.largest == s;
  out += RowStart(largest, section.suspect);
  AppendShortText(out, section.observed.from, encoding, kNameBytes);
  out += "</td><td>";
  AppendShortText(out, section.observed.to, encoding, kNameBytes);
  out += "</td><td>";
  AppendSigned(out, section.observed.difference, 4);
  out += "</td><td>";
  AppendFixed(out, section.observed.lengthKm, 3);
  out += "</td><td>";
  AppendInteger(out, section.observed.stations);
  out += "</td>";
  if (section.adjusted) {
    out += "<td>";
    AppendSigned(out, section.residual, 2);
    out += "</td><td>";
    AppendFixed(out, section.redundancy, 2);
    out += "</td><td>";
    if (section.standardised) AppendSigned(out, *section.standardised, 2);
    if (largest) out += " *";
    if (section.suspect) out += " SUSPECT";
    out += "</td>";
  } else {
    // Stands in for the residual, redundancy and standardised cells, which have no meaning for a
    // section that took no part in the adjustment. The last column thus still falls under its
    // heading.
    out += "<td colspan=\"3\">not adjusted</td>";
  }
  out += "<td>";
  AppendHtmlOfShown(out, WhereLevelled(section.observed.origin));
  out += "</td></tr>";
}

}  // namespace

void AppendNetworkHtml(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding) {
  out += "<section class=\"network\" id=\"network\"><h2>";
  OutputBuffer text;
  AppendNetworkHeadline(text, adjustment);
  AppendHtmlOfShown(out, text);
  out += "</h2>";
  // The colour class follows Failed(), while the words of the paragraph come from
  // AppendGlobalTest.
  out += adjustment.Failed() ? "<p class=\"verdict failed\">" : "<p class=\"verdict within\">";
  text.clear();
  AppendGlobalTest(text, adjustment);
  AppendHtmlOfShown(out, text);
  out += "</p>";
  if (adjustment.points.empty()) out += "<p>no sections and no fixed points: nothing to adjust</p>";
  for (const FixedConflict& conflict : adjustment.conflicts) {
    text.clear();
    AppendConflict(text, conflict, encoding);
    out += "<p class=\"verdict failed\">";
    AppendHtmlOfShown(out, text.view().substr(0, 1000));
    out += "</p>";
  }
  if (adjustment.singular) {
    out += "<p class=\"verdict failed\">the normal equations are singular: the unknown heights are not determined</p>";
  }

  if (!adjustment.points.empty()) {
    out +=
        "<h3>Points</h3><table class=\"network-points\"><thead><tr><th>point</th><th>height m</th>"
        "<th>s.d. mm</th><th>determined</th></tr></thead><tbody>";
    std::size_t listed = 0;
    for (const NetworkPoint& point : adjustment.points) {
      // Leaves before point 501 is written; the rest are counted after the loop, where the total
      // is at hand.
      if (listed++ == kNetworkRows) break;
      out += "<tr class=\"";
      out += point.how == Determination::kFixed      ? "fixed"
             : point.how == Determination::kAdjusted ? "adjusted"
             : point.how == Determination::kSpur     ? "spur"
                                                     : "undetermined";
      out += "\"><td>";
      AppendShortText(out, point.name, encoding, kNameBytes);
      out += "</td><td>";
      AppendOptional(out, point.height, 4);
      out += "</td><td>";
      AppendOptional(out, point.sigma, 2);
      out += "</td><td>";
      // A spur gets words of its own in place of DeterminationName, to tell the reader that no
      // other measurement checks its height.
      out += point.how == Determination::kSpur ? "spur, not checked" : DeterminationName(point.how);
      // The source of a height is given where there is a listed one: for fixed points, and for
      // points whose control height is compared with the network.
      if (point.how == Determination::kFixed || point.control) {
        out += " (";
        AppendHtmlOfShown(out, point.source);
        out += ')';
      }
      out += "</td></tr>";
    }
    if (adjustment.points.size() > kNetworkRows) {
      AppendNotShown(out, adjustment.points.size() - kNetworkRows, "more points", 4);
    }
    out += "</tbody></table>";
  }
  if (adjustment.free) AppendControlTable(out, adjustment, encoding);
  if (adjustment.trials > 0) {
    // As the listing has them, in its columns.
    std::size_t width = 6;
    // The trial lines are preformatted text, so their name column needs one common width: the
    // longest shown name of a point on trial plus 2, but at least 6. A longest name of 9 bytes
    // gives 11, one of 3 bytes leaves 6.
    for (const NetworkPoint& point : adjustment.points) {
      if (point.trial) width = std::max(width, ForDisplay(point.name, encoding).size() + 2);
    }
    out += "<h3 id=\"trials\">Control heights on trial, each held on the others</h3>";
    text.clear();
    AppendControlTrials(text, adjustment, width, encoding);
    AppendSuspectLines(out, text);
  }

  if (!adjustment.sections.empty()) {
    out +=
        "<h3 id=\"sections\">Sections</h3><table class=\"network-sections\"><thead><tr><th>from</th><th>to</th>"
        "<th>difference m</th><th>length km</th><th>stations</th><th>residual mm</th><th>redundancy</th>"
        "<th>standardised</th><th>levelled in</th></tr></thead><tbody>";
    const std::size_t count = adjustment.sections.size();
    for (std::size_t s = 0; s < count && s < kNetworkRows; ++s) AppendSectionRow(out, adjustment, s, encoding);
    if (count > kNetworkRows) {
      // Beyond the rows listed, the largest and the other suspects are shown still, up to
      // as many rows again.
      std::vector<std::size_t> beyond;
      for (std::size_t s = kNetworkRows; s < count && beyond.size() < kNetworkRows; ++s) {
        // Indices are gathered in ascending order, so the later rows keep the order of the
        // network.
        if (adjustment.largest == s || adjustment.sections[s].suspect) beyond.push_back(s);
      }
      // If the largest lies past the leading rows and was not gathered, the loop must have stopped
      // with `beyond` full. Hence back() exists, and the largest comes after all the indices
      // gathered: putting it in the last place keeps both the order and the number of rows.
      if (adjustment.largest && *adjustment.largest >= kNetworkRows &&
          std::find(beyond.begin(), beyond.end(), *adjustment.largest) == beyond.end()) {
        beyond.back() = *adjustment.largest;
      }
      // Stands between the leading rows and those picked from beyond, where the gap is. With 1200
      // sections and 3 picked, it counts 1200 - 500 - 3 = 697.
      AppendNotShown(out, count - kNetworkRows - beyond.size(), "more sections", 9);
      for (const std::size_t s : beyond) AppendSectionRow(out, adjustment, s, encoding);
    }
    out += "</tbody></table>";
    if (adjustment.largest) out += "<p class=\"note\">* the largest standardised residual</p>";
    if (adjustment.suspects > 0) {
      text.clear();
      AppendSuspects(text, adjustment, encoding);
      // The suspects are listed again in words below the table; this list covers them also when
      // the table had no room for their rows.
      AppendSuspectLines(out, text);
    }
  }
  if (!adjustment.pairs.empty()) {
    out += "<h3>Forward and back</h3><ul class=\"forward-back\">";
    std::size_t listed = 0;
    for (const ForwardBack& pair : adjustment.pairs) {
      if (listed++ == kNetworkRows) break;
      text.clear();
      AppendForwardBack(text, adjustment, pair, encoding);
      out += pair.within ? "<li>" : "<li class=\"failed\">";
      // Each entry is cut to 1000 bytes before escaping, since it may hold long point names.
      AppendHtmlOfShown(out, text.view().substr(0, 1000));
      out += "</li>";
    }
    out += "</ul>";
  }
  if (!adjustment.leftOut.empty()) {
    out += "<h3>Left out of the network</h3><ul class=\"left-out\">";
    std::size_t listed = 0;
    for (const LeftOut& left : adjustment.leftOut) {
      if (listed++ == kNetworkRows) break;
      text.clear();
      AppendLeftOut(text, left, encoding);
      out += "<li>";
      // The same limit as for the pairs above, as these entries also carry texts of the file.
      AppendHtmlOfShown(out, text.view().substr(0, 1000));
      out += "</li>";
    }
    out += "</ul>";
  }
  out += "</section>";
}

}  // namespace TopconView
