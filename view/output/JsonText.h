// The pieces of JSON that the JSON document and JSON lines share: strings, numbers,
// members, and a point's, a run's, a closure's and a file's members.
//
// Texts from the file are strings of one character per byte, read in the encoding given
// (Latin-1 when none is), so encoding a string in that code page gives back the file's
// bytes. A missing value is null; a number JSON cannot write (NaN, infinity) is the
// string "nan", "-nan", "inf" or "-inf".
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "view/journal/Records.h"
#include "view/leveling/Checks.h"
#include "view/leveling/LevelingSink.h"
#include "view/text/CodePages.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/TextOutput.h"

namespace TopconView {

// Appends a JSON string of `utf8`: quoted, with '"', '\' and control characters escaped.
void AppendJsonString(OutputBuffer& out, std::string_view utf8);

// Appends `bytes` from the file as a JSON string, read in `encoding`, a piece at a time:
// given the output whose buffer `out` is (`spill`), each piece is passed on before the
// next is made, so that a long name is neither made whole in UTF-8 nor held whole again.
void AppendJsonText(OutputBuffer& out, std::string_view bytes, Encoding encoding, TextOutput* spill);
// The same for a text in parts, as one string.
void AppendJsonText(OutputBuffer& out, std::span<const std::string_view> parts, Encoding encoding, TextOutput* spill);

// Appends `value` as a JSON value: a number in its shortest exact form; a non-finite one,
// which JSON has no number for, as the string "nan", "-nan", "inf" or "-inf".
void AppendJsonNumber(OutputBuffer& out, double value);

// Appends "key": value members; the first without a leading comma. Given the output whose
// buffer `out` is (`spill`), it passes each text member on once the buffer holds a block,
// so that a long name is not followed by a copy of itself as the buffer grows.
class Members {
 public:
  explicit Members(OutputBuffer& out, TextOutput* spill = nullptr) : out_(out), spill_(spill) {}
  // The key written in place: its separator, quotes, colon and text as constant moves.
  template <std::size_t N>
  Members& Key(const char (&key)[N]) {
    char* at = out_.Reserve(N + 5);
    if (!first_) *at++ = ',', *at++ = ' ';
    first_ = false;
    *at++ = '"';
    std::memcpy(at, key, N - 1);
    at += N - 1;
    *at++ = '"', *at++ = ':', *at++ = ' ';
    out_.Commit(at);
    return *this;
  }
  // `bytes` from the file as a JSON string, read in `encoding`.
  template <std::size_t N>
  Members& Text(const char (&key)[N], std::string_view bytes, Encoding encoding) {
    Key(key);
    if (bytes.size() <= kShortText && IsPlainText(bytes)) {  // the common case, without a copy
      out_ += '"';
      out_ += bytes;
      out_ += '"';
    } else {
      AppendJsonText(out_, bytes, encoding, spill_);
    }
    return Spill();
  }
  // The same for a text in parts (a reason that names a point), as one string.
  template <std::size_t N, std::size_t M>
  Members& Text(const char (&key)[N], const std::array<std::string_view, M>& parts, Encoding encoding) {
    Key(key);
    AppendJsonText(out_, parts, encoding, spill_);
    return Spill();
  }
  template <std::size_t N>
  Members& Plain(const char (&key)[N], std::string_view utf8) {
    Key(key);
    AppendJsonString(out_, utf8);
    return Spill();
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
    Key(key);
    out_ += json;
    return *this;
  }

 private:
  Members& Spill() {
    if (spill_ != nullptr) spill_->Written();
    return *this;
  }

  OutputBuffer& out_;
  TextOutput* spill_;
  bool first_ = true;
};

// The members of a point of `run`: line, code, kind, kindName, name, reading, distance,
// height, reduced, corrected (the reading as corrected, when corrections are asked for),
// station, collimationHeight, rise (of a sight of a station), committed, committedAt, warning; a start point that the
// plug-in named after its run ("c" record) has the point alone as its name and what the plug-in passed as namePassed.
void AppendJsonPoint(Members& members, const ReducedPoint& point, const RunHeader& run, Encoding encoding);
// A verdict as an object: kind, reason; `spill` as Members takes it.
void AppendJsonVerdict(OutputBuffer& out, const Verdict& verdict, Encoding encoding, TextOutput* spill = nullptr);
// A closure as an object; `spill` as Members takes it.
void AppendJsonClosure(OutputBuffer& out, const Closure& closure, Encoding encoding, TextOutput* spill = nullptr);
// A run's checks as an object; `spill` as Members takes it.
void AppendJsonChecks(OutputBuffer& out, const RunChecks& checks, Encoding encoding, TextOutput* spill = nullptr);
// A run's counts, up to the key of its checks.
void AppendRunCounts(Members& members, const RunEnd& run);
// The file's totals.
void AppendFileTotals(Members& members, const FileTotals& totals);
// The file's verdicts, counted.
void AppendFileVerdicts(Members& members, const ReducedFile& file);

}  // namespace TopconView
