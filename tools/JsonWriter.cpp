/*
 * Writes the journal as JSON in two shapes: an indented document per file, and separate objects
 * with one on each line. Both put their objects together with Members and share the Append
 * functions, so points, checks and totals have the same keys in either shape. Events must arrive
 * in file order: JsonWriter leaves its arrays open between calls and closes them in OnRunEnd and
 * OnFileEnd, while JsonLinesWriter keeps a file and run prefix that it repeats in its lines.
 */
#include "tools/JsonWriter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace TopconView {
namespace {

// Appends "key": value members; the first without a leading comma.
class Members {
 public:
  // Holds only a reference to the text and the comma state. A new instance starts without a comma,
  // so an object continued by a second instance needs its comma written by hand.
  explicit Members(std::string& out) : out_(out) {}
  // One append per key: its separator, quotes and colon are put together here.
  template <std::size_t N>
  Members& Key(const char (&key)[N]) {
    // N includes the literal's closing zero, so a key has N - 1 characters, and at most six more
    // are added: comma, two blanks, two quotes and a colon. For "line" N is 5 and at most 10 of
    // the 11 characters are used. Keys are copied unescaped and must not need escaping.
    char text[N + 6];
    char* end = text;
    if (!first_) *end++ = ',', *end++ = ' ';
    first_ = false;
    *end++ = '"';
    std::memcpy(end, key, N - 1);
    end += N - 1;
    *end++ = '"', *end++ = ':', *end++ = ' ';
    out_.append(text, end);
    return *this;
  }
  // `bytes` from the file as a JSON string, read in `encoding`.
  template <std::size_t N>
  Members& Text(const char (&key)[N], std::string_view bytes, Encoding encoding) {
    Key(key);
    // ASCII bytes read the same in the three encodings and in UTF-8, so they need no conversion;
    // control characters, quotes and backslashes still need escaping. Empty text counts as plain
    // and gives "".
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
      const auto unit = static_cast<unsigned char>(c);
      return unit >= 0x20 && unit < 0x80 && c != '"' && c != '\\';
    });
    if (plain) {  // the common case, without a copy
      out_ += '"';
      out_ += bytes;
      out_ += '"';
    } else {
      AppendJsonString(out_, ToUtf8(bytes, encoding));
    }
    return *this;
  }
  template <std::size_t N>
  Members& Plain(const char (&key)[N], std::string_view utf8) {
    Key(key);
    AppendJsonString(out_, utf8);
    return *this;
  }
  template <std::size_t N>
  Members& Integer(const char (&key)[N], std::int64_t value) {
    Key(key);
    AppendInteger(out_, value);
    return *this;
  }
  template <std::size_t N>
  Members& Number(const char (&key)[N], double value) {
    Key(key);
    AppendJsonNumber(out_, value);
    return *this;
  }
  template <std::size_t N, typename T>
  Members& Optional(const char (&key)[N], const std::optional<T>& value) {
    // An absent value is written as null instead of being left out, so the key is present either
    // way.
    if (!value) return Raw(key, "null");
    if constexpr (std::is_same_v<T, double>) {
      return Number(key, *value);
    } else {
      return Integer(key, *value);
    }
  }
  template <std::size_t N>
  Members& Bool(const char (&key)[N], bool value) {
    Key(key);
    out_ += value ? "true" : "false";
    return *this;
  }
  template <std::size_t N>
  Members& Raw(const char (&key)[N], std::string_view json) {
    // The text goes in unchecked and unescaped. It may also be an opening bracket, which the
    // caller must then close.
    Key(key);
    out_ += json;
    return *this;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

// Adds members to an object the caller has opened and will close, so both writers can put their
// own text around them.
void AppendPoint(Members& members, const Point& point, Encoding encoding) {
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

// Writes a whole object, braces included. Within() also answers true when there is no tolerance,
// so "within" is null in that case and a real answer only when a limit was set.
void AppendClosure(std::string& out, const Closure& closure, Encoding encoding) {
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

void AppendChecks(std::string& out, const RunChecks& checks, Encoding encoding) {
  out += '{';
  // One instance serves the whole object, because the members after the branches below still need
  // their leading commas.
  Members members(out);
  // The distance difference keeps its sign: backsights of 55.52 m and foresights of 55.98 m give
  // -0.46, up to rounding.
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
  // Line numbers start at 1, so 0 is free to mean that no sight stopped the reduction; both
  // members are then null.
  if (checks.notUnderstood == 0) {
    members.Raw("notUnderstoodAt", "null").Raw("problem", "null");
  } else {
    members.Integer("notUnderstoodAt", checks.notUnderstood).Plain("problem", checks.problem);
  }
  // Only the key is written here; its value is appended straight to the same string, which works
  // because Members buffers nothing.
  members.Key("closure");
  if (checks.closure) {
    AppendClosure(out, *checks.closure, encoding);
  } else {
    out += "null";
  }
  out += '}';
}

// Ends on a key without a value, so the caller must append the checks object next, before any
// other member.
void AppendRunCounts(Members& members, const RunEnd& run) {
  members.Integer("pointCount", run.points)
      .Integer("sightCount", run.sights)
      .Integer("committedCount", run.committed)
      .Integer("warningCount", run.warnings)
      .Key("checks");
}

void AppendTotals(Members& members, const FileTotals& totals) {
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

}  // namespace

const char* EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kWindows1251:
      return "windows-1251";
    case Encoding::kCp866:
      return "cp866";
    case Encoding::kLatin1:
      // Leaves the switch for the return below, which also answers for a value outside the
      // enumeration.
      break;
  }
  return "latin1";
}

void JsonWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t) {
  line_ = "{\n  \"plugin\": {";
  Members(line_).Plain("name", info.pluginName).Plain("fileMask", info.fileMask).Plain("id", info.pluginId);
  // Each Members here is a new instance, so the commas between the outer members are part of these
  // literals.
  line_ += "},\n  ";
  Members(line_).Plain("file", ShownName(info.file));
  line_ += ",\n  ";
  Members(line_).Plain("encoding", EncodingName(encoding_));
  line_ += ",\n  \"runs\": [";
  out_ << line_;
  // Reset for each file, as the first run must not be preceded by a comma.
  firstRun_ = true;
}

void JsonWriter::OnRun(const RunHeader& run) {
  line_ = firstRun_ ? "\n    {" : ",\n    {";
  firstRun_ = false;
  firstPoint_ = true;
  // The last member opens the points array and leaves it open: OnPoint fills it and OnRunEnd
  // closes it.
  Members(line_)
      .Integer("number", run.number)
      .Integer("line", run.line)
      .Text("title", run.title, encoding_)
      .Text("name", run.name, encoding_)
      .Integer("mode", run.mode)
      .Integer("option", run.option)
      .Text("startPoint", run.startPoint, encoding_)
      .Raw("points", "[");
  out_ << line_;
}

void JsonWriter::OnPoint(const Point& point) {
  // The point is built directly in the output's own buffer, not in line_ first; Written() follows
  // once the object is complete.
  std::string& line = out_.Buffer();
  line += firstPoint_ ? "\n      {" : ",\n      {";
  firstPoint_ = false;
  Members members(line);
  AppendPoint(members, point, encoding_);
  line += '}';
  out_.Written();
}

void JsonWriter::OnRunEnd(const RunEnd& run) {
  // If no point came, the bracket closes on the same line and gives an empty []; otherwise it goes
  // on a line of its own. The comma after it lets the new Members start with pointCount.
  line_ = firstPoint_ ? "],\n     " : "\n     ],\n     ";
  Members members(line_);
  AppendRunCounts(members, run);
  AppendChecks(line_, run.checks, encoding_);
  line_ += '}';
  out_ << line_;
}

void JsonWriter::OnFileEnd(const FileTotals& totals) {
  // The same choice for the runs array: firstRun_ is still true when the file had no run.
  line_ = firstRun_ ? "],\n  \"closures\": [" : "\n  ],\n  \"closures\": [";
  for (std::size_t i = 0; i < totals.closures.size(); ++i) {
    line_ += i == 0 ? "\n    " : ",\n    ";
    AppendClosure(line_, totals.closures[i], encoding_);
  }
  line_ += totals.closures.empty() ? "],\n  " : "\n  ],\n  ";
  Members members(line_);
  AppendTotals(members, totals);
  line_ += "\n}\n";
  out_ << line_;
}

// Writes nothing yet: file_ keeps the bare member, without braces, for the lines to come.
void JsonLinesWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t) {
  file_.clear();
  Members(file_).Plain("file", ShownName(info.file));
}

void JsonLinesWriter::OnRun(const RunHeader& run) {
  prefix_ = file_;
  // The Members below starts afresh and would not separate its first key from the file member.
  prefix_ += ", ";
  Members(prefix_).Integer("run", run.number).Text("runName", run.name, encoding_);
}

void JsonLinesWriter::OnPoint(const Point& point) {
  std::string& line = out_.Buffer();
  line += "{\"type\": \"point\", ";
  line += prefix_;
  line += ", ";
  Members members(line);
  AppendPoint(members, point, encoding_);
  line += "}\n";
  out_.Written();
}

// OnRun wrote no line of its own, so the header's remaining fields, such as title and mode, appear
// here, after the run's points.
void JsonLinesWriter::OnRunEnd(const RunEnd& run) {
  line_ = "{\"type\": \"run\", ";
  line_ += prefix_;
  line_ += ", ";
  Members members(line_);
  members.Integer("line", run.header.line)
      .Text("title", run.header.title, encoding_)
      .Integer("mode", run.header.mode)
      .Integer("option", run.header.option)
      .Text("startPoint", run.header.startPoint, encoding_);
  AppendRunCounts(members, run);
  AppendChecks(line_, run.checks, encoding_);
  line_ += "}\n";
  out_ << line_;
}

void JsonLinesWriter::OnFileEnd(const FileTotals& totals) {
  // Closures that became known late get a line each, ahead of the totals, so the "file" line is
  // the last one for its file. With no such closures it is the only line written here.
  line_.clear();
  for (const Closure& closure : totals.closures) {
    line_ += "{\"type\": \"closure\", ";
    line_ += file_;
    line_ += ", \"closure\": ";
    AppendClosure(line_, closure, encoding_);
    line_ += "}\n";
  }
  line_ += "{\"type\": \"file\", ";
  line_ += file_;
  line_ += ", ";
  Members members(line_);
  members.Plain("encoding", EncodingName(encoding_));
  AppendTotals(members, totals);
  line_ += "}\n";
  out_ << line_;
}

}  // namespace TopconView
