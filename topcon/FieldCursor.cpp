/*
 * Reads single characters and whole numbers out of text views without copying; input that does not
 * fit gives an empty view, 0 or the nearest 32-bit bound.
 */
#include "topcon/FieldCursor.h"

#include <algorithm>
#include <limits>

namespace Topcon {

std::string_view CharAt(std::string_view text, std::int32_t pos) {
  // The sign is tested first because the cast would turn -1 into a huge index.
  if (pos < 0 || static_cast<std::size_t>(pos) >= text.size()) return {};
  return text.substr(static_cast<std::size_t>(pos), 1);
}

namespace {

// The white space of the "C" locale, which is what atoi skips in every locale we meet.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::int32_t ParseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // One above the largest result, so that "-2147483648" is still reached once the sign is applied.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Capping at each digit keeps the product far inside 64 bits, however long the digit run.
    value = std::min(value * 10 + (text[i] - '0'), kLimit);
  }
  if (negative) value = -value;
  // Brings an unsigned "2147483648" down to 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace Topcon
