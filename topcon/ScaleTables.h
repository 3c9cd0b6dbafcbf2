// Scale codes: a record's number fields hold raw values, and a one-digit code in the same
// record selects the power of ten each raw value is divided by. Heights, readings and
// distances have tables of their own, so one code may mean different divisors.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "topcon/FieldCursor.h"

namespace Topcon {

// The code a code field carries in its last character: "0" to "9" give 0 to 9; any other
// last character, and an empty field, give 0.
//
//   ScaleCodeOf("12") == 2;  ScaleCodeOf("3 ") == 0;  ScaleCodeOf("") == 0
inline std::int32_t ScaleCodeOf(std::string_view codeField) {
  // What ParseInteger(CharAt(codeField, size - 1)) gives, without its general rules: atoi
  // of one character is that digit's value, or 0.
  if (codeField.empty()) return 0;
  const char last = codeField.back();
  return last >= '0' && last <= '9' ? last - '0' : 0;
}

namespace Detail {

// Divisor per code 0 to 9; 0 stands for "unchanged".
using ScaleTable = double[10];

// Codes 3 and 7 select 10000. (A height divided first by 10000 and then again by 100000
// would come out 100 000 times too small.)
inline constexpr ScaleTable kHeight = {0, 1000, 1000, 10000, 100, 100, 1000, 10000, 100000, 0};
inline constexpr ScaleTable kReading = {10000, 1000, 10000, 100000, 100, 1000, 10000, 1000, 100000, 1000};
inline constexpr ScaleTable kDistance = {100, 100, 100, 1000, 100, 100, 100, 100, 1000, 100};

// Whether any code of `table` leaves the value unchanged.
constexpr bool HasUnchanged(const ScaleTable& table) { return std::find(table, table + 10, 0.0) != table + 10; }

// Tables that divide for every code are not asked for a 0 per value.
template <const ScaleTable& kTable>
double Scale(std::int32_t code, double raw) {
  if (code < 0 || code > 9) return raw;
  if constexpr (HasUnchanged(kTable)) {
    if (kTable[code] == 0) return raw;
  }
  return raw / kTable[code];
}

}  // namespace Detail

// Height of a run start record: codes 1 and 2 and 6 divide by 1000, 3 and 7 by 10000,
// 4 and 5 by 100, 8 by 100000; every other code leaves the value unchanged.
inline double ScaleHeight(std::int32_t code, double raw) { return Detail::Scale<Detail::kHeight>(code, raw); }

// Reading of an observation: codes 0, 2 and 6 divide by 10000; 1, 5, 7 and 9 by 1000;
// 3 and 8 by 100000; 4 by 100; other codes leave the value unchanged.
inline double ScaleReading(std::int32_t code, double raw) { return Detail::Scale<Detail::kReading>(code, raw); }

// Distance of an observation: codes 3 and 8 divide by 1000, the other codes 0 to 9 by
// 100; other codes leave the value unchanged.
inline double ScaleDistance(std::int32_t code, double raw) { return Detail::Scale<Detail::kDistance>(code, raw); }

}  // namespace Topcon
