#include "ScaleTables.h"

#include "FieldCursor.h"

namespace Topcon {
namespace {

// Divisor per code 0 to 9; 0 stands for "unchanged".
using Table = double[10];

// Codes 3 and 7 select 10000. (A height divided first by 10000 and then again by 100000
// would come out 100 000 times too small.)
constexpr Table kHeight = {0, 1000, 1000, 10000, 100, 100, 1000, 10000, 100000, 0};
constexpr Table kReading = {10000, 1000, 10000, 100000, 100, 1000, 10000, 1000, 100000, 1000};
constexpr Table kDistance = {100, 100, 100, 1000, 100, 100, 100, 100, 1000, 100};

double Scale(const Table& table, std::int32_t code, double raw) {
  if (code < 0 || code > 9 || table[code] == 0) return raw;
  return raw / table[code];
}

}  // namespace

std::int32_t ScaleCodeOf(std::string_view codeField) {
  return ParseInteger(CharAt(codeField, static_cast<std::int32_t>(codeField.size()) - 1));
}

double ScaleHeight(std::int32_t code, double raw) { return Scale(kHeight, code, raw); }
double ScaleReading(std::int32_t code, double raw) { return Scale(kReading, code, raw); }
double ScaleDistance(std::int32_t code, double raw) { return Scale(kDistance, code, raw); }

}  // namespace Topcon
