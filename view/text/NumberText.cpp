#include "view/text/NumberText.h"

#include <charconv>
#include <cmath>

namespace TopconView {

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
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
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
  char digits[400];  // the widest double in fixed notation has 309 digits before the point
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  out.append(digits, end);
}

}  // namespace TopconView
