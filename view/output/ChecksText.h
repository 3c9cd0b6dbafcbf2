// What the listing and the summary say alike of a run and of a file, in words: a run's
// checks, the closures of its sections, its findings and verdict, the file's counts.
// Distances to the centimetre, heights and reading sums to a tenth of a millimetre,
// misclosures in millimetres to a tenth.
//
//   checks: 2 stations, length 111.50 m (backsights 55.52 m, foresights 55.98 m, difference -0.46 m)
//   backsights 2.8111 m - foresights 2.3110 m = 0.5001 m = BM13 105.7341 m - BM12 105.2340 m: arithmetic check holds
//   closes on BM12, given by run 1 as 105.2340 m: misclosure +0.8 mm, allowed 2.2 mm: within
//   finding, line 9: sight 62.30 m, longer than 50.00 m
//   verdict: FAILED: line 9: sight 62.30 m, longer than 50.00 m
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/leveling/Checks.h"
#include "view/leveling/LevelingSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

// What a line of a run's checks says, for a form that marks its lines (the report): told
// by the line's maker, never read back from its words.
enum class CheckLine {
  kFact,     // a count, a sum, a closure within, where a height comes from
  kOutside,  // a closure outside the tolerance, an arithmetic check that fails
  kFinding,  // a station limit exceeded
  kNote,     // said, failing nothing
  kVerdict,  // the run's verdict, last
};

// Where the lines of a run's checks go, without indent or end: each line begun with what
// it says, then its text in parts (a name of megabytes a piece at a time), then ended.
class CheckLines {
 public:
  virtual void Begin(CheckLine kind) = 0;
  virtual void Text(std::string_view part) = 0;
  virtual void End() = 0;

 protected:
  ~CheckLines() = default;
};

// Tells `lines` the run's check lines: its sums, sections, findings and verdict. Texts
// from the file are shown with ForDisplay in `encoding`; a long one is passed on a piece at
// a time, each before the next is made, so that no line is ever made whole.
void WriteChecks(CheckLines& lines, const RunChecks& checks, std::optional<Encoding> encoding);
// The same as the listing and the summary write them: each indented by three blanks and
// ending in "\n", each line as it is made.
void WriteChecks(TextOutput& out, const RunChecks& checks, std::optional<Encoding> encoding);

// Appends "closes on POINT, given by run N as H m: misclosure M mm[, allowed A mm: within]",
// without a line end.
void AppendClosure(OutputBuffer& out, const Closure& closure, std::optional<Encoding> encoding);

// Appends the file's counts: "3 runs, 12 sights (11 committed), 1 warning, 2 signal lines".
void AppendCounts(OutputBuffer& out, const FileTotals& totals);

// Appends the line of the file's verdicts: "Verdicts: 2 within the tolerance, 1 NOT
// CHECKED; 0 findings".
void AppendVerdicts(OutputBuffer& out, const ReducedFile& file);

// Writes one line for each closure known only at the file's end, each beginning with
// `lead` ("Run" or "   run"): "Run 2 \"Line B\" closes on BM3, ...", a run of another
// file with " of FILE" (`shownFile` is this one's); a run that ends on no known height
// when no file follows: "Run 2 \"Line B\" ends on TP9: NOT CHECKED: ..."; and the line
// that says the import was interrupted, if it was. `headed`: the closures and the runs of
// no known height each under a heading line. Each line goes to `out` as it is made.
void WriteFileEnd(TextOutput& out, const ReducedFile& file, std::string_view lead, std::string_view shownFile,
                  std::optional<Encoding> encoding, bool headed);

// The pieces of WriteFileEnd, for a page that lays them out its own way.
//
// The group a closure told at a file's end belongs to, each under a heading of its own.
enum class FileEndGroup { kLaterInFile, kEarlierFiles, kNoKnownHeight, kChains };
FileEndGroup GroupOf(const Closure& closure, std::string_view shownFile);
// "Closures on heights given later in the file:" and so on, without a line end.
std::string_view HeadingOf(FileEndGroup group);
// Appends a closure's line, without a line end: "Run 2 \"Line B\" closes on BM3, ...". With
// `spill`, whose buffer `out` is, a long name or reason goes on a piece at a time, each
// passed on before the next is made. With `shows`, for a form that shows only a line's
// first bytes, a long name or reason is left out from where `out` holds more than that
// many bytes: the first `shows` + 1 bytes are the line's.
void AppendFileEndEntry(OutputBuffer& out, const Closure& closure, std::string_view lead, std::string_view shownFile,
                        std::optional<Encoding> encoding, TextOutput* spill = nullptr,
                        std::size_t shows = std::string_view::npos);
// Appends "The import was interrupted after line N.", without a line end.
void AppendInterrupted(OutputBuffer& out, const FileTotals& file);

}  // namespace TopconView
