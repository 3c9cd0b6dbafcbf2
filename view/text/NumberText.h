// Numbers as text, the same on every platform, appended in place without a string of
// their own.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/text/OutputBuffer.h"

namespace TopconView {

// A count with its noun: Plural(1, "run", "runs") == "1 run", Plural(3, "run", "runs") == "3 runs".
std::string Plural(std::int64_t count, const char* one, const char* many);

// Appends `value` in decimal.
template <typename Out>
void AppendInteger(Out& out, std::int64_t value);
// The same, written in place where it is called: a count or a line number of every row.
inline void AppendInteger(OutputBuffer& out, std::int64_t value) {
  char* at = out.Reserve(20);
  if (value >= 0 && value < 10) {  // a kind, a count, a flag: one character
    *at = static_cast<char>('0' + value);
    return out.Commit(at + 1);
  }
  out.Commit(std::to_chars(at, at + 20, value).ptr);
}

// The text of a NaN or an infinity: "nan", "-nan", "inf" or "-inf"; empty for a finite
// value.
std::string_view NonFiniteText(double value);

// Appends the shortest decimal text that reads back as exactly `value` ("0.15", "-0",
// "1e-09"); NaN as "nan" or "-nan", infinities as "inf" or "-inf".
template <typename Out>
void AppendNumber(Out& out, double value);

// AppendNumber into `buffer`: answers the text, which lives in the buffer.
std::string_view FormatNumber(char (&buffer)[32], double value);

// Appends `value` with `decimals` digits after the point, rounded to nearest from its
// exact binary value, the same on every platform ("105.2340"); NaN and infinities as in
// AppendNumber.
template <typename Out>
void AppendFixed(Out& out, double value, int decimals);

// AppendFixed into `buffer`, where the text is plain from the value's product with
// 10^decimals (a value of at most 15 digits so written, not too near a tie): answers the
// text, which lives in the buffer; empty where AppendFixed must write it. For a writer that
// places the text itself (right-aligned in a column).
std::string_view FormatFixed(char (&buffer)[32], double value, int decimals);

// AppendFixed for a reader: a value that rounds to zero is written as zero ("0.0", never
// "-0.0"); with `sign`, a value not below zero as written gets a '+' ("+0.0", "-0.4").
template <typename Out>
void AppendRounded(Out& out, double value, int decimals, bool sign = false);

// A number in plain decimal notation, as lists of heights give it: an optional sign, digits
// with at most one decimal point, and nothing else (no exponent, no blank, no number word);
// read correctly rounded. None for any other text and for a value beyond a double.
//
//   ReadDecimal("-98.765") == -98.765;  ReadDecimal("+.5") == 0.5
//   ReadDecimal("1e3"), ReadDecimal("98,765"), ReadDecimal("nan"), ReadDecimal("-") are none
std::optional<double> ReadDecimal(std::string_view text);

}  // namespace TopconView
