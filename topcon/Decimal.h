// Decimal numbers of the records. Both "." and "," serve as the decimal separator, and so
// does the decimal point of the current numeric locale; the text is read as the C
// library's conversion reads a number (leading white space, sign, exponent, hexadecimal
// forms, inf and nan included; conversion stops at the first character that does not fit;
// no number gives 0), by a conversion of our own that gives the same bits on every platform.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace Topcon
