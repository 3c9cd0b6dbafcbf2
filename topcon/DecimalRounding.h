// The correctly rounding reading of a decimal number whose digits need more than one
// exact division: long mantissas and exponents beyond the exact powers of ten. It is
// fast_float's, used through its public interface only.
//
// In the 32-bit build this part is compiled without the x87 unit (-mno-80387): fast_float
// converts a 64-bit integer to double in its own short way, which on 32-bit x86 would be
// x87 code. NumberConversion.cpp reads every number that short way covers itself, so that
// it never runs, and the x87 unit is used nowhere. The function therefore returns its value
// through memory, not in the x87 register the calling convention uses for doubles.
#pragma once

namespace Topcon {

// Stores in `value` the double nearest (ties to even) to the decimal number at the front
// of [first, last): digits with at most one `point` among them and an optional exponent
// "e" or "E" with an optional sign; the first other character ends it. The text begins
// with a digit, or with `point` and a digit; no sign. Too large gives infinity, too small
// zero; `large` tells which of the two a number out of range is (its first digit stands
// before the point), for a fast_float that reports the range without a value.
void RoundDecimalText(const char* first, const char* last, char point, bool large, double& value);

// The same, answering the value.
inline double RoundDecimalText(const char* first, const char* last, char point, bool large) {
  double value = 0.0;
  RoundDecimalText(first, last, point, large, value);
  return value;
}

}  // namespace Topcon
