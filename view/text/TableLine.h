// A line of a text table (the listing's points, the level book's rows), made in place at
// the end of an output buffer: each cell's blanks are stored in one move of a cell's room
// and its text put over them, and the line keeps where its last text ends, so that the
// blanks at its end are cut in one step.
//
//   TableLine line(out);
//   line.Cell("12", 2, 6, true);     // "      12": right-aligned in 2 blanks + 6
//   line.Cell("BM1", 3, 14, false);  // "  BM1" and the blanks the next cell needs
//   line.End();                      // "      12  BM1\n"
#pragma once

#include <cstring>
#include <string_view>

#include "view/text/OutputBuffer.h"

namespace TopconView {

class TableLine {
 public:
  // The widest column a table may have, with the two blanks before each cell.
  static constexpr std::size_t kWidest = 14;

  explicit TableLine(OutputBuffer& out) : out_(out), start_(out.size()), inked_(out.size()) {}

  // Appends `cell`, `width` characters wide, as a cell of a column `columnWidth` wide
  // (at most kWidest): two blanks, then the text padded to the column's width, on its
  // left where the column aligns right. A text wider than its column pushes the rest of
  // the line along.
  void Cell(std::string_view cell, std::size_t width, std::size_t columnWidth, bool right) {
    const std::size_t padding = columnWidth > width ? columnWidth - width : 0;
    char* const at = out_.Reserve(kRoom + cell.size());  // no growing below, so the blanks stay
    std::memcpy(at, kBlanks, kRoom);
    if (cell.empty()) return out_.Commit(at + 2 + columnWidth);
    out_.Commit(at + 2 + (right ? padding : 0));
    out_.append(cell.data(), cell.size());
    inked_ = out_.size();
    if (right || padding == 0) return;
    if (2 + cell.size() + padding <= kRoom) return out_.Commit(out_.Reserve(0) + padding);
    out_.append(padding, ' ');  // a text of more bytes than characters
  }
  // Appends a cell of a text too long to be held whole (a name of megabytes): two blanks,
  // then the text, which `write` appends a piece at a time and may pass on between pieces.
  // It pushes the rest of the line along, and the line's end is cut back to it at most.
  template <typename Write>
  void LongCell(Write write) {
    out_.append(2, ' ');
    write();
    start_ = inked_ = out_.size();  // what lay before may be passed on
  }
  // Appends a text after the cells.
  void Text(std::string_view text) {
    out_ += text;
    inked_ = out_.size();
  }
  // Ends the line: without blanks at its end, with its line end.
  void End() {
    out_.resize(inked_);
    while (out_.size() > start_ && out_.back() == ' ') out_.resize(out_.size() - 1);  // a text's own
    out_ += '\n';
  }

 private:
  static constexpr std::size_t kRoom = kWidest + 2;
  static constexpr char kBlanks[kRoom + 1] = "                ";
  static_assert(std::string_view(kBlanks).size() == kRoom);

  OutputBuffer& out_;
  std::size_t start_;  // where the line begins
  std::size_t inked_;  // where its last text ends
};

}  // namespace TopconView
