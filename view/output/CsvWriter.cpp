#include "view/output/CsvWriter.h"

#include <algorithm>

#include "view/output/PointText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/TextBuffer.h"

namespace TopconView {
namespace {

// True when `text` holds a character that calls for quotes: a comma, a quote, a line end.
// A loop over the bytes, not find_first_of, which searches the set for every byte.
bool NeedsQuotes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

void AppendOptional(TextBuffer& out, const std::optional<double>& value) {
  if (value) AppendNumber(out, *value);
}

// `bytes` from the file as one field, read in `encoding`. The characters that call for
// quotes, and those that begin a formula, are ASCII, the same as bytes in every code page.
void AppendTextField(TextBuffer& out, std::string_view bytes, Encoding encoding, bool guard) {
  if (NeedsQuotes(bytes)) {
    AppendCsvField(out, ToUtf8(bytes, encoding), guard);
  } else {
    if (guard && LooksLikeFormula(bytes)) out += '\'';
    AppendAsUtf8(out, bytes, encoding);
  }
}

}  // namespace

bool LooksLikeFormula(std::string_view text) {
  if (text == "-" || text == "+") return false;  // a sign alone is text to a spreadsheet ("-" for standard input)
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void AppendCsvField(TextBuffer& out, std::string_view utf8, bool guard) {
  const bool apostrophe = guard && LooksLikeFormula(utf8);
  if (!NeedsQuotes(utf8)) {
    if (apostrophe) out += '\'';
    out += utf8;
    return;
  }
  out += '"';
  if (apostrophe) out += '\'';
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void CsvWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t) {
  if (!headed_) {  // before the first file that opens, whichever it is
    headed_ = true;
    out_ << "file,run,run name,line,code,kind,point,reading,distance,height,reduced height,commit,check\r\n";
  }
  file_.clear();
  AppendCsvField(file_, NameAsData(info.file), guard_);
}

void CsvWriter::OnRun(const RunHeader& run) {
  run_ = &run;
  prefix_ = file_.view();
  prefix_ += ',';
  prefix_ += std::to_string(run.number);
  prefix_ += ',';
  AppendTextField(prefix_, run.name, encoding_, guard_);
}

void CsvWriter::OnPoint(const Point& point) {
  TextBuffer& line = out_.Buffer();  // the row is written in place
  line += prefix_;
  out_.Written();  // a long run name goes on before the point's fields follow it
  line += ',';
  AppendInteger(line, point.line);
  line += ',';
  AppendTextField(line, point.code, encoding_, guard_);
  line += ',';
  line += KindName(point.kind);
  line += ',';
  // A "c" record names its start point after the run: the point alone.
  AppendTextField(line, point.start && !run_->startPoint.empty() ? run_->startPoint : point.name, encoding_, guard_);
  out_.Written();
  line += ',';
  AppendOptional(line, point.reading);
  line += ',';
  AppendOptional(line, point.distance);
  line += ',';
  AppendOptional(line, point.height);
  line += ',';
  AppendOptional(line, point.reduced);
  line += ',';
  AppendCommit(line, point);
  line += ",\r\n";
  out_.Written();
}

// The checks of a run, after its points: a row naming the reading corrections (when any
// were asked for), a row per section, per finding, and its verdict, each with its text in
// the check column.
void CsvWriter::OnRunEnd(const ReducedRun& run) {
  line_.clear();
  if (!run.checks.corrections.empty()) {
    Row(prefix_, 0, "corrections", {}, std::nullopt, std::nullopt, "readings corrected for " + run.checks.corrections);
  }
  for (const Closure& section : run.checks.sections) ClosureRow(prefix_, section, "section");
  if (run.checks.closure) ClosureRow(prefix_, *run.checks.closure, "closure");
  for (const Finding& finding : run.checks.findings) {
    Row(prefix_, finding.line, finding.fails ? "finding" : "note", {}, std::nullopt, std::nullopt,
        ToUtf8(finding.text, encoding_));
  }
  Row(prefix_, 0, "verdict", run.checks.endPoint, std::nullopt, run.checks.endHeight,
      ToUtf8(VerdictText(run.checks.verdict), encoding_));
  out_ << line_;
}

// Closures told after their run: the run's closure and its verdict, written as each is made.
void CsvWriter::OnFileEnd(const ReducedFile& file) {
  for (const Closure& closure : file.closures) {
    line_.clear();
    TextBuffer prefix;
    AppendCsvField(prefix, closure.file, guard_);
    prefix += ',' + std::to_string(closure.run) + ',';
    AppendCsvField(prefix, ToUtf8(closure.runName, encoding_), guard_);
    if (!closure.knownBy.empty()) ClosureRow(prefix, closure, "closure");
    Row(prefix, 0, "verdict", closure.point, std::nullopt, std::nullopt,
        ToUtf8(VerdictText(closure.verdict), encoding_));
    out_ << line_;
  }
}

void CsvWriter::ClosureRow(std::string_view prefix, const Closure& closure, std::string_view kind) {
  std::string check = "misclosure ";
  AppendRounded(check, closure.misclosure, 1, true);
  check += " mm";
  if (!closure.unchecked.empty()) {
    check += ", not checked: " + closure.unchecked;
  } else if (closure.tolerance) {
    check += ", allowed ";
    AppendFixed(check, *closure.tolerance, 1);
    check += closure.Within() ? " mm, within" : " mm, OUTSIDE THE TOLERANCE";
  }
  check += closure.knownFrom != 0 ? ", keyed in the field by " : ", given by ";
  check += closure.knownBy;
  if (closure.chainRuns > 0) {
    check += ", chain from " + closure.from.str() + " through";
    std::string_view separator = " ";
    for (const std::string& point : closure.through) {
      check += separator;
      check += point;
      separator = ", ";
    }
  }
  Row(prefix, closure.line, kind, closure.point, closure.known, closure.computed, ToUtf8(check, encoding_));
}

void CsvWriter::Row(std::string_view prefix, std::int64_t line, std::string_view kind, std::string_view point,
                    std::optional<double> height, std::optional<double> reduced, std::string_view check) {
  line_ += prefix;
  line_ += ',';
  if (line != 0) AppendInteger(line_, line);
  line_ += ",,";
  line_ += kind;
  line_ += ',';
  AppendTextField(line_, point, encoding_, guard_);
  line_ += ",,,";
  AppendOptional(line_, height);
  line_ += ',';
  AppendOptional(line_, reduced);
  line_ += ",,";
  AppendCsvField(line_, check, guard_);
  line_ += "\r\n";
}

}  // namespace TopconView
