/*
 * Builds JSON by appending text straight to a buffer, without a tree of values in between. Members
 * sets the commas inside one object, while braces, brackets and the commas between array elements
 * are written by hand, after a Key call has left a member waiting for its value. Texts in the
 * file's encoding go through AppendJsonText or ToUtf8; texts already in UTF-8 go to Plain or
 * AppendJsonString. The optional spill is handed down from checks to closures and verdicts, so
 * that long names can leave the buffer in pieces.
 */
#include "view/output/JsonText.h"

#include <cmath>

#include "view/output/PointText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

namespace {

// Appends `utf8` with '"', '\' and control characters escaped, without quotes.
void AppendJsonEscaped(OutputBuffer& out, std::string_view utf8) {
  if (IsPlainText(utf8)) {  // the common case: nothing to escape
    out += utf8;
    return;
  }
  // Going byte by byte is right for UTF-8: the bytes of a multi-byte character are all 0x80 or
  // above, so none of them can be taken for a quote, a backslash or a control character.
  for (const char c : utf8) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass the test for control
    // characters below; the cast prevents that.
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
}

}  // namespace

// Nothing is converted here, so text in the file's encoding has to go through ToUtf8 first.
void AppendJsonString(OutputBuffer& out, std::string_view utf8) {
  out += '"';
  AppendJsonEscaped(out, utf8);
  out += '"';
}

void AppendJsonText(OutputBuffer& out, std::string_view bytes, Encoding encoding, TextOutput* spill) {
  // The single text is seen as a span of one part; it points at the parameter itself, which lives
  // until the call returns.
  AppendJsonText(out, std::span<const std::string_view>(&bytes, 1), encoding, spill);
}

void AppendJsonText(OutputBuffer& out, std::span<const std::string_view> parts, Encoding encoding, TextOutput* spill) {
  // A byte is a character in the code pages read here, so a piece may end anywhere.
  out += '"';
  for (const std::string_view bytes : parts) {
    // An empty part makes no pass, so empty texts, or no parts at all, still give a valid empty
    // string.
    for (std::size_t at = 0; at < bytes.size(); at += kTextPiece) {
      const std::string_view piece = bytes.substr(at, kTextPiece);
      if (IsPlainText(piece)) {
        out += piece;
      } else {
        AppendJsonEscaped(out, ToUtf8(piece, encoding));
      }
      // The string is still open at this point, so the output may receive part of a line. With a
      // null spill the whole text gathers in `out`.
      if (spill != nullptr) spill->Written();
    }
  }
  out += '"';
}

void AppendJsonNumber(OutputBuffer& out, double value) {
  if (std::isfinite(value)) return AppendNumber(out, value);
  out += '"';
  out += NonFiniteText(value);
  out += '"';
}

namespace {

// KindName as a JSON string, made once for each kind (the names need no escaping, and
// every kind outside 0 to 3 has the same name).
std::string_view QuotedKindName(std::int32_t kind) {
  static const auto quoted = [](std::int32_t which) { return '"' + std::string(KindName(which)) + '"'; };
  static const std::string names[] = {quoted(0), quoted(1), quoted(2), quoted(3), quoted(-1)};
  // Kind 2 takes names[2]; kind 7 or -3 takes the last entry, made from -1. The returned view
  // stays valid because the static array lives until the program ends.
  return names[kind >= 0 && kind < 4 ? kind : 4];
}

}  // namespace

void AppendJsonPoint(Members& members, const ReducedPoint& reduced, const RunHeader& run, Encoding encoding) {
  const Point& point = reduced.point;
  const PointReduction& reduction = reduced.reduction;
  // A "c" record names its start point after the run: the point alone is its name.
  const bool start = point.start && !run.startPoint.empty();
  // The kind's name goes in as Raw because it already has its quotes; Plain would quote it twice.
  // A station number of 0 means that there is none and is written as null.
  members.Integer("line", point.line)
      .Text("code", point.code, encoding)
      .Integer("kind", point.kind)
      .Raw("kindName", QuotedKindName(point.kind))
      .Text("name", start ? run.startPoint : reduced.Name(), encoding)
      .Optional("reading", point.reading)
      .Optional("distance", point.distance)
      .Optional("height", point.height)
      .Optional("reduced", reduction.height)
      .Optional("corrected", reduction.corrected)
      .Optional("station", reduction.station != 0 ? std::optional(reduction.station) : std::nullopt)
      .Optional("collimationHeight", reduction.collimation)
      .Optional("rise", reduction.rise)
      .Bool("committed", point.committed)
      .Optional("committedAt", point.committedAt);
  if (point.warning.empty()) {
    members.Raw("warning", "null");
  } else {
    members.Plain("warning", point.warning);
  }
  // Unlike the members above, this key is left out when it has nothing to add. With the start
  // point "A" and the passed name "R1 A", name is "A" and namePassed is "R1 A"; if both are "A",
  // name stands alone.
  if (start && reduced.Name() != run.startPoint) members.Text("namePassed", reduced.Name(), encoding);
}

void AppendJsonVerdict(OutputBuffer& out, const Verdict& verdict, Encoding encoding, TextOutput* spill) {
  out += '{';
  Members members(out, spill);
  members.Plain("kind", VerdictName(verdict.kind));
  if (!verdict.HasReason()) {
    members.Raw("reason", "null");
  } else {
    members.Text("reason", verdict.Parts(), encoding);  // in pieces, passed on: it may name a point of megabytes
  }
  out += '}';
}

void AppendJsonClosure(OutputBuffer& out, const Closure& closure, Encoding encoding, TextOutput* spill) {
  out += '{';
  Members members(out, spill);
  members.Integer("run", closure.run).Text("runName", closure.runName, encoding);
  // The same test decides on the verdict at the end of the object, so "file" and "verdict" appear
  // together or not at all.
  if (!closure.file.empty()) members.Plain("file", closure.file);
  members.Integer("section", closure.section)
      .Integer("line", closure.line)
      .Text("from", closure.from, encoding)
      .Text("point", closure.point, encoding);
  if (closure.knownBy.empty()) {  // a run that ends on no known height
    // These are plain values that cannot say themselves that they are unset, so an empty knownBy
    // decides for all seven; otherwise a reader could take a meaningless number for a height.
    members.Raw("computed", "null").Raw("observed", "null").Raw("fromKnown", "null");
    members.Raw("known", "null").Raw("knownFrom", "null").Raw("knownBy", "null");
    members.Raw("misclosureMm", "null");
  } else {
    members.Number("computed", closure.computed)
        .Number("observed", closure.observed)
        .Number("fromKnown", closure.fromKnown)
        .Number("known", closure.known)
        .Integer("knownFrom", closure.knownFrom)
        .Plain("knownBy", ToUtf8(closure.knownBy, encoding))
        .Number("misclosureMm", closure.misclosure);
  }
  // "within" has three states: it is null without a tolerance or when `unchecked` holds a text,
  // and Within() is asked only when neither is so. A closure without a tolerance thus has null for
  // both allowedMm and within.
  members.Number("lengthKm", closure.lengthKm)
      .Integer("stations", closure.stations)
      .Optional("allowedMm", closure.tolerance)
      .Raw("within", closure.tolerance && closure.unchecked.empty() ? (closure.Within() ? "true" : "false") : "null");
  members.Key("chain");
  if (closure.chainRuns > 0) {  // a chain through heights keyed in the field
    out += '{';
    // The nested object needs a Members of its own: it starts without a comma, and the outer one
    // keeps its state for the keys that follow.
    Members chain(out);
    chain.Integer("number", closure.chain).Integer("runs", closure.chainRuns).Key("through");
    if (closure.listsChain) {  // with the chain's first closure only; null in its others
      out += '[';
      for (std::size_t i = 0; i < closure.through.size(); ++i) {
        // Array elements have no keys, so Members cannot separate them; the comma goes before each
        // element but the first.
        if (i > 0) out += ", ";
        AppendJsonString(out, ToUtf8(closure.through[i], encoding));
      }
      out += ']';
    } else {
      out += "null";
    }
    out += '}';
  } else {
    out += "null";
  }
  if (closure.unchecked.empty()) {
    members.Raw("unchecked", "null");
  } else {
    members.Plain("unchecked", closure.unchecked);
  }
  if (!closure.file.empty()) {  // told after its run: the run's verdict comes with it
    members.Key("verdict");
    AppendJsonVerdict(out, closure.verdict, encoding, spill);
  }
  out += '}';
}

void AppendJsonChecks(OutputBuffer& out, const RunChecks& checks, Encoding encoding, TextOutput* spill) {
  out += '{';
  Members members(out, spill);
  members.Integer("stations", checks.stations)
      .Number("length", checks.Length())
      .Number("backsightDistance", checks.backsightDistance)
      .Number("foresightDistance", checks.foresightDistance)
      .Number("distanceDifference", checks.Imbalance())
      .Number("backsightSum", checks.backsightSum)
      .Number("foresightSum", checks.foresightSum)
      .Text("startPoint", checks.startPoint, encoding)
      .Optional("startHeight", checks.startHeight)
      .Text("endPoint", checks.endPoint, encoding)
      .Optional("endHeight", checks.endHeight);
  if (checks.startFrom.empty()) {
    members.Raw("startHeightFrom", "null");
  } else {
    members.Plain("startHeightFrom", ToUtf8(checks.startFrom, encoding));
  }
  members.Bool("arithmeticCheck", checks.ArithmeticHolds())
      .Number("intermediateSum", checks.intermediateSum)
      .Number("riseSum", checks.riseSum)
      .Number("fallSum", checks.fallSum)
      .Number("collimationSum", checks.collimationSum)
      .Number("reducedSum", checks.reducedSum)
      .Bool("riseFallCheck", checks.RiseFallHolds())
      .Bool("collimationCheck", checks.CollimationHolds());
  if (checks.corrections.empty()) {
    members.Raw("corrections", "null");
  } else {
    members.Plain("corrections", checks.corrections);
  }
  // Zero stands for no such place, so both keys are null together or set together.
  if (checks.notUnderstood == 0) {
    members.Raw("notUnderstoodAt", "null").Raw("problem", "null");
  } else {
    members.Integer("notUnderstoodAt", checks.notUnderstood).Plain("problem", ToUtf8(checks.problem, encoding));
  }
  members.Optional("unfinishedAt", checks.unfinished != 0 ? std::optional(checks.unfinished) : std::nullopt);
  members.Key("sections");
  out += '[';
  // Each closure writes its own braces, and an empty list gives [].
  for (std::size_t i = 0; i < checks.sections.size(); ++i) {
    if (i > 0) out += ", ";
    AppendJsonClosure(out, checks.sections[i], encoding, spill);
  }
  out += ']';
  members.Key("head");  // the first section, waiting for its chain
  if (checks.head) {
    AppendJsonClosure(out, *checks.head, encoding, spill);
  } else {
    out += "null";
  }
  // The chain ends with an open key: the closure object or null has to be the next thing appended.
  members.Integer("sectionsUnlisted", checks.sectionsUnlisted).Key("closure");
  if (checks.closure) {
    AppendJsonClosure(out, *checks.closure, encoding, spill);
  } else {
    out += "null";
  }
  members.Key("findings");
  out += '[';
  for (std::size_t i = 0; i < checks.findings.size(); ++i) {
    if (i > 0) out += ", ";
    out += '{';
    const Finding& finding = checks.findings[i];
    // A fresh Members for each finding keeps a comma from its first key. It has no spill, so the
    // findings' texts stay in the buffer until the verdict's first member passes it on.
    Members item(out);
    item.Plain("kind", FindingName(finding.kind))
        .Integer("line", finding.line)
        .Optional("value", finding.value)
        .Optional("limit", finding.limit);
    if (finding.point.empty()) {
      item.Raw("point", "null");
    } else {
      item.Text("point", finding.point, encoding);
    }
    item.Plain("text", ToUtf8(finding.text, encoding)).Bool("fails", finding.fails);
    out += '}';
  }
  out += ']';
  members.Integer("findingsUnlisted", checks.findingsUnlisted).Key("verdict");
  AppendJsonVerdict(out, checks.verdict, encoding, spill);
  out += '}';
}

// The caller has to append the value of "checks" directly after this call, as any other member
// would put a comma where the value belongs.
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

// The waiting count comes from the file itself and the other counts from its tally, so both have
// to be final before this is called.
void AppendFileVerdicts(Members& members, const ReducedFile& file) {
  members.Integer("withinCount", file.tally.within)
      .Integer("closedCount", file.tally.closed)
      .Integer("failedCount", file.tally.failed)
      .Integer("notCheckedCount", file.tally.notChecked)
      .Integer("openCount", file.tally.open)
      .Integer("waitingCount", file.waiting)
      .Integer("findingCount", file.tally.findings)
      .Integer("noteCount", file.tally.notes);
}

}  // namespace TopconView
