// The office's list of benchmark heights: one point and its height per line, in the forms
// an office keeps them.
//
//   # benchmarks, Riverside estate
//   point;height
//   BM1;100.0000
//   BM7 <TAB> 98.4312
//
// Fields are separated by a semicolon, a tab, a comma, or blanks, whichever the line
// holds first in that order; the name is the first field, the height in metres (with a
// decimal point) the second, further fields are remarks. Lines end in LF, CR LF or CR
// alone; a Ctrl-Z (0x1A, as old DOS tools write at the end) ends the list, as it ends a
// data file. A line beginning with '#' is a comment; an empty line is skipped. The first line
// that is neither is a header when its height field holds no digit and is no number word
// ("nan", "inf"): "point;height m" is a header, "BM1;100,05" and "BM1;1e2" are bad lines.
// Names are UTF-8 (turned into the data files' code page, so that they match the files'
// names) or that code page's bytes already, decided once for the list by its first line
// that holds a byte from 0x80 up (a comment too): UTF-8 when that line is well-formed
// UTF-8 (or the list begins with a UTF-8 byte order mark), then a later name that is not
// is a bad line; else every name is the code page's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/base/Result.h"
#include "view/leveling/KnownHeights.h"
#include "view/text/CodePages.h"

namespace TopconView {

// Reads a control list as its bytes come, a line at a time, so that its memory is one line
// however long the list: Feed() the bytes in pieces of any size, then End(). The first bad
// line ends the reading; nothing is added to `known` unless End() finds none.
class ControlListReader {
 public:
  // A line longer than this (bytes, without its end) is a bad line: no office writes one,
  // and its memory is so bounded.
  static constexpr std::size_t kLongestLine = 64 * 1024;
  // A height further from zero than this (metres) is a bad line: no point on the earth is,
  // and the differences of heights stay finite.
  static constexpr double kHighest = 1e7;

  ControlListReader(Encoding encoding, KnownHeights& known);

  // Reads `bytes`; answers the first bad line, said in words with its line number ("line
  // 4: height \"12,5\" is not a number in metres"). Once one is found, nothing more is read.
  Status Feed(std::string_view bytes);
  // The list ends: its last line is read, and its heights are added to `known` when no line
  // was bad. Answers the first bad line.
  Status End();

 private:
  void Line(std::string_view line);
  Status Answer() const { return problem_ ? Status(Error{*problem_}) : Status(); }

  Encoding encoding_;
  KnownHeights& known_;
  KnownHeights read_;
  std::string line_;      // the line read so far
  bool afterCr_ = false;  // the last byte was a CR: a LF next ends no line of its own
  bool started_ = false;  // a line that is no comment has been read: no header any more
  bool tooLong_ = false;  // the current line is longer than kLongestLine
  bool ended_ = false;    // a Ctrl-Z came: nothing after it is read
  std::int64_t number_ = 1;
  // Whether the list is UTF-8, decided by its first line with a byte from 0x80 up (or its
  // byte order mark), and that line's number.
  std::optional<bool> utf8_;
  std::int64_t decidedAt_ = 0;
  std::optional<std::string> problem_;
};

// Adds every point of the whole list `text` to `known`, as ControlListReader reads it.
// Answers the first bad line; nothing is added to `known` then.
Status ReadControlList(std::string_view text, Encoding encoding, KnownHeights& known);

}  // namespace TopconView
