/*
 * Writes the network's loop closures as one HTML section: a sentence of counts, a table with a row
 * per closure and its legs, notes on the sections that no closure covers, and a paragraph for each
 * run judged by a closure. Longer lines are put together in a reused buffer, then cut and appended
 * by AppendCheckLine. ClosureAnchor makes both the row ids and the links to them, so the two
 * agree.
 */
#include "view/report/LoopsHtml.h"

#include "view/output/LoopsText.h"
#include "view/output/NetworkText.h"
#include "view/report/HtmlText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {

// Makes an id of the closure's name by putting a hyphen for its first blank: "loop 1" becomes
// "loop-1". The result of find is used unchecked, so ClosureName has to return a name with a blank
// in it.
std::string ClosureAnchor(const Loops& loops, std::size_t closure) {
  std::string name = ClosureName(loops, closure);
  name[name.find(' ')] = '-';
  return name;
}

void AppendLoopsHtml(OutputBuffer& out, const LoopCheck& check, std::optional<Encoding> encoding) {
  const Loops& loops = check.loops;
  out += "<section class=\"loops\" id=\"loops\"><h2>Loop closures of the network</h2><p>";
  AppendInteger(out, static_cast<std::int64_t>(loops.LoopCount()));
  out += loops.LoopCount() == 1 ? " loop, " : " loops, ";
  AppendInteger(out, static_cast<std::int64_t>(loops.LineCount()));
  out += loops.LineCount() == 1 ? " line" : " lines";
  out += " between control heights, ";
  AppendInteger(out, static_cast<std::int64_t>(loops.OutsideCount()));
  out += " outside the tolerance, ";
  AppendInteger(out, static_cast<std::int64_t>(loops.unchecked.size()));
  out += loops.unchecked.size() == 1 ? " section in none.</p>" : " sections in none.</p>";
  out += "<table class=\"loops\"><thead><tr><th>closure</th><th>sections</th></tr></thead><tbody>";
  OutputBuffer line;
  std::size_t listed = 0;
  for (std::size_t c = 0; c < loops.closures.size(); ++c) {
    const LoopClosure& closure = loops.closures[c];
    const bool outside = closure.verdict == LoopVerdict::kOutside;
    // The first kLoopRows closures get a row whatever their verdict; after them just those outside
    // the tolerance do, up to twice kLoopRows rows in all. With 1200 closures of which numbers 3
    // and 900 are outside, rows 1 to 500 and 900 are written and 699 are counted below.
    if (listed >= kLoopRows && !outside) continue;
    if (listed >= 2 * kLoopRows) break;
    ++listed;
    out += outside ? "<tr class=\"suspect\" id=\"" : "<tr id=\"";
    out += ClosureAnchor(loops, c);
    out += "\"><td>";
    line.clear();
    AppendClosureLine(line, check, c, encoding);
    AppendCheckLine(out, line.view());
    out += "</td><td>";
    bool first = true;
    for (const LoopLeg* leg = loops.begin(closure); leg != loops.end(closure); ++leg) {
      if (!first) out += "<br/>";
      first = false;
      const Section& section = check.network->sections[leg->section];
      line.clear();
      // Legs hold section indices from 0, the reader sees numbers from 1. The names are shortened
      // before they are joined, so a huge name is never copied whole into the line.
      line += std::to_string(leg->section + 1) + ": " + ShownInLine(section.from, encoding) + " to " +
              ShownInLine(section.to, encoding) + (leg->forward ? ", forward, " : ", back, ") +
              WhereLevelled(section.origin);
      AppendCheckLine(out, line.view());
    }
    out += "</td></tr>";
  }
  if (listed < loops.closures.size()) {
    out += "<tr class=\"cut\"><td colspan=\"2\">";
    AppendInteger(out, static_cast<std::int64_t>(loops.closures.size() - listed));
    out += " more closures not listed here (the listing and JSON list every one)</td></tr>";
  }
  out += "</tbody></table>";
  std::size_t shown = 0;
  for (const std::size_t s : loops.unchecked) {
    // Stops before note 501; the paragraph at the top has already given the full number.
    if (shown++ == kLoopRows) break;
    const Section& section = check.network->sections[s];
    line.clear();
    line += "unchecked: section " + std::to_string(s + 1) + ": " + ShownInLine(section.from, encoding) + " to " +
            ShownInLine(section.to, encoding) + ", " + WhereLevelled(section.origin) +
            ": in no loop and on no line between control heights";
    out += "<p class=\"note\">";
    AppendCheckLine(out, line.view());
    out += "</p>";
  }
  for (const RunByLoops& run : check.runs) {
    out += "<p>run ";
    AppendInteger(out, run.run);
    out += " of ";
    AppendHtmlOfShown(out, ShownName(run.file));
    out += ", no closure of its own: checked by <a href=\"#";
    out += ClosureAnchor(loops, run.closure);
    out += "\">";
    out += ClosureName(loops, run.closure);
    out += "</a>, ";
    out += RunByLoopsText(run.verdict);
    out += "</p>";
  }
  out += "</section>";
}

}  // namespace TopconView
