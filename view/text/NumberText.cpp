#include "view/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace TopconView {
namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Writes the decimal digits of `value` (below 10^15) ending at `end`; answers where they begin.
char* DigitsBackwards(char* end, std::uint64_t value) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

// Writes `sign`, then `digits` (significant digits, `count` of them) with the decimal
// point `decimals` places from their end, in fixed notation; answers the end.
char* PutFixed(char* out, bool negative, const char* digits, std::size_t count, std::size_t decimals) {
  if (negative) *out++ = '-';
  if (count > decimals) {
    std::memcpy(out, digits, count - decimals);
    out += count - decimals;
  } else {
    *out++ = '0';
  }
  if (decimals > 0) {
    *out++ = '.';
    for (std::size_t i = count; i < decimals; ++i) *out++ = '0';
    const std::size_t shown = count < decimals ? count : decimals;
    std::memcpy(out, digits + count - shown, shown);
    out += shown;
  }
  return out;
}

// The shortest text of `value` when it is the double nearest to a decimal of at most 15
// significant digits and at most 9 decimals, as most values of a data file are (1.4235,
// 30.12): that decimal itself. Every decimal of at most 15 significant digits reads back
// from its nearest double (DBL_DIG), so no other decimal of as few digits names the same
// double, and the text is the one std::to_chars gives: fixed notation unless scientific
// is shorter. Answers the end, or nullptr where it does not apply.
char* ShortDecimal(char (&buffer)[32], double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-9 && magnitude < 1e15)) return nullptr;  // also NaN, zero
  for (std::size_t decimals = 0; decimals < std::size(kPowersOfTen); ++decimals) {
    const double scaled = magnitude * kPowersOfTen[decimals];
    if (scaled >= 1e15) return nullptr;
    const auto rounded = static_cast<std::uint64_t>(scaled + 0.5);
    const auto whole = static_cast<double>(rounded);
    if (rounded == 0 || std::fabs(scaled - whole) > 1e-6 * whole) continue;
    if (whole / kPowersOfTen[decimals] != magnitude) continue;
    char digits[20];
    char* const end = digits + sizeof digits;
    const char* first = DigitsBackwards(end, rounded);
    const auto count = static_cast<std::size_t>(end - first);
    // Scientific notation: d[.ddd]e±XX, its digits without the zeros at the end of a whole
    // number, its exponent of two digits here.
    std::size_t significant = count;
    while (significant > 1 && first[significant - 1] == '0') --significant;
    const std::size_t scientific = significant + (significant > 1 ? 1 : 0) + 4;
    const std::size_t fixed = (count > decimals ? count : decimals + 1) + (decimals > 0 ? 1 : 0);
    if (fixed > scientific) return nullptr;  // rare here; the general conversion writes it
    return PutFixed(buffer, value < 0, first, count, decimals);
  }
  return nullptr;
}

// `value` rounded to `decimals` (at most 9) places and written in fixed notation, where
// the rounding of its exact binary value is plain from its product with 10^decimals: that
// product is off by at most half a unit in its last place, so unless it lies within a few
// such units of a half, it rounds as the exact value does. Answers the end, or nullptr.
char* QuickFixed(char (&buffer)[32], double value, int decimals) {
  if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen))) return nullptr;
  const double scaled = std::fabs(value) * kPowersOfTen[decimals];
  if (!(scaled < 1e15)) return nullptr;  // also NaN
  const double below = std::floor(scaled);
  const double fraction = scaled - below;
  if (std::fabs(fraction - 0.5) <= 1e-15 * scaled + 1e-300) return nullptr;  // a tie, or too near one
  const auto whole = static_cast<std::uint64_t>(fraction > 0.5 ? below + 1 : below);
  char digits[20];
  char* const end = digits + sizeof digits;
  const char* first = DigitsBackwards(end, whole);
  return PutFixed(buffer, std::signbit(value), first, static_cast<std::size_t>(end - first),
                  static_cast<std::size_t>(decimals));
}

}  // namespace

std::string Plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

void AppendInteger(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

std::string_view NonFiniteText(double value) {
  if (std::isfinite(value)) return {};
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  return std::signbit(value) ? "-inf" : "inf";
}

std::string_view FormatNumber(char (&buffer)[32], double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const char* end = ShortDecimal(buffer, value);
  if (end == nullptr) end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

void AppendNumber(std::string& out, double value) {
  char digits[32];
  out += FormatNumber(digits, value);
}

void AppendFixed(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    out += NonFiniteText(value);
    return;
  }
  char quick[32];
  if (const char* end = QuickFixed(quick, value, decimals)) {
    out.append(quick, static_cast<std::size_t>(end - quick));
    return;
  }
  char digits[400];  // the widest double in fixed notation has 309 digits before the point
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  out.append(digits, end);
}

void AppendRounded(std::string& out, double value, int decimals, bool sign) {
  std::string text;
  AppendFixed(text, value, decimals);
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  if (sign && std::isfinite(value) && !text.starts_with('-')) out += '+';
  out += text;
}

}  // namespace TopconView
