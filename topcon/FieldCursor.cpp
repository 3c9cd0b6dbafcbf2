#include "FieldCursor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Topcon {

std::int32_t NextComma(std::string_view text) {
  const std::size_t at = text.find(',');
  return at == std::string_view::npos ? kNoPosition : static_cast<std::int32_t>(at);
}

void DropField(std::string_view& text, std::size_t count) {
  text.remove_prefix(std::min(count, text.size()));
}

std::string_view TakeField(std::string_view text, std::size_t count) {
  return count > text.size() ? std::string_view() : text.substr(0, count);
}

std::string_view CharAt(std::string_view text, std::int32_t pos) {
  if (pos < 0 || static_cast<std::size_t>(pos) >= text.size()) return {};
  return text.substr(static_cast<std::size_t>(pos), 1);
}

void TrimBlanks(std::string_view& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    text = text.substr(0, 0);
    return;
  }
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::int32_t ParseInteger(std::string_view text) {
  // The white space of the "C" locale, which is what atoi skips in every locale we meet.
  std::size_t i = 0;
  while (i < text.size() && text[i] != '\0' && std::strchr(" \t\n\v\f\r", text[i]) != nullptr) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), kLimit);
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool CutField(std::string_view& record, std::string_view& field) {
  const std::int32_t comma = NextComma(record);
  if (comma == kNoPosition) return false;
  field = TakeField(record, static_cast<std::size_t>(comma));
  DropField(record, static_cast<std::size_t>(comma) + 1);
  return true;
}

bool SkipField(std::string_view& record) {
  const std::int32_t comma = NextComma(record);
  if (comma == kNoPosition) return false;
  DropField(record, static_cast<std::size_t>(comma) + 1);
  return true;
}

}  // namespace Topcon
