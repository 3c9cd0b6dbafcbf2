/*
 * Prints the reduced journal as a level book: a title for each file, a table for each run, a
 * summary line under each station and the arithmetic checks at the run's end. Points pass through
 * order_, which may hold rows back; Row prints them when they are released, at the latest when
 * OnStation or OnRunEnd flushes. The run's header, the heading flag and the last station number
 * are state that OnRun sets and the later rows rely on, so OnRun must come before the run's
 * points.
 */
#include "view/output/BookWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "view/output/ChecksText.h"
#include "view/output/PointText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"
#include "view/text/TableLine.h"

namespace TopconView {
namespace {

// The columns: width, and whether the cell aligns right.
struct Column {
  std::size_t width;
  bool right;
};
// These values index both kColumns and kHeadings, so a column added or moved must change in all
// three at the same place.
enum : std::size_t { kStation, kLine, kPoint, kBack, kInter, kFore, kDistance, kRise, kFall, kCollim, kReduced };
constexpr Column kColumns[] = {{4, true}, {6, true}, {14, false}, {9, true},  {9, true}, {9, true},
                               {8, true}, {9, true}, {9, true},   {10, true}, {10, true}};
constexpr const char* kHeadings[] = {"stn",    "line",   "point",  "back m",   "inter m",  "fore m",
                                     "dist m", "rise m", "fall m", "collim m", "reduced m"};

// Characters, not bytes, so that UTF-8 names keep the columns straight.
std::size_t Width(std::string_view cell) {
  // A UTF-8 continuation byte has 10 as its top bits and is skipped: "é" is C3 A9, of which C3
  // alone counts, giving a width of 1.
  return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

static_assert(std::all_of(std::begin(kColumns), std::end(kColumns),
                          [](Column c) { return c.width <= TableLine::kWidest; }));

// A cell of the table in its column.
void Cell(TableLine& line, std::size_t column, std::string_view cell, std::size_t width) {
  // The width shown is passed beside the text because a name's byte count can be larger than the
  // columns it fills.
  line.Cell(cell, width, kColumns[column].width, kColumns[column].right);
}

std::string Fixed(std::optional<double> value, int decimals) {
  std::string text;
  if (value) AppendFixed(text, *value, decimals);
  return text;
}

// "+0.1234", "-0.1234": made in place (a literal before a temporary string trips a false
// alarm of GCC 12's -Wrestrict in the Windows builds).
std::string Signed(double value, int decimals) {
  std::string text = value >= 0 ? "+" : "";
  AppendFixed(text, value, decimals);
  return text;
}

const char* Holds(bool holds) { return holds ? "holds" : "FAILS"; }

}  // namespace

void BookWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t count) {
  if (begun_) out_ << '\n';
  begun_ = true;
  if (count > 1) out_ << "==> " << ShownName(info.file) << " <==\n";
  file_ = ShownName(info.file);
  out_ << "Level book of " << file_ << '\n';
  if (!info.settings.empty()) out_ << "Settings " << ShownName(info.settings) << '\n';
}

void BookWriter::OnRun(const RunHeader& run) {
  // Kept as a pointer, not a copy: Row looks names up in this header, so it has to outlive the
  // run's last row, including those flushed in OnRunEnd.
  run_ = &run;
  out_ << "\nRun " << std::to_string(run.number) << ": \"";
  // The name a piece at a time, each passed on before the next is made: a name can be as
  // long as a record.
  AppendForDisplayInPieces(out_.Buffer(), run.name, encoding_, [this] { out_.Written(); });
  out_ << "\"\n";
  if (run.line == 0) {
    out_ << "   sights before the first run start record\n";
  } else {
    out_ << "   line " << std::to_string(run.line) << ", run mode " << std::to_string(run.mode) << '\n';
  }
  // Each run prints its own heading and shows its first station number afresh, even if the
  // previous run ended on the same number.
  headed_ = false;
  lastStation_ = 0;
}

// The heading waits for the first row, so a run without rows gets no empty table and OnRunEnd can
// tell it by headed_.
void BookWriter::Head() {
  if (headed_) return;
  headed_ = true;
  // The same leading blank as in Row, without which headings and cells would stand one column
  // apart.
  out_.Buffer() += ' ';
  TableLine line(out_.Buffer());
  for (std::size_t i = 0; i < std::size(kHeadings); ++i) Cell(line, i, kHeadings[i], std::strlen(kHeadings[i]));
  line.Text("  remark");
  line.End();
  out_.Written();
}

void BookWriter::OnPoint(const ReducedPoint& point) {
  order_.Add(point, [this](const ReducedPoint& row) { Row(row); });
}

void BookWriter::Row(const ReducedPoint& reduced) {
  Head();
  const Point& point = reduced.point;
  const PointReduction& reduction = reduced.reduction;
  out_.Buffer() += ' ';
  TableLine line(out_.Buffer());
  const bool counted = reduction.OfStation();
  // The station's number on its first row.
  const bool first = reduction.station != 0 && reduction.station != lastStation_;
  // Rows of stations 1, 1, 2 show "1", a blank and "2". Station 0 shows no number and leaves the
  // last one remembered.
  if (first) lastStation_ = reduction.station;
  // Each cell's text made in a small array and put in its column, not in a string of its own.
  const auto integer = [&](std::size_t column, bool shown, std::int64_t value) {
    // Room enough for a 64-bit integer, which takes at most 20 characters with its sign.
    char digits[24];
    const char* end = shown ? std::to_chars(digits, digits + sizeof digits, value).ptr : digits;
    const auto size = static_cast<std::size_t>(end - digits);
    Cell(line, column, std::string_view(digits, size), size);
  };
  const auto fixed = [&](std::size_t column, bool shown, std::optional<double> value, int decimals) {
    // A value not shown still writes an empty cell, which keeps the columns after it in place.
    if (!shown || !value) return Cell(line, column, {}, 0);
    char digits[32];
    std::string_view text = FormatFixed(digits, *value, decimals);
    if (text.empty()) {  // a value of many digits, or one near a tie
      cell_.clear();
      AppendFixed(cell_, *value, decimals);
      text = cell_;
    }
    Cell(line, column, text, text.size());
  };
  integer(kStation, first, reduction.station);
  integer(kLine, true, point.line);
  const std::string& name = reduced.NameIn(*run_);
  if (name.size() > kShortText) {  // passed on as it is shown, never held whole
    line.LongCell([&] { AppendForDisplayInPieces(out_.Buffer(), name, encoding_, [this] { out_.Written(); }); });
  } else if (IsPlainText(name)) {
    // Plain text is placed with its byte count as its width; other names are first made fit for
    // display and then measured by Width.
    Cell(line, kPoint, name, name.size());
  } else {
    cell_.clear();
    AppendForDisplay(cell_, name, encoding_);
    Cell(line, kPoint, cell_, Width(cell_));
  }
  const std::optional<double> reading = reduction.Reading(point);
  // The reading goes in the column that matches the point's kind; the other columns of the three
  // are left blank.
  for (const auto& [column, kind] : {std::pair{kBack, kBacksight}, {kInter, kIntermediate}, {kFore, kForesight}}) {
    fixed(column, point.kind == kind, reading, 4);
  }
  fixed(kDistance, !point.start, point.distance, 2);
  const std::optional<double> rise = reduction.rise;
  fixed(kRise, rise && *rise >= 0, rise, 4);
  // A fall is printed without its sign: a rise of -0.1234 leaves the rise column blank and puts
  // 0.1234 under fall. A rise of exactly zero stays in the rise column.
  fixed(kFall, rise && *rise < 0, rise ? std::optional(-*rise) : std::nullopt, 4);
  fixed(kCollim, point.kind == kBacksight, reduction.collimation, 4);
  fixed(kReduced, true, reduction.height, 4);
  std::string remark;
  if (point.start) remark = "start";
  if (reduction.afterForesight) remark = "read after the foresight";
  // Keeps the reading as it came when a correction changed it: 1.2345 corrected to 1.2340 adds
  // "read 1.2345", after a comma if a remark stands already.
  if (reduction.corrected && point.reading && *reduction.corrected != *point.reading) {
    remark += (remark.empty() ? "read " : ", read ") + Fixed(point.reading, 4);
  }
  if (!point.start && !point.committed) remark += remark.empty() ? "not committed" : ", not committed";
  // An uncommitted point is marked "not committed" alone; this remark is for a committed one that
  // OfStation does not count.
  if (!point.start && !counted && point.committed) remark += remark.empty() ? "not reduced" : ", not reduced";
  if (!remark.empty()) line.Text("  " + remark);
  line.End();
  if (!point.warning.empty()) {
    OutputBuffer& out = out_.Buffer();
    out += "   ";
    AppendWarning(out, reduced);
    out += '\n';
  }
  out_.Written();
}

void BookWriter::OnStation(const Station& station) {
  // The rows held since the foresight have to be printed first, or they would land below their own
  // station's summary.
  order_.Flush([this](const ReducedPoint& row) { Row(row); });
  OutputBuffer& line = out_.Buffer();
  line += "          station " + std::to_string(station.number) + ": difference " + Signed(station.difference, 4) +
          " m, imbalance " + Signed(station.imbalance, 2) + " m, accumulated " + Signed(station.accumulated, 2) + " m";
  // The two single differences are dereferenced inside this branch alone, where DifferencesApartMm
  // has given a value.
  if (const std::optional<double> apart = station.DifferencesApartMm()) {
    line += "; read twice: " + Signed(*station.firstDifference, 4) + " m and " + Signed(*station.secondDifference, 4) +
            " m, " + Fixed(*apart, 1) + " mm apart";
  }
  line += '\n';
  out_.Written();
}

void BookWriter::OnRunEnd(const ReducedRun& run) {
  // Comes before the headed_ test: rows still held from a station that never closed print the
  // heading as they go out, so the run is not reported as having no points.
  order_.Flush([this](const ReducedPoint& row) { Row(row); });
  if (!headed_) out_ << "   no points\n";
  const RunChecks& checks = run.checks;
  if (checks.stations > 0) {
    // The full arithmetic check, first as rises and falls, then by heights of collimation.
    line_ = "   backsights " + Fixed(checks.backsightSum, 4) + " m, intermediate sights " +
            Fixed(checks.intermediateSum, 4) + " m, foresights " + Fixed(checks.foresightSum, 4) + " m\n";
    line_ += "   rises " + Fixed(checks.riseSum, 4) + " m - falls " + Fixed(checks.fallSum, 4) +
             " m = " + Signed(checks.RisesLessFalls(), 4) + " m = backsights - foresights " +
             Signed(checks.Difference(), 4) + " m";
    if (const std::optional<double> gained = checks.HeightGained()) {
      line_ += " = last - first reduced level " + Signed(*gained, 4) + " m";
    }
    line_ += std::string(": rise and fall check ") + Holds(checks.RiseFallHolds()) + '\n';
    // Without a start height there are no reduced levels to add up, so this check is left out and
    // the rise and fall check stands alone.
    if (checks.startHeight) {
      line_ += "   heights of collimation " + Fixed(checks.collimationSum, 4) + " m - intermediate sights " +
               Fixed(checks.intermediateSum, 4) + " m - foresights " + Fixed(checks.foresightSum, 4) +
               " m = reduced levels " + Fixed(checks.reducedSum, 4) + " m: height of collimation check " +
               Holds(checks.CollimationHolds()) + '\n';
    }
    out_ << line_;
  }
  WriteChecks(out_, checks, encoding_);
}

void BookWriter::OnFileEnd(const ReducedFile& file) {
  // The buffer is shared with OnRunEnd and may still hold the last run's check text, which would
  // otherwise be printed again.
  line_.clear();
  line_ += '\n';
  AppendVerdicts(line_, file);
  out_ << line_;
  WriteFileEnd(out_, file, "   run", file_, encoding_, true);
}

}  // namespace TopconView
