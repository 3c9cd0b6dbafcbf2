#include "view/text/NumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "view/text/OutputBuffer.h"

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

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `sign`, then `whole` / 10^decimals in fixed notation (`whole` below 10^15, at
// least one digit before the point) so that the text ends at `end`, two digits a step;
// answers where it begins. Nothing is copied: the text is made where it stays. In 32 bits
// where `whole` fits, whose divisions by 100 cost less than those of 64 bits.
template <typename Unsigned>
char* FixedBackwardsIn(char* end, bool negative, Unsigned whole, std::size_t decimals) {
  char* p = end;
  if (decimals > 0) {
    std::size_t left = decimals;
    for (; left >= 2; left -= 2) {
      const auto pair = static_cast<std::size_t>(whole % 100);
      whole /= 100;
      p -= 2;
      std::memcpy(p, kPairs + 2 * pair, 2);
    }
    if (left == 1) {
      *--p = static_cast<char>('0' + whole % 10);
      whole /= 10;
    }
    *--p = '.';
  }
  while (whole >= 10) {
    const auto pair = static_cast<std::size_t>(whole % 100);
    whole /= 100;
    p -= 2;
    std::memcpy(p, kPairs + 2 * pair, 2);
  }
  if (whole != 0 || p == end || *p == '.') *--p = static_cast<char>('0' + whole);
  if (negative) *--p = '-';
  return p;
}

char* FixedBackwards(char* end, bool negative, std::uint64_t whole, std::size_t decimals) {
  if (whole <= UINT32_MAX) return FixedBackwardsIn(end, negative, static_cast<std::uint32_t>(whole), decimals);
  return FixedBackwardsIn(end, negative, whole, decimals);
}

// The count of '0' digits that end the nine digits ending at `end`, of which one is not
// '0': on 64-bit targets from the eight last digits read as one word, whose highest byte
// is the last digit.
std::size_t TrailingZeroDigits(const char* end) {
  if constexpr (sizeof(std::size_t) == 8 && std::endian::native == std::endian::little) {
    std::uint64_t word;
    std::memcpy(&word, end - 8, 8);
    word ^= 0x3030303030303030u;  // a '0' digit becomes a zero byte
    return word == 0 ? 8 : static_cast<std::size_t>(std::countl_zero(word)) / 8;
  } else {
    std::size_t zeros = 0;
    while (end[-1 - static_cast<std::ptrdiff_t>(zeros)] == '0') ++zeros;
    return zeros;
  }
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
// is shorter. Answers the text, in `buffer`, or nothing where it does not apply.
//
// Below 10^6 one product finds the decimal: if `value` is the double nearest to D with d
// decimals, `value` * 10^9 lies within 0.13 of the integer D * 10^(9 - d) (half a unit in
// the last place of a value below 2^20, times 10^9, plus the product's own rounding below
// 10^15), so that integer is the product rounded, and D with its fewest decimals is that
// integer without its zeros at the end. Its nine decimals are written once, two digits a
// step, and the zeros at their end left off the text. D / 10^d and the integer / 10^9 are
// the same quotient, each correctly rounded from exact operands, so the one division by
// 10^9 tells whether `value` is D's nearest double. Larger values try each number of
// decimals in turn.
std::string_view ShortDecimal(char (&buffer)[32], double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-9 && magnitude < 1e15)) return {};  // also NaN, zero
  if (magnitude < 1e6) {
    const double scaled = magnitude * 1e9;
    // Converted as signed (one instruction each way; below 10^15 either way), divided as
    // unsigned.
    const auto rounded = static_cast<std::int64_t>(scaled + 0.5);
    if (std::fabs(scaled - static_cast<double>(rounded)) > 0.25) return {};  // more than 9 decimals
    const auto whole = static_cast<std::uint64_t>(rounded);
    const auto units = static_cast<std::uint32_t>(whole / 1000000000);  // below 10^6
    const auto fraction = static_cast<std::uint32_t>(whole % 1000000000);
    if (fraction != 0) {  // a whole number is written by the general way below
      if (static_cast<double>(rounded) / 1e9 != magnitude) return {};
      char* const end = buffer + sizeof buffer;
      char* p = end;
      // The first digit and two halves of four after it: the halves' divisions do not wait
      // for each other.
      const std::uint32_t high = fraction / 10000, low = fraction % 10000;
      std::memcpy(p - 2, kPairs + 2 * (low % 100), 2);
      std::memcpy(p - 4, kPairs + 2 * (low / 100), 2);
      std::memcpy(p - 6, kPairs + 2 * (high % 100), 2);
      std::memcpy(p - 8, kPairs + 2 * (high / 100 % 100), 2);
      p -= 8;
      *--p = static_cast<char>('0' + high / 10000);
      char* const decimalsFrom = p;
      char* const last = end - TrailingZeroDigits(end);  // past the last digit other than 0 (there is one)
      if (units == 0) {
        // Fixed notation: "0." and the decimals; scientific: the significant digits, with a
        // point after the first of more than one, and "e-0N". Fixed is the longer from three
        // zeros after the point on (four with more than one significant digit).
        const char* significant = decimalsFrom;
        while (*significant == '0') ++significant;
        const auto zeros = significant - decimalsFrom;
        if (zeros > (last - significant > 1 ? 3 : 2)) return {};  // rare here; the general conversion writes it
      }
      *--p = '.';
      p = FixedBackwardsIn(p, value < 0, units, 0);
      return std::string_view(p, static_cast<std::size_t>(last - p));
    }
  }
  char digits[20];
  char* const end = digits + sizeof digits;
  for (std::size_t decimals = 0; decimals < std::size(kPowersOfTen); ++decimals) {
    const double scaled = magnitude * kPowersOfTen[decimals];
    if (scaled >= 1e15) return {};
    const auto rounded = static_cast<std::uint64_t>(scaled + 0.5);
    const auto whole = static_cast<double>(rounded);
    if (rounded == 0 || std::fabs(scaled - whole) > 1e-6 * whole) continue;
    if (whole / kPowersOfTen[decimals] != magnitude) continue;
    const char* first = DigitsBackwards(end, rounded);
    const auto count = static_cast<std::size_t>(end - first);
    // Scientific notation: d[.ddd]e±XX, its digits without the zeros at the end of a whole
    // number, its exponent of two digits here.
    std::size_t significant = count;
    while (significant > 1 && first[significant - 1] == '0') --significant;
    const std::size_t scientific = significant + (significant > 1 ? 1 : 0) + 4;
    const std::size_t fixed = (count > decimals ? count : decimals + 1) + (decimals > 0 ? 1 : 0);
    if (fixed > scientific) return {};  // rare here; the general conversion writes it
    return std::string_view(buffer,
                            static_cast<std::size_t>(PutFixed(buffer, value < 0, first, count, decimals) - buffer));
  }
  return {};
}

// `value` rounded to `decimals` (at most 9) places and written in fixed notation, where
// the rounding of its exact binary value is plain from its product with 10^decimals: that
// product is off by at most half a unit in its last place, so unless it lies within a few
// such units of a half, it rounds as the exact value does. Answers the text, in `buffer`,
// or nothing.
std::string_view QuickFixed(char (&buffer)[32], double value, int decimals) {
  if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen))) return {};
  const double scaled = std::fabs(value) * kPowersOfTen[decimals];
  if (!(scaled < 1e15)) return {};  // also NaN
  const double below = std::floor(scaled);
  const double fraction = scaled - below;
  if (std::fabs(fraction - 0.5) <= 1e-15 * scaled + 1e-300) return {};  // a tie, or too near one
  const auto whole = static_cast<std::uint64_t>(fraction > 0.5 ? below + 1 : below);
  char* const end = buffer + sizeof buffer;
  const char* first = FixedBackwards(end, std::signbit(value), whole, static_cast<std::size_t>(decimals));
  return std::string_view(first, static_cast<std::size_t>(end - first));
}

}  // namespace

std::string Plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

template <typename Out>
void AppendInteger(Out& out, std::int64_t value) {
  if (value >= 0 && value < 10) {  // a kind, a count, a flag: one character
    out += static_cast<char>('0' + value);
    return;
  }
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

std::string_view NonFiniteText(double value) {
  if (std::isfinite(value)) return {};
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  return std::signbit(value) ? "-inf" : "inf";
}

std::string_view FormatNumber(char (&buffer)[32], double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (const std::string_view text = ShortDecimal(buffer, value); !text.empty()) return text;
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

template <typename Out>
void AppendNumber(Out& out, double value) {
  char digits[32];
  out += FormatNumber(digits, value);
}

std::string_view FormatFixed(char (&buffer)[32], double value, int decimals) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  return QuickFixed(buffer, value, decimals);
}

template <typename Out>
void AppendFixed(Out& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    out += NonFiniteText(value);
    return;
  }
  char quick[32];
  if (const std::string_view text = QuickFixed(quick, value, decimals); !text.empty()) {
    out += text;
    return;
  }
  char digits[400];  // the widest double in fixed notation has 309 digits before the point
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

template <typename Out>
void AppendRounded(Out& out, double value, int decimals, bool sign) {
  char quick[32];  // the text is made at its end, so a '+' has room before it
  if (std::string_view text = QuickFixed(quick, value, decimals); !text.empty()) {
    // In place: the '-' dropped where it rounds to zero, a '+' put before it.
    if (text[0] == '-' && text.find_first_not_of("0.", 1) == std::string_view::npos) text.remove_prefix(1);
    if (sign && text[0] != '-') out += '+';
    out += text;
    return;
  }
  std::string text;
  AppendFixed(text, value, decimals);
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  if (sign && std::isfinite(value) && !text.starts_with('-')) out += '+';
  out += text;
}

// The routines for the two kinds of output text.
template void AppendInteger<std::string>(std::string&, std::int64_t);
template void AppendNumber<std::string>(std::string&, double);
template void AppendFixed<std::string>(std::string&, double, int);
template void AppendRounded<std::string>(std::string&, double, int, bool);
template void AppendNumber<OutputBuffer>(OutputBuffer&, double);
template void AppendFixed<OutputBuffer>(OutputBuffer&, double, int);
template void AppendRounded<OutputBuffer>(OutputBuffer&, double, int, bool);

std::optional<double> ReadDecimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string_view::npos ||
      digits.find_first_of("0123456789") == std::string_view::npos) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace TopconView
