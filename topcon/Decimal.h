// Decimal numbers of the records. Both "." and "," serve as the decimal separator, and so
// does the decimal point of the current numeric locale; the text is read as the C
// library's conversion reads a number (leading white space, sign, exponent, hexadecimal
// forms, inf and nan included; conversion stops at the first character that does not fit;
// no number gives 0), by a conversion of our own that gives the same bits on every platform.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "topcon/NumberConversion.h"
#include "topcon/TrailingZeros.h"

namespace Topcon {

// The current numeric locale's decimal point, as a text (one byte in nearly every locale).
std::string CurrentDecimalPoint();

// Converts `field`, reading ".", "," and `decimalPoint` as the decimal point.
//
//   ParseDecimal("12,5", ".") == 12.5;  ParseDecimal("1.2.3", ".") == 1.2
//   ParseDecimal("x1", ".") == 0.0;     ParseDecimal("-x", ".") == +0.0
double ParseDecimal(std::string_view field, std::string_view decimalPoint);

// The same with the current locale's decimal point.
double ParseDecimal(std::string_view field);

// True when `decimalPoint` is "." or ",": then "." and "," are the only separators, and
// ReadPlainDecimal may read a field before the full conversion is asked.
inline bool IsPlainDecimalPoint(std::string_view decimalPoint) { return decimalPoint == "." || decimalPoint == ","; }

namespace Detail {

// The number of decimal digits at the front of the eight bytes of `word` (the first byte
// lowest), 0 to 8. A byte's high half must be 3 and stay 3 when 6 is added; a carry out of
// a byte of 0xFA or more only reaches bytes after that non-digit.
inline int LeadingDigits(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull;
  constexpr std::uint64_t kThrees = 0x3030303030303030ull;
  const std::uint64_t other = ((word & kHigh) ^ kThrees) | (((word + 0x0606060606060606ull) & kHigh) ^ kThrees);
  return other == 0 ? 8 : TrailingZeros(other) / 8;
}

// The digit characters of `word` (the first byte lowest) as digit values, the first
// `count` (1 to 8) moved to the top and the bytes below them 0, standing for leading zeros.
// A byte below "0" borrows from the byte after it, which is shifted out or, in a field that
// is not all digits, comes after the first byte that is no digit (see AllDigitValues).
inline std::uint64_t DigitValues(std::uint64_t word, int count) {
  return (word - 0x3030303030303030ull) << (8 * (8 - count));
}

// True when every byte of `values` is 0 to 9. A byte of 10 to 0x7F gets its top bit from
// the addition, a byte of 0x80 or more has it; a carry out of a byte of 0x8A or more only
// reaches bytes after one already found.
inline bool AllDigitValues(std::uint64_t values) {
  return (((values + 0x7676767676767676ull) | values) & 0x8080808080808080ull) == 0;
}

// The number the eight digit values of `values` form, the first byte the highest digit:
// summed pairwise in three multiplications.
inline std::uint64_t DigitValuesNumber(std::uint64_t values) {
  values = values * 10 + (values >> 8);
  constexpr std::uint64_t kMask = 0x000000FF000000FFull;
  values = ((values & kMask) * 0x000F424000000064ull + ((values >> 16) & kMask) * 0x0000271000000001ull) >> 32;
  return values & 0xFFFFFFFFull;
}

// The value of the first `count` (1 to 8) digit characters of `word` (the first byte
// lowest).
inline std::uint64_t DigitsValue(std::uint64_t word, int count) { return DigitValuesNumber(DigitValues(word, count)); }

// The same four for a field of one to four digits in a 32-bit word, which a 32-bit target
// takes in one register: its digit values moved to the top, checked, and their number.
inline std::uint32_t DigitValues(std::uint32_t word, int count) { return (word - 0x30303030u) << (8 * (4 - count)); }
inline bool AllDigitValues(std::uint32_t values) { return (((values + 0x76767676u) | values) & 0x80808080u) == 0; }
inline std::uint32_t DigitValuesNumber(std::uint32_t values) {
  values = values * 10 + (values >> 8);  // pairs of digits in bytes 0 and 2, the first highest
  return (values & 0xFFu) * 100 + ((values >> 16) & 0xFFu);
}

}  // namespace Detail

// The number shape a level writes, in one pass: blanks or tabs, an optional sign, at most
// 19 digits with at most one "." or "," among them, and no exponent. Its digits form an
// integer below 2^64; when that is at most 2^53 it and the power of ten of its fraction
// (at most 10^19) are exact doubles, so one division rounds once to the correctly rounded
// value, the same the full conversion gives. Answers false for every other text (more
// digits, a larger integer, exponents, hexadecimal, inf, nan, other white space, no
// digits), which then needs ConvertNumber.
//
// `readableEnd` (at or after the end of `text`, in the same block of memory) allows the
// integer digits to be taken eight bytes at a time; nothing beyond `text` counts.
//
//   ReadPlainDecimal("-12,50", v) == true, v == -12.5;  ReadPlainDecimal("1e5", v) == false
inline bool ReadPlainDecimal(std::string_view text, const char* readableEnd, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if constexpr (std::endian::native == std::endian::little) {
    // The commonest field, one to eight digits and nothing else, in one step: an integer
    // below 10^8, exact as it is. The field's bytes are made digit values first, the bytes
    // behind the field shifted out, and then checked. Where words are 32 bits wide, up to
    // four digits (a distance, many a reading) in 32-bit arithmetic; 64-bit words take
    // every such field in the one step, without a choice that the lengths of readings
    // (four or five digits, in no order) would make hard to foresee.
    if (kNarrowWords && readableEnd - p >= 4 && text.size() - 1 < 4) {
      std::uint32_t word = 0;
      std::memcpy(&word, p, 4);
      const std::uint32_t values = Detail::DigitValues(word, static_cast<int>(text.size()));
      if (Detail::AllDigitValues(values)) {
        value = static_cast<double>(static_cast<std::int32_t>(Detail::DigitValuesNumber(values)));
        return true;
      }
    }
    if (readableEnd - p >= 8 && text.size() - 1 < 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, 8);
      const std::uint64_t values = Detail::DigitValues(word, static_cast<int>(text.size()));
      if (Detail::AllDigitValues(values)) {
        value = ExactDouble(Detail::DigitValuesNumber(values));
        return true;
      }
    }
  }
  while (p != end && (*p == ' ' || *p == '\t')) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  // Past 19 digits the integer may wrap; such a text is refused by its count below.
  std::uint64_t digits = 0;
  const char* const first = p;
  if constexpr (std::endian::native == std::endian::little) {
    if (readableEnd - p >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, 8);
      const int count = static_cast<int>(std::min<std::ptrdiff_t>(Detail::LeadingDigits(word), end - p));
      if (count != 0) digits = Detail::DigitsValue(word, count);
      p += count;
    }
  }
  for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
  std::ptrdiff_t count = p - first;
  std::ptrdiff_t fraction = 0;
  if (p != end && (*p == '.' || *p == ',')) {
    const char* const fractionFirst = ++p;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p) {
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
    }
    fraction = p - fractionFirst;
    count += fraction;
  }
  if (count == 0 || count > 19 || digits > (std::uint64_t{1} << 53)) return false;
  // A letter that could continue the number (exponent, hexadecimal) needs the full rules.
  if (p != end && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' || *p == 'p' || *p == 'P')) return false;

  // Most raw values are integers; dividing by 1 would only cost time.
  const double exact = ExactDouble(digits);
  const double magnitude = fraction == 0 ? exact : exact / kExactPowersOfTen[fraction];
  value = negative ? -magnitude : magnitude;
  return true;
}

// The same, reading nothing beyond `text`.
inline bool ReadPlainDecimal(std::string_view text, double& value) {
  return ReadPlainDecimal(text, text.data() + text.size(), value);
}

}  // namespace Topcon
