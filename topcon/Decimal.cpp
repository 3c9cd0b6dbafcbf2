#include "topcon/Decimal.h"

#include <clocale>
#include <cstdint>

#include "topcon/NumberConversion.h"

#if !defined(_WIN32)
#include <langinfo.h>
#endif

namespace Topcon {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimals ("  -1234.5678", "12,5", "0.000") are nearly every number field of a
// file. When the digits form an integer mantissa below 2^53 and at most 22 of them follow
// the separator, mantissa and power of ten are both exact doubles, so one division gives
// the correctly rounded value, which is what the full conversion answers too.
// Anything else (exponents, hexadecimal, inf, nan, long mantissas, unusual white space)
// answers false and goes the full conversion's way.
bool ParsePlainDecimal(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && (*p == ' ' || *p == '\t')) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  std::uint64_t mantissa = 0;
  int significant = 0;
  int fraction = 0;
  bool digits = false;
  const auto readDigits = [&](bool afterPoint) {
    for (; p != end && IsDigit(*p); ++p) {
      digits = true;
      if (mantissa != 0 || *p != '0') ++significant;
      if (significant > 19) return false;
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
      if (afterPoint) ++fraction;
    }
    return true;
  };
  if (!readDigits(false)) return false;
  if (p != end && (*p == '.' || *p == ',')) {
    ++p;
    if (!readDigits(true)) return false;
  }
  if (!digits || fraction > 22 || mantissa > (std::uint64_t{1} << 53)) return false;
  // A letter that could continue the number (exponent, hexadecimal) needs the full rules.
  if (p != end && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' || *p == 'p' || *p == 'P')) return false;

  // Most raw values are integers; dividing by 1 would only cost time.
  const double exact = ExactDouble(mantissa);
  const double magnitude = fraction == 0 ? exact : exact / kExactPowersOfTen[fraction];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

std::string CurrentDecimalPoint() {
#if defined(_WIN32)
  const std::lconv* conventions = std::localeconv();
  const char* point = conventions != nullptr ? conventions->decimal_point : nullptr;
#else
  // nl_langinfo reads the locale's data in place; localeconv would fill one static record
  // shared by every thread, and imports may run on several threads at once.
  const char* point = nl_langinfo(RADIXCHAR);
#endif
  return point != nullptr && *point != '\0' ? std::string(point) : std::string(".");
}

double ParseDecimal(std::string_view field, std::string_view decimalPoint) {
  // With the locale's point "." or "," the separators are "." and "," alone, which the
  // short way knows.
  double value = 0.0;
  if ((decimalPoint == "." || decimalPoint == ",") && ParsePlainDecimal(field, value)) return value;
  return ConvertNumber(field, decimalPoint);
}

double ParseDecimal(std::string_view field) { return ParseDecimal(field, CurrentDecimalPoint()); }

}  // namespace Topcon
