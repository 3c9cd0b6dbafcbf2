// Scale codes: a record's number fields hold raw values, and a one-digit code in the same
// record selects the power of ten each raw value is divided by. Heights, readings and
// distances have tables of their own, so one code may mean different divisors.
#pragma once

#include <cstdint>
#include <string_view>

namespace Topcon {

// The code a code field carries in its last character: "0" to "9" give 0 to 9; any other
// last character, and an empty field, give 0.
//
//   ScaleCodeOf("12") == 2;  ScaleCodeOf("3 ") == 0;  ScaleCodeOf("") == 0
std::int32_t ScaleCodeOf(std::string_view codeField);

// Height of a run start record: codes 1 and 2 and 6 divide by 1000, 3 and 7 by 10000,
// 4 and 5 by 100, 8 by 100000; every other code leaves the value unchanged.
double ScaleHeight(std::int32_t code, double raw);

// Reading of an observation: codes 0, 2 and 6 divide by 10000; 1, 5, 7 and 9 by 1000;
// 3 and 8 by 100000; 4 by 100; other codes leave the value unchanged.
double ScaleReading(std::int32_t code, double raw);

// Distance of an observation: codes 3 and 8 divide by 1000, the other codes 0 to 9 by
// 100; other codes leave the value unchanged.
double ScaleDistance(std::int32_t code, double raw);

}  // namespace Topcon
