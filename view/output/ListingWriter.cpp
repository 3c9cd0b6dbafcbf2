#include "view/output/ListingWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "view/output/ChecksText.h"
#include "view/output/LoopsText.h"
#include "view/output/NetworkText.h"
#include "view/output/PointText.h"
#include "view/output/SettlementText.h"
#include "view/output/TwoPegText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"
#include "view/text/TableLine.h"

namespace TopconView {
namespace {

struct Column {
  std::size_t width;
  bool right;  // numbers align right
};
constexpr Column kColumns[] = {{7, true},  {4, false}, {12, false}, {14, false}, {10, true},
                               {10, true}, {10, true}, {10, true},  {0, false}};
constexpr const char* kHeadings[] = {"line",       "code",     "kind",      "point", "reading m",
                                     "distance m", "height m", "reduced m", "commit"};

// Characters, not bytes, so that UTF-8 names keep the columns straight.
std::size_t Width(std::string_view cell) {
  return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

static_assert(std::all_of(std::begin(kColumns), std::end(kColumns),
                          [](Column c) { return c.width <= TableLine::kWidest; }));

// One table line, made in place in the output: a line begins with a blank. Each cell is
// made where it is called, with its column's width and side known there: a point has nine
// cells.
class Row {
 public:
  explicit Row(OutputBuffer& out) : line_(Start(out)) {}
  // Appends `cell` as the cell of column `i`; `width` is its width in characters.
  [[gnu::always_inline]] void Cell(std::size_t i, std::string_view cell, std::size_t width) {
    line_.Cell(cell, width, kColumns[i].width, kColumns[i].right);
  }
  // Appends a cell of a long text, wider than any column, which `write` makes a piece at a time.
  template <typename Write>
  void LongCell(Write write) {
    line_.LongCell(write);
  }
  // Ends the line without blanks at its end, with its line end.
  void End() { line_.End(); }

 private:
  static OutputBuffer& Start(OutputBuffer& out) {
    out += ' ';
    return out;
  }
  TableLine line_;
};

// Lets go of what a long line made `text` hold, so that it is not kept past its line.
void Release(OutputBuffer& text) {
  if (text.capacity() > (1 << 16)) text.ShrinkTo(256);
}

}  // namespace

void ListingWriter::NoteEscapes(std::string_view bytes) {
  if (!encoding_ && !escaped_) {
    escaped_ = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  }
}

void ListingWriter::WriteText(std::string_view bytes) {
  NoteEscapes(bytes);
  AppendForDisplayInPieces(out_.Buffer(), bytes, encoding_, [this] { out_.Written(); });
}

void ListingWriter::AppendText(OutputBuffer& out, std::string_view bytes) {
  NoteEscapes(bytes);
  AppendForDisplay(out, bytes, encoding_);
}

void ListingWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t count) {
  if (begun_) out_ << '\n';  // between files, not before a first one that follows files that did not open
  begun_ = true;
  if (count > 1) out_ << "==> " << ShownName(info.file) << " <==\n";
  if (!info.settings.empty()) out_ << "Settings " << ShownName(info.settings) << '\n';
  file_ = ShownName(info.file);
  out_ << "File " << file_ << '\n';
}

void ListingWriter::OnRun(const RunHeader& run) {
  run_ = &run;
  // The names go to the output a piece at a time: a name can be as long as a record.
  out_ << "\nRun " << std::to_string(run.number) << ": \"";
  WriteText(run.name);
  out_ << "\"\n";
  if (run.line == 0) {
    out_ << "   sights before the first run start record\n";
  } else {
    out_ << "   line " << std::to_string(run.line) << ", run mode " << std::to_string(run.mode);
    if (run.option != 0) out_ << ", option " << std::to_string(run.option);
    if (run.Title() != run.name) {
      out_ << ", first named \"";
      WriteText(run.Title());
      out_ << '"';
    }
    out_ << '\n';
  }
  headed_ = false;
}

void ListingWriter::OnPoint(const ReducedPoint& reduced) {
  const Point& point = reduced.point;
  const PointReduction& reduction = reduced.reduction;
  OutputBuffer& line = out_.Buffer();  // the row is written in place
  if (!headed_) {                      // the table's headings, once the run has a point
    headed_ = true;
    Row headings(line);
    for (std::size_t i = 0; i < std::size(kHeadings); ++i) headings.Cell(i, kHeadings[i], std::strlen(kHeadings[i]));
    headings.End();
  }
  Row row(line);
  char digits[32];
  // Both made where they are called, so that each cell's column is known there.
  const auto number = [&](std::size_t column, const std::optional<double>& value) __attribute__((always_inline)) {
    const std::string_view text = value ? FormatNumber(digits, *value) : std::string_view();
    row.Cell(column, text, text.size());
  };
  const auto text = [&](std::size_t column, std::string_view bytes) __attribute__((always_inline)) {
    if (bytes.size() > kShortText) return row.LongCell([&] { WriteText(bytes); });  // never held whole
    if (IsPlainText(bytes)) return row.Cell(column, bytes, bytes.size());           // shown as it is
    cell_.clear();
    AppendText(cell_, bytes);
    row.Cell(column, cell_, Width(cell_));
  };
  const auto end = std::to_chars(digits, digits + sizeof digits, point.line).ptr;
  row.Cell(0, std::string_view(digits, static_cast<std::size_t>(end - digits)), static_cast<std::size_t>(end - digits));
  text(1, point.code);
  const std::string_view kind = KindName(point.kind);
  row.Cell(2, kind, kind.size());
  // A "c" record names its start point after the run; the run's heading shows that name.
  text(3, reduced.NameIn(*run_));
  number(4, point.reading);
  number(5, point.distance);
  number(6, point.height);
  cell_.clear();
  if (reduction.height) AppendRounded(cell_, *reduction.height, 4);
  row.Cell(7, cell_, cell_.size());
  cell_.clear();
  AppendCommit(cell_, point);
  if (reduction.corrected && *reduction.corrected != *point.reading) {  // the reading the reduction used
    cell_ += "  corrected ";
    AppendFixed(cell_, *reduction.corrected, 5);
  }
  row.Cell(8, cell_, cell_.size());
  row.End();
  if (!point.warning.empty()) {
    line += "   ";
    AppendWarning(line, reduced);
    line += '\n';
  }
  out_.Written();
}

void ListingWriter::OnRunEnd(const ReducedRun& run) {
  if (!headed_) out_ << "   no points\n";
  WriteChecks(out_, run.checks, encoding_);
}

void ListingWriter::OnFileEnd(const ReducedFile& file) {
  line_ = "\nSummary: " + Plural(file.total, "byte", "bytes") + " of text, " + Plural(file.lines, "line", "lines") +
          " read; ";
  AppendCounts(line_, file);
  line_ += ".\n";
  AppendVerdicts(line_, file);
  out_ << line_;
  Release(line_);
  WriteFileEnd(out_, file, "   run", file_, encoding_, true);
}

void ListingWriter::OnAdjustment(const Adjustment& adjustment) {
  AppendNetworkBlock(out_.Buffer(), adjustment, encoding_, &out_);  // each line passed on once made
  out_.Written();
}

void ListingWriter::OnSettlement(const Settlement& settlement) {
  AppendSettlementBlock(out_.Buffer(), settlement, encoding_, &out_);  // each line passed on once made
  out_.Written();
}

void ListingWriter::OnTwoPeg(const TwoPegTest& test) {
  line_.clear();
  AppendTwoPegBlock(line_, test, encoding_);
  out_ << line_;
}

void ListingWriter::OnLoops(const LoopCheck& check) {
  AppendLoopsBlock(out_.Buffer(), check, encoding_, &out_);  // each line passed on once made
  out_.Written();
}

void ListingWriter::OnEnd() {
  out_.Flush();
  if (escaped_) {
    std::fputs(
        "topcon-view: bytes outside printable ASCII are shown as \\xHH; name the file's code page to read\n"
        "them, for example --encoding windows-1251.\n",
        notes_);
  }
}

}  // namespace TopconView
