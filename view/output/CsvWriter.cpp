#include "view/output/CsvWriter.h"

#include <algorithm>
#include <array>
#include <span>

#include "view/output/LoopsText.h"
#include "view/output/NetworkText.h"
#include "view/output/PointText.h"
#include "view/output/SettlementText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

// True when `text` holds a character that calls for quotes: a comma, a quote, a line end.
// A loop over the bytes, not find_first_of, which searches the set for every byte.
bool NeedsQuotes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

// A reading or a distance as read: its shortest exact form, which gives back the
// file's decimals.
void AppendOptional(OutputBuffer& out, const std::optional<double>& value) {
  if (value) AppendNumber(out, *value);
}

// A height, to `decimals`.
void AppendHeight(OutputBuffer& out, const std::optional<double>& value, int decimals) {
  if (value) AppendRounded(out, *value, decimals);
}

// `bytes` from the file as one field, read in `encoding`. The characters that call for
// quotes, and those that begin a formula, are ASCII, the same as bytes in every code page,
// where a byte is a character: a long text goes a piece at a time, each passed on to
// `spill` (the output whose buffer `out` is) before the next is made.
void AppendTextField(OutputBuffer& out, std::span<const std::string_view> parts, Encoding encoding, bool guard,
                     TextOutput* spill = nullptr) {
  std::size_t size = 0;
  bool quoted = false;
  char start[2];  // the text's first bytes, which tell a formula
  for (const std::string_view part : parts) {
    for (std::size_t i = 0; i < part.size() && size + i < sizeof start; ++i) start[size + i] = part[i];
    size += part.size();
    quoted = quoted || NeedsQuotes(part);
  }
  const bool formula = guard && LooksLikeFormula(std::string_view(start, std::min(size, sizeof start)));
  if (quoted) out += '"';
  if (formula) out += '\'';
  for (const std::string_view bytes : parts) {
    for (std::size_t at = 0; at < bytes.size(); at += kTextPiece) {
      const std::string_view piece = bytes.substr(at, kTextPiece);
      if (quoted) {
        for (const char c : ToUtf8(piece, encoding)) {
          if (c == '"') out += '"';
          out += c;
        }
      } else {
        AppendAsUtf8(out, piece, encoding);
      }
      if (spill != nullptr) spill->Written();
    }
  }
  if (quoted) out += '"';
}

void AppendTextField(OutputBuffer& out, std::string_view bytes, Encoding encoding, bool guard,
                     TextOutput* spill = nullptr) {
  if (bytes.size() <= kShortText) {  // the common case: made whole
    if (NeedsQuotes(bytes)) return AppendCsvField(out, ToUtf8(bytes, encoding), guard);
    if (guard && LooksLikeFormula(bytes)) out += '\'';
    return AppendAsUtf8(out, bytes, encoding);
  }
  AppendTextField(out, std::span<const std::string_view>(&bytes, 1), encoding, guard, spill);
}

}  // namespace

void AppendCsvText(OutputBuffer& out, std::string_view bytes, Encoding encoding, bool guard, TextOutput* spill) {
  AppendTextField(out, bytes, encoding, guard, spill);
}

bool LooksLikeFormula(std::string_view text) {
  if (text == "-" || text == "+") return false;  // a sign alone is text to a spreadsheet ("-" for standard input)
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void AppendCsvField(OutputBuffer& out, std::string_view utf8, bool guard) {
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
    out_ << "type,file,run,run_name,line,code,kind,point,reading_m,distance_m,height_m,reduced_m,commit,misclosure_mm,"
            "allowed_mm,check\r\n";
  }
  file_.clear();
  AppendCsvField(file_, NameAsData(info.file), guard_);
}

void CsvWriter::OnRun(const RunHeader& run) {
  run_ = &run;
  Prefix(file_, run.number, run.name);
}

void CsvWriter::Prefix(std::string_view file, std::int64_t run, std::string_view name) {
  head_ = file;
  head_ += ',';
  AppendInteger(head_, run);
  head_ += ',';
  name_ = name;
  nameField_.clear();
  named_ = name.size() <= kShortText;  // a long name is not held again: each row makes it anew
  if (named_) AppendTextField(nameField_, name, encoding_, guard_);
}

void CsvWriter::WritePrefix(bool point) {
  OutputBuffer& line = out_.Buffer();
  line += point ? "point," : "check,";
  line += head_;
  if (named_) {
    line += nameField_;
  } else {
    AppendTextField(line, name_, encoding_, guard_, &out_);
  }
}

void CsvWriter::OnPoint(const ReducedPoint& reduced) {
  const Point& point = reduced.point;
  WritePrefix(true);
  OutputBuffer& line = out_.Buffer();  // the row is written in place
  line += ',';
  AppendInteger(line, point.line);
  line += ',';
  AppendTextField(line, point.code, encoding_, guard_);
  line += ',';
  line += KindName(point.kind);
  line += ',';
  // A "c" record names its start point after the run: the point alone.
  AppendTextField(line, reduced.NameIn(*run_), encoding_, guard_, &out_);
  out_.Written();
  line += ',';
  AppendOptional(line, point.reading);
  line += ',';
  AppendOptional(line, point.distance);
  line += ',';
  AppendHeight(line, point.height, decimals_);
  line += ',';
  AppendHeight(line, reduced.reduction.height, decimals_);
  line += ',';
  AppendCommit(line, point);
  line += ",,,\r\n";
  out_.Written();
}

// The checks of a run, after its points: a row naming the reading corrections (when any
// were asked for), a row per section, per finding, and its verdict, each with its text in
// the check column.
void CsvWriter::OnRunEnd(const ReducedRun& run) {
  name_ = run.header.name;  // the header the run began with has moved here
  if (!run.checks.corrections.empty()) {
    Row(0, "corrections", {}, std::nullopt, std::nullopt, "readings corrected for " + run.checks.corrections);
  }
  for (const Closure& section : run.checks.sections) ClosureRow(section, "section");
  if (run.checks.closure) ClosureRow(*run.checks.closure, "closure");
  for (const Finding& finding : run.checks.findings) {
    Row(finding.line, finding.fails ? "finding" : "note", {}, std::nullopt, std::nullopt,
        ToUtf8(finding.text, encoding_));
  }
  VerdictRow(run.checks.endPoint, run.checks.endHeight, run.checks.verdict);
}

// Closures told after their run: the run's closure and its verdict, written as each is made.
void CsvWriter::OnFileEnd(const ReducedFile& file) {
  for (const Closure& closure : file.closures) {
    OutputBuffer fileField;
    AppendCsvField(fileField, closure.file, guard_);
    Prefix(fileField, closure.run, closure.runName);
    if (!closure.knownBy.empty()) ClosureRow(closure, "closure");
    VerdictRow(closure.point, std::nullopt, closure.verdict);
  }
}

void CsvWriter::ClosureRow(const Closure& closure, std::string_view kind) {
  std::string check = "misclosure ";
  AppendRounded(check, closure.misclosure, 1, true);
  check += " mm";
  if (!closure.unchecked.empty()) {
    check += ", not checked: " + closure.unchecked;
  } else if (closure.tolerance) {
    check += ", allowed ";
    AppendFixed(check, *closure.tolerance, 1);
    check += " mm, ";
    check += JudgedWord(closure.Within());
  }
  check += closure.knownFrom != 0 ? ", keyed in the field by " : ", given by ";
  check += closure.knownBy;
  if (closure.chainRuns > 0) {  // its keyed points with its first closure only
    check += ", chain " + std::to_string(closure.chain) + " from " + closure.from.str();
    std::string_view separator = " through ";
    for (const std::string& point : closure.through) {
      check += separator;
      check += point;
      separator = ", ";
    }
  }
  Row(closure.line, kind, closure.point, closure.known, closure.computed, ToUtf8(check, encoding_), closure.misclosure,
      closure.unchecked.empty() ? closure.tolerance : std::nullopt);
}

void CsvWriter::Row(std::int64_t line, std::string_view kind, std::string_view point, std::optional<double> height,
                    std::optional<double> reduced, std::string_view check, std::optional<double> misclosure,
                    std::optional<double> allowed) {
  RowStart(line, kind, point, height, reduced, misclosure, allowed);
  OutputBuffer& row = out_.Buffer();
  AppendCsvField(row, check, guard_);
  row += "\r\n";
  out_.Written();
}

void CsvWriter::VerdictRow(std::string_view point, std::optional<double> reduced, const Verdict& verdict) {
  RowStart(0, "verdict", point, std::nullopt, reduced, std::nullopt, std::nullopt);
  // The words and the reason as VerdictText joins them, passed on a piece at a time.
  const std::array<std::string_view, 3> reason = verdict.Parts();
  const std::array<std::string_view, 5> parts = {WordsOf(verdict.kind).text, verdict.HasReason() ? ": " : "", reason[0],
                                                 reason[1], reason[2]};
  OutputBuffer& row = out_.Buffer();
  AppendTextField(row, parts, encoding_, guard_, &out_);
  row += "\r\n";
  out_.Written();
}

void CsvWriter::RowStart(std::int64_t line, std::string_view kind, std::string_view point, std::optional<double> height,
                         std::optional<double> reduced, std::optional<double> misclosure,
                         std::optional<double> allowed) {
  WritePrefix(false);
  OutputBuffer& row = out_.Buffer();  // each row as it is made
  row += ',';
  if (line != 0) AppendInteger(row, line);
  row += ",,";
  row += kind;
  row += ',';
  AppendTextField(row, point, encoding_, guard_, &out_);
  row += ",,,";
  AppendHeight(row, height, decimals_);
  row += ',';
  AppendHeight(row, reduced, decimals_);
  row += ",,";
  // Millimetres to the heights' decimals, a tenth at least.
  const int millimetres = std::max(decimals_ - 3, 1);
  if (misclosure) AppendRounded(row, *misclosure, millimetres);
  row += ',';
  if (allowed) AppendRounded(row, *allowed, millimetres);
  row += ',';
}

void CsvWriter::OnSettlement(const Settlement& settlement) {
  AppendCsvSettlement(out_.Buffer(), settlement, encoding_, guard_, decimals_);
  out_.Written();
}

void CsvWriter::OnLoops(const LoopCheck& check) {
  const Loops& loops = check.loops;
  // Check rows of their own, in the table's columns: a closure's name where a run's name
  // stands, its length in metres, a line's known difference and its observed one (metres,
  // to the heights' decimals), its misclosure and allowed value in millimetres.
  //   type,file,run,run_name,line,code,kind,point,reading_m,distance_m,height_m,reduced_m,commit,misclosure_mm,
  //   allowed_mm,check
  const int millimetres = std::max(decimals_ - 3, 1);
  const auto row = [&](std::string_view file, std::optional<std::int64_t> run, std::string_view name,
                       std::string_view kind, std::string_view point, std::optional<double> distance,
                       std::optional<double> known, std::optional<double> observed, std::optional<double> misclosure,
                       std::optional<double> allowed, auto&& appendCheck) {
    OutputBuffer& line = out_.Buffer();
    line += "check,";
    AppendCsvField(line, file, guard_);
    line += ',';
    if (run) AppendInteger(line, *run);
    line += ',';
    AppendCsvField(line, name, guard_);
    line += ",,,";
    line += kind;
    line += ',';
    AppendTextField(line, point, encoding_, guard_, &out_);
    line += ",,";
    if (distance) AppendRounded(line, *distance, 2);
    line += ',';
    AppendHeight(line, known, decimals_);
    line += ',';
    AppendHeight(line, observed, decimals_);
    line += ",,";
    if (misclosure) AppendRounded(line, *misclosure, millimetres);
    line += ',';
    if (allowed) AppendRounded(line, *allowed, millimetres);
    line += ',';
    appendCheck(line);
    line += "\r\n";
    out_.Written();
  };
  OutputBuffer text;
  const auto textField = [&](OutputBuffer& line) { AppendCsvField(line, text.view(), guard_); };
  for (std::size_t c = 0; c < loops.closures.size(); ++c) {
    const LoopClosure& closure = loops.closures[c];
    text.clear();
    AppendClosureLine(text, check, c, encoding_);
    const bool line = closure.kind == LoopClosure::kLine;
    row("", std::nullopt, ClosureName(loops, c), line ? "line" : "loop", closure.from, closure.lengthKm * 1000,
        line ? std::optional<double>(closure.known) : std::nullopt, closure.observed, closure.misclosureMm,
        closure.allowedMm, textField);
  }
  for (const std::size_t s : loops.unchecked) {
    const Section& section = check.network->sections[s];
    // "section 3 to BM5, ...: in no loop ...", its point as the listing shows it: the text
    // made twice, a piece at a time, once to tell whether it needs quotes and once to
    // write it (the point may be a name of megabytes).
    const std::string before = "section " + std::to_string(s + 1) + " to ";
    const std::string after =
        ", " + WhereLevelled(section.origin) + ": in no loop and on no line between control heights";
    const auto pieces = [&](auto&& piece) {
      piece(std::string_view(before));
      for (std::size_t at = 0; at < section.to.str().size(); at += kTextPiece) {
        text.clear();
        AppendForDisplay(text, std::string_view(section.to).substr(at, kTextPiece), encoding_);
        piece(text.view());
      }
      piece(std::string_view(after));
    };
    bool quoted = false;
    pieces([&](std::string_view piece) { quoted = quoted || NeedsQuotes(piece); });
    const auto unchecked = [&](OutputBuffer& line) {
      if (quoted) line += '"';  // the text begins with "section": no formula
      pieces([&](std::string_view piece) {
        for (const char c : piece) {
          if (quoted && c == '"') line += '"';
          line += c;
        }
        out_.Written();
      });
      if (quoted) line += '"';
    };
    row(ShownName(section.origin.file), section.origin.run, "", "unchecked", section.from, section.lengthKm * 1000,
        std::nullopt, section.difference, std::nullopt, std::nullopt, unchecked);
  }
  for (const RunByLoops& run : check.runs) {
    text.clear();
    text += "no closure of its own: checked by " + ClosureName(loops, run.closure) + ", ";
    text += RunByLoopsText(run.verdict);
    row(ShownName(run.file), run.run, "", "verdict", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, textField);
  }
}

}  // namespace TopconView
