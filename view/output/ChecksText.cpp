#include "view/output/ChecksText.h"

#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

void Metres(std::string& out, double value, int decimals) {
  AppendFixed(out, value, decimals);
  out += " m";
}

}  // namespace

void AppendChecks(std::string& out, const RunChecks& checks, std::optional<Encoding> encoding) {
  const auto text = [&](const std::string& bytes) { return ForDisplay(bytes, encoding); };
  out += "   checks: " + Plural(checks.stations, "station", "stations");
  if (checks.stations > 0) {
    out += ", length ";
    Metres(out, checks.Length(), 2);
    out += " (backsights ";
    Metres(out, checks.backsightDistance, 2);
    out += ", foresights ";
    Metres(out, checks.foresightDistance, 2);
    out += ", difference ";
    Metres(out, checks.backsightDistance - checks.foresightDistance, 2);
    out += ")\n   backsights ";
    Metres(out, checks.backsightSum, 4);
    out += " - foresights ";
    Metres(out, checks.foresightSum, 4);
    out += " = ";
    Metres(out, checks.backsightSum - checks.foresightSum, 4);
    if (checks.startHeight && checks.endHeight) {
      out += " = " + text(checks.endPoint) + ' ';
      Metres(out, *checks.endHeight, 4);
      out += " - " + text(checks.startPoint) + ' ';
      Metres(out, *checks.startHeight, 4);
      out += checks.ArithmeticHolds() ? ": arithmetic check holds" : ": ARITHMETIC CHECK FAILS";
    } else {
      out += " from " + text(checks.startPoint) + " to " + text(checks.endPoint) + " (no start height)";
    }
  }
  out += '\n';
  if (!checks.problem.empty()) out += "   " + checks.problem + ": heights unknown from there on\n";
  if (checks.closure) {
    out += "   ";
    AppendClosure(out, *checks.closure, encoding);
    out += '\n';
  }
}

void AppendClosure(std::string& out, const Closure& closure, std::optional<Encoding> encoding) {
  out += "closes on " + ForDisplay(closure.point, encoding) + ", given by run " + std::to_string(closure.knownFrom) +
         " as ";
  Metres(out, closure.known, 4);
  out += ": misclosure ";
  if (closure.misclosure >= 0) out += '+';
  AppendFixed(out, closure.misclosure, 1);
  out += " mm";
  if (closure.tolerance) {
    out += ", allowed ";
    AppendFixed(out, *closure.tolerance, 1);
    out += closure.Within() ? " mm: within" : " mm: OUTSIDE THE TOLERANCE";
  }
}

void AppendCounts(std::string& out, const FileTotals& totals) {
  out += Plural(totals.runs, "run", "runs") + ", " + Plural(totals.sights, "sight", "sights") + " (" +
         std::to_string(totals.committed) + " committed), " + Plural(totals.warnings, "warning", "warnings") + ", " +
         Plural(totals.signals, "signal line", "signal lines");
}

void AppendFileEnd(std::string& out, const ReducedFile& file, std::string_view lead, std::optional<Encoding> encoding) {
  for (const Closure& closure : file.closures) {
    out += lead;
    out += ' ' + std::to_string(closure.run) + " \"" + ForDisplay(closure.runName, encoding) + "\" ";
    AppendClosure(out, closure, encoding);
    out += '\n';
  }
  if (file.interrupted) out += "The import was interrupted after line " + std::to_string(file.lines) + ".\n";
}

}  // namespace TopconView
