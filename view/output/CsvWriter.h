// One row per point, for spreadsheets: a header row
//
//   type,file,run,run_name,line,code,kind,point,reading_m,distance_m,height_m,reduced_m,
//   commit,misclosure_mm,allowed_mm,check
//
// then for every start point and sight a row of type "point": its file, run number, run
// name, line, record code, kind, point name, reading, distance, the height the record
// gives, the height the reduction gives, and how it was committed ("yes", "no", "at N").
// After a run's points, its checks as rows of type "check", so that a filter on the first
// column parts the two tables: "section" (a known point passed) and "closure" (its end)
// rows with the known height as height and the computed one as reduced height, the
// misclosure and the allowed value as numbers, and the check in words; "finding" and
// "note" rows with their line, and a "verdict" row; closures told after their run come at
// the file's end. Heights are written to the point list's decimals, millimetres to those
// decimals less three (a tenth at least); readings and distances as read.
//
// RFC 4180: fields separated by commas, rows ended by CR LF, a field holding a comma, a
// double quote or a line end quoted, its quotes doubled. Texts are UTF-8, read in the
// encoding given (Latin-1 when none is); NaN and infinities as "nan", "inf"; a missing
// value is an empty field.
//
// A spreadsheet takes a cell that begins with '=', '+', '-', '@', a tab or a carriage
// return as a formula and runs it (a point named "=HYPERLINK(...)"). Text cells (the
// file, the run name, the record code, the point) that begin so get an apostrophe in
// front, which spreadsheets read as "this is text" and do not show; numbers in the
// numeric columns are never text cells. A program that reads the CSV itself can ask for
// the texts as they are (`guard` false).
#pragma once

#include <optional>
#include <string>

#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class CsvWriter final : public OutputSink {
 public:
  // `decimals`: of the heights, as the point list has them.
  CsvWriter(TextOutput& out, std::optional<Encoding> encoding, bool guard = true, int decimals = 4)
      : out_(out), encoding_(encoding.value_or(Encoding::kLatin1)), guard_(guard), decimals_(decimals) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const ReducedPoint& point) override;
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& file) override;
  // With --compare: the series of each point, a table of its own after the files' rows.
  void OnSettlement(const Settlement& settlement) override;
  // After the last file, a row per loop closure (kind "loop" or "line", its name as the run
  // name, its start as the point, its length in metres as the distance, a line's known
  // difference as the height and the observed one as the reduced height, the closure in
  // the listing's words as the check), per unchecked section ("unchecked") and per run the
  // loops check ("verdict", with its file and run).
  void OnLoops(const LoopCheck& check) override;
  bool Failed() const override { return out_.Failed(); }

 private:
  // The fields each row begins with: the file's, the run number's, the run name's.
  void Prefix(std::string_view fileField, std::int64_t run, std::string_view name);
  // Writes them after the row's type ("point" or "check"); a long run name a piece at a time.
  void WritePrefix(bool point);
  // A row of the checks, after the prefix; a closure's misclosure and allowed value in mm.
  void Row(std::int64_t line, std::string_view kind, std::string_view point, std::optional<double> height,
           std::optional<double> reduced, std::string_view check, std::optional<double> misclosure = std::nullopt,
           std::optional<double> allowed = std::nullopt);
  void ClosureRow(const Closure& closure, std::string_view kind);
  // The row of a verdict: its words and reason, read in the file's encoding, as the check.
  void VerdictRow(std::string_view point, std::optional<double> reduced, const Verdict& verdict);
  // The fields of a check row before its check; the row's point a piece at a time.
  void RowStart(std::int64_t line, std::string_view kind, std::string_view point, std::optional<double> height,
                std::optional<double> reduced, std::optional<double> misclosure, std::optional<double> allowed);

  TextOutput& out_;
  const RunHeader* run_ = nullptr;  // the current run, until it ends
  Encoding encoding_;
  bool guard_;
  int decimals_;
  bool headed_ = false;     // the header row is written
  OutputBuffer file_;       // the file's field
  OutputBuffer head_;       // the file's field and the run number's, each with its comma
  std::string_view name_;   // the run name, as the file has it
  OutputBuffer nameField_;  // its field, unless it is long
  bool named_ = false;      // nameField_ holds the name's field
};

// True when a spreadsheet would take the cell `text` as a formula.
//
//   LooksLikeFormula("=1+1") and LooksLikeFormula("\tx");  !LooksLikeFormula("P-1"), !LooksLikeFormula("-")
bool LooksLikeFormula(std::string_view text);

// Appends `utf8` as one CSV field, quoted when it must be; with `guard`, a text that
// looks like a formula gets an apostrophe in front.
//
//   AppendCsvField(out, "a,b") appends "\"a,b\"";  AppendCsvField(out, "P1") appends "P1"
//   AppendCsvField(out, "=A1,B1", true) appends "\"'=A1,B1\""
void AppendCsvField(OutputBuffer& out, std::string_view utf8, bool guard = false);
// The same for `bytes` from the file, read in `encoding`: a long text a piece at a time,
// each passed on to `spill` (the output whose buffer `out` is) before the next is made.
void AppendCsvText(OutputBuffer& out, std::string_view bytes, Encoding encoding, bool guard,
                   TextOutput* spill = nullptr);

}  // namespace TopconView
