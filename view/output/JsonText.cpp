#include "view/output/JsonText.h"

#include <cmath>

#include "view/output/PointText.h"

namespace TopconView {

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  if (IsPlainText(utf8)) {  // the common case: nothing to escape
    out += utf8;
    out += '"';
    return;
  }
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      AppendHexDigits(out, byte);
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
  if (std::isfinite(value)) return AppendNumber(out, value);
  out += '"';
  out += NonFiniteText(value);
  out += '"';
}

void AppendJsonPoint(Members& members, const Point& point, Encoding encoding) {
  members.Integer("line", point.line)
      .Text("code", point.code, encoding)
      .Integer("kind", point.kind)
      .Plain("kindName", KindName(point.kind))
      .Text("name", point.name, encoding)
      .Optional("reading", point.reading)
      .Optional("distance", point.distance)
      .Optional("height", point.height)
      .Optional("reduced", point.reduced)
      .Bool("committed", point.committed)
      .Optional("committedAt", point.committedAt);
  if (point.warning.empty()) {
    members.Raw("warning", "null");
  } else {
    members.Plain("warning", point.warning);
  }
}

void AppendJsonClosure(std::string& out, const Closure& closure, Encoding encoding) {
  out += '{';
  Members(out)
      .Integer("run", closure.run)
      .Text("runName", closure.runName, encoding)
      .Text("point", closure.point, encoding)
      .Number("computed", closure.computed)
      .Number("known", closure.known)
      .Integer("knownFrom", closure.knownFrom)
      .Number("misclosureMm", closure.misclosure)
      .Number("lengthKm", closure.lengthKm)
      .Optional("allowedMm", closure.tolerance)
      .Raw("within", closure.tolerance ? (closure.Within() ? "true" : "false") : "null");
  out += '}';
}

void AppendJsonChecks(std::string& out, const RunChecks& checks, Encoding encoding) {
  out += '{';
  Members members(out);
  members.Integer("stations", checks.stations)
      .Number("length", checks.Length())
      .Number("backsightDistance", checks.backsightDistance)
      .Number("foresightDistance", checks.foresightDistance)
      .Number("distanceDifference", checks.backsightDistance - checks.foresightDistance)
      .Number("backsightSum", checks.backsightSum)
      .Number("foresightSum", checks.foresightSum)
      .Text("startPoint", checks.startPoint, encoding)
      .Optional("startHeight", checks.startHeight)
      .Text("endPoint", checks.endPoint, encoding)
      .Optional("endHeight", checks.endHeight)
      .Bool("arithmeticCheck", checks.ArithmeticHolds());
  if (checks.notUnderstood == 0) {
    members.Raw("notUnderstoodAt", "null").Raw("problem", "null");
  } else {
    members.Integer("notUnderstoodAt", checks.notUnderstood).Plain("problem", checks.problem);
  }
  members.Key("closure");
  if (checks.closure) {
    AppendJsonClosure(out, *checks.closure, encoding);
  } else {
    out += "null";
  }
  out += '}';
}

void AppendRunCounts(Members& members, const RunEnd& run) {
  members.Integer("pointCount", run.points)
      .Integer("sightCount", run.sights)
      .Integer("committedCount", run.committed)
      .Integer("warningCount", run.warnings)
      .Key("checks");
}

void AppendFileTotals(Members& members, const FileTotals& totals) {
  members.Integer("textLength", totals.total)
      .Integer("lines", totals.lines)
      .Bool("finished", totals.finished)
      .Bool("interrupted", totals.interrupted)
      .Integer("signals", totals.signals)
      .Integer("runCount", totals.runs)
      .Integer("sightCount", totals.sights)
      .Integer("committedCount", totals.committed)
      .Integer("warningCount", totals.warnings);
}

}  // namespace TopconView
