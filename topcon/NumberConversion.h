// The conversion of a number text to a double, written out in full so that every platform
// reads every text to the same bits: the C library's conversions differ between run times
// (signed zeros, hexadecimal rounding), and the 32-bit Windows run time computes with the
// x87 unit, whose extended precision rounds twice.
#pragma once

#include <string_view>

namespace Topcon {

// Reads the number at the front of `text` as the C library's strtod reads it in the "C"
// locale, except that a "." or a "," or the text `decimalPoint` each serve as the decimal
// point:
//   - leading white space (blank, tab, line feed, vertical tab, form feed, carriage
//     return), then an optional "+" or "-";
//   - decimal digits with at most one point and an optional exponent "e" or "E" with an
//     optional sign; "0x" or "0X" hexadecimal digits with at most one point and an
//     optional binary exponent "p" or "P";
//   - "inf", "infinity", "nan" and "nan(" letters, digits or "_" ")", in any case;
//   - the longest prefix that fits is read; the rest is ignored.
// The result is correctly rounded (nearest, ties to even): too large gives infinity, too
// small the nearest subnormal or a zero of the number's sign. A text that holds no number
// gives +0.0, also when a sign stands before what is not a number. A NaN is the quiet NaN
// with the sign of the text; a payload in "nan(...)" is not kept.
//
//   ConvertNumber("12,5", ".") == 12.5;   ConvertNumber("1.2.3", ".") == 1.2
//   ConvertNumber(" -0x1p-2", ".") == -0.25;   ConvertNumber("-x", ".") == +0.0
double ConvertNumber(std::string_view text, std::string_view decimalPoint);

// The powers of ten that a double holds exactly, 10^0 to 10^22.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// `value`, below 2^53, as a double, exactly. A plain conversion of a 64-bit integer
// compiles to x87 code on 32-bit x86; this one uses only the SSE2 unit there.
inline double ExactDouble(unsigned long long value) {
#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
  return static_cast<double>(static_cast<long long>(value));  // one exact conversion there
#else
  const auto high = static_cast<int>(value >> 26);          // below 2^27
  const auto low = static_cast<int>(value & 0x3FFFFFFull);  // below 2^26
  return static_cast<double>(high) * 67108864.0 + static_cast<double>(low);
#endif
}

}  // namespace Topcon
