// Numbers as text, the same on every platform, appended in place without a string of
// their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace TopconView {

// A count with its noun: Plural(1, "run", "runs") == "1 run", Plural(3, "run", "runs") == "3 runs".
std::string Plural(std::int64_t count, const char* one, const char* many);

// Appends `value` in decimal.
template <typename Out>
void AppendInteger(Out& out, std::int64_t value);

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

// AppendFixed for a reader: a value that rounds to zero is written as zero ("0.0", never
// "-0.0"); with `sign`, a value not below zero as written gets a '+' ("+0.0", "-0.4").
template <typename Out>
void AppendRounded(Out& out, double value, int decimals, bool sign = false);

}  // namespace TopconView
