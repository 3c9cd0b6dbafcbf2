// The output's buffer: its inline appends give what std::string's give, at every length
// and across its growth; and the table lines made in it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "view/text/OutputBuffer.h"
#include "view/text/TableLine.h"

namespace {

using TopconView::OutputBuffer;

// Every length a short copy takes its own way for (none, one to three bytes, four to
// seven, eight to sixteen) and the general copy beyond, appended after each length of
// what is already there, so that the copies end at every offset and cross the growth.
TEST(OutputBuffer, AppendsWhatAStringAppends) {
  std::string source;
  for (int i = 0; i < 64; ++i) source += static_cast<char>('A' + i % 26);
  for (std::size_t before = 0; before < 300; before += 7) {
    for (std::size_t length = 0; length <= 40; ++length) {
      SCOPED_TRACE("after " + std::to_string(before) + " bytes, " + std::to_string(length) + " more");
      OutputBuffer buffer;
      std::string expected;
      for (std::size_t i = 0; i < before; ++i) {
        buffer += static_cast<char>('a' + i % 26);
        expected += static_cast<char>('a' + i % 26);
      }
      buffer += std::string_view(source).substr(length % 7, length);
      expected += std::string_view(source).substr(length % 7, length);
      buffer.append(2, '!');
      expected.append(2, '!');
      EXPECT_EQ(buffer.view(), expected);
      EXPECT_EQ(buffer.size(), expected.size());
    }
  }
}

TEST(OutputBuffer, TextsOfKnownLengthAndTextsWrittenInPlace) {
  OutputBuffer buffer;
  buffer += "\"line\": ";
  char* at = buffer.Reserve(32);
  for (const char c : std::string_view("1234")) *at++ = c;
  buffer.Commit(at);
  buffer += ", ";
  buffer.append("\"kind\": 2xyz", 9);
  EXPECT_EQ(buffer.view(), "\"line\": 1234, \"kind\": 2");
  buffer = "anew";
  EXPECT_EQ(buffer.view(), "anew");
  buffer.resize(2);
  EXPECT_EQ(buffer.view(), "an");
  EXPECT_EQ(buffer.back(), 'n');
  buffer.resize(10);  // never longer
  EXPECT_EQ(buffer.view(), "an");
}

// A buffer that grew for one long text gives its memory back when asked, and is usable
// after.
TEST(OutputBuffer, GrowsForALongTextAndShrinksWhenAsked) {
  OutputBuffer buffer;
  const std::string longText(1 << 20, 'x');
  buffer += "head ";
  buffer += longText;
  EXPECT_EQ(buffer.size(), 5 + longText.size());
  EXPECT_EQ(buffer.view().substr(0, 6), "head x");
  EXPECT_GE(buffer.capacity(), buffer.size());
  buffer.ShrinkTo(4096);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.capacity(), 4096u);
  buffer += "again";
  EXPECT_EQ(buffer.view(), "again");
}

// A table line's cells, each in its column's width behind two blanks, and its end cut
// back to its last text. A long cell's text is written by the caller and may be passed on
// (the buffer emptied) between its pieces; the line then goes on after it.
TEST(TableLine, CellsInTheirColumnsAndTheEndCutBack) {
  using TopconView::TableLine;
  const struct Cell {
    std::string_view text;
    std::size_t width;  // characters
    std::size_t column;
    bool right;
    bool longCell;  // written by LongCell, the buffer passed on before it ends
  } number{"12", 2, 6, true, false}, name{"BM1", 3, 5, false, false}, empty{"", 0, 4, false, false},
      wide{"ABCDEFGH", 8, 5, false, false}, utf8{"\xC3\xA9t\xC3\xA9", 3, 5, false, false},
      trailing{"x  ", 3, 4, false, false}, longName{"LONGNAME", 8, 5, false, true};
  const struct {
    std::vector<Cell> cells;
    std::string line;  // what the buffer holds at the end, after what it held before
  } cases[] = {
      {{number, name}, "      12  BM1\n"},
      {{name, number}, "  BM1        12\n"},
      {{name, empty, empty}, "  BM1\n"},                    // blanks at the end cut
      {{empty, number}, "            12\n"},                // an empty cell is its column's blanks
      {{wide, number}, "  ABCDEFGH      12\n"},             // wider than its column: pushes the rest on
      {{utf8, number}, "  \xC3\xA9t\xC3\xA9        12\n"},  // padded by characters, not bytes
      {{name, trailing}, "  BM1    x\n"},                   // a text's own blanks at the end cut too
      {{}, "\n"},
      {{number, longName, number}, "LONGNAME      12\n"},  // what came before was passed on
      {{number, longName}, "LONGNAME\n"},
      {{number, longName, empty}, "LONGNAME\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    OutputBuffer out;
    out += "before|";  // the line starts after what the buffer holds
    TableLine line(out);
    bool passed = false;
    for (const Cell& cell : c.cells) {
      if (cell.longCell) {
        line.LongCell([&] {
          out += cell.text.substr(0, 4);
          out.clear();  // passed on
          passed = true;
          out += cell.text.substr(4);
        });
      } else {
        line.Cell(cell.text, cell.width, cell.column, cell.right);
      }
    }
    line.End();
    EXPECT_EQ(out.view(), passed ? c.line.substr(4) : "before|" + c.line);
  }
}

}  // namespace
