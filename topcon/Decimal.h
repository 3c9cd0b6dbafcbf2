// Decimal numbers of the records. Both "." and "," serve as the decimal separator: each
// is read as the decimal point of the current numeric locale, and the text is then
// converted exactly as the C library's atof converts it (leading white space, sign,
// exponent, hexadecimal forms, inf and nan included; conversion stops at the first
// character that does not fit; no number gives 0).
#pragma once

#include <string>
#include <string_view>

namespace Topcon {

// The current numeric locale's decimal point, as a text (one byte in nearly every locale).
std::string CurrentDecimalPoint();

// Converts `field`, reading "." and "," as `decimalPoint`. `scratch` is working storage
// that the caller may reuse across calls to spare allocations.
//
//   ParseDecimal("12,5", ".", s) == 12.5;  ParseDecimal("1.2.3", ".", s) == 1.2
//   ParseDecimal("x1", ".", s) == 0.0
double ParseDecimal(std::string_view field, std::string_view decimalPoint, std::string& scratch);

// The same with the current locale's decimal point and storage of its own.
double ParseDecimal(std::string_view field);

// The C library's conversion of a NUL-terminated text, the one reference that
// ParseDecimal matches. On Windows it is the C99 conversion of the MinGW run time, so that
// every platform reads the same forms the same way.
double ConvertText(const char* text);

}  // namespace Topcon
