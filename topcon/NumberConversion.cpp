#include "topcon/NumberConversion.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "topcon/DecimalRounding.h"

namespace Topcon {
namespace {

using Iterator = const char*;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the decimal point that starts at `p`: 1 for "." and ",", the length of
// `decimalPoint` where that text starts at `p`, else 0.
std::size_t PointAt(Iterator p, Iterator end, std::string_view decimalPoint) {
  if (p == end) return 0;
  if (*p == '.' || *p == ',') return 1;
  const auto left = static_cast<std::size_t>(end - p);
  if (!decimalPoint.empty() && left >= decimalPoint.size() &&
      std::memcmp(p, decimalPoint.data(), decimalPoint.size()) == 0) {
    return decimalPoint.size();
  }
  return 0;
}

// True when a digit of `digitValue` stands at `p`, or a decimal point followed by one.
template <typename DigitValue>
bool DigitsStartAt(Iterator p, Iterator end, std::string_view decimalPoint, DigitValue digitValue) {
  if (p != end && digitValue(*p) >= 0) return true;
  const std::size_t point = PointAt(p, end, decimalPoint);
  return point != 0 && p + point != end && digitValue(p[point]) >= 0;
}

int DecimalValue(char c) { return IsDigit(c) ? c - '0' : -1; }

bool StartsWithNoCase(Iterator p, Iterator end, std::string_view word) {
  if (static_cast<std::size_t>(end - p) < word.size()) return false;
  for (const char w : word) {
    const char c = *p++;
    if (c != w && c != w - 'a' + 'A') return false;
  }
  return true;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// (mantissa + a fraction below its last bit when `sticky`) * 2^exponent, rounded to the
// nearest double, ties to even; the rounding is integer work on the bits.
double ComposeBinary(std::uint64_t mantissa, bool sticky, long long exponent) {
  if (mantissa == 0) return 0.0;
  const auto bits = static_cast<int>(std::bit_width(mantissa));
  const long long top = exponent + bits - 1;  // the exponent of the leading bit
  if (top > 1023) return kInfinity;
  // The exponent of the last bit a double keeps: 52 below the leading bit, but never below
  // the last bit of the subnormals.
  const long long last = top - 52 > -1074 ? top - 52 : -1074;
  const long long drop = last - exponent;
  std::uint64_t kept = 0;
  if (drop <= 0) {
    kept = mantissa << -drop;
  } else if (drop > 64) {
    return 0.0;  // below a quarter of the smallest subnormal
  } else {
    kept = drop == 64 ? 0 : mantissa >> drop;
    const std::uint64_t rest = drop == 64 ? mantissa : mantissa & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
  }
  // A normal number's kept bits carry its leading 1 into the exponent field; a carry out
  // of the rounding moves on into the exponent, up to infinity.
  const std::uint64_t field = top >= -1022 ? static_cast<std::uint64_t>(top + 1022) << 52 : 0;
  return std::bit_cast<double>(field + kept);
}

// The hexadecimal number at `p`, after its "0x": hexadecimal digits with at most one
// point, and an optional binary exponent "p" with an optional sign and decimal digits.
double ReadHexadecimal(Iterator p, Iterator end, std::string_view decimalPoint) {
  std::uint64_t mantissa = 0;
  bool sticky = false;  // a non-zero digit beyond the 64 bits of `mantissa`
  long long exponent = 0;
  bool afterPoint = false;
  while (p != end) {
    const int digit = HexValue(*p);
    if (digit < 0) {
      const std::size_t point = afterPoint ? 0 : PointAt(p, end, decimalPoint);
      if (point == 0) break;
      afterPoint = true;
      p += point;
      continue;
    }
    if (mantissa >> 60 == 0) {
      mantissa = mantissa * 16 + static_cast<unsigned>(digit);
      if (afterPoint) exponent -= 4;
    } else {
      sticky = sticky || digit != 0;
      if (!afterPoint) exponent += 4;
    }
    ++p;
  }
  if (p != end && (*p == 'p' || *p == 'P')) {
    Iterator q = p + 1;
    const bool negative = q != end && *q == '-';
    if (q != end && (*q == '+' || *q == '-')) ++q;
    if (q != end && IsDigit(*q)) {
      long long power = 0;
      for (; q != end && IsDigit(*q); ++q) {
        if (power < 1'000'000) power = power * 10 + (*q - '0');  // far beyond any double
      }
      exponent += negative ? -power : power;
    }
  }
  return ComposeBinary(mantissa, sticky, exponent);
}

// The decimal number at `p`, which starts with a digit or a point and a digit.
double ReadDecimal(Iterator p, Iterator end, std::string_view decimalPoint) {
  // The number's point is whichever separator follows its integer digits; a second one
  // ends the number. A point of several bytes (a locale's) becomes "." in a copy, since
  // the rounding below knows a point of one character only.
  Iterator q = p;
  while (q != end && IsDigit(*q)) ++q;
  const std::size_t point = PointAt(q, end, decimalPoint);
  char pointChar = point == 1 ? *q : '.';
  std::string copy;
  if (point > 1) {
    copy.assign(p, q).append(1, '.').append(q + point, end);
    p = copy.data();
    end = p + copy.size();
  }

  // One pass over the digits: their integer value as far as its first 19 significant
  // digits, and the power of ten that scales it.
  std::uint64_t mantissa = 0;
  int significant = 0;
  long long exponent = 0;
  bool afterPoint = false;
  for (q = p; q != end; ++q) {
    if (!IsDigit(*q)) {
      if (afterPoint || *q != pointChar) break;
      afterPoint = true;
      continue;
    }
    const auto digit = static_cast<unsigned>(*q - '0');
    if (significant != 0 || digit != 0) {
      ++significant;
      if (significant <= 19) mantissa = mantissa * 10 + digit;
    }
    if (afterPoint) --exponent;
  }
  // An exponent counts only with at least one digit: "1e" and "1e+" read as 1.
  if (q != end && (*q == 'e' || *q == 'E')) {
    Iterator r = q + 1;
    const bool negative = r != end && *r == '-';
    if (r != end && (*r == '+' || *r == '-')) ++r;
    if (r != end && IsDigit(*r)) {
      long long power = 0;
      for (; r != end && IsDigit(*r); ++r) {
        if (power < 0x10000) power = power * 10 + (*r - '0');  // far beyond any double
      }
      exponent += negative ? -power : power;
    }
  }

  // Mantissa and power of ten both exact: one division or multiplication rounds once.
  if (significant <= 19 && mantissa <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
    const double exact = ExactDouble(mantissa);
    return exponent < 0 ? exact / kExactPowersOfTen[-exponent] : exact * kExactPowersOfTen[exponent];
  }
  // Every other case is the correctly rounding conversion's, which reads the same text.
  return RoundDecimalText(p, end, pointChar, significant + exponent > 0);
}

}  // namespace

double ConvertNumber(std::string_view text, std::string_view decimalPoint) {
  Iterator p = text.data();
  const Iterator end = p + text.size();
  while (p != end && IsSpace(*p)) ++p;
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;

  double magnitude = 0.0;
  if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
      DigitsStartAt(p + 2, end, decimalPoint, HexValue)) {
    magnitude = ReadHexadecimal(p + 2, end, decimalPoint);
  } else if (DigitsStartAt(p, end, decimalPoint, DecimalValue)) {
    magnitude = ReadDecimal(p, end, decimalPoint);
  } else if (StartsWithNoCase(p, end, "inf")) {
    magnitude = kInfinity;
  } else if (StartsWithNoCase(p, end, "nan")) {
    magnitude = std::numeric_limits<double>::quiet_NaN();
  } else {
    return 0.0;  // no number, whatever sign stands in front
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace Topcon
