/*
 * Quotes a byte string for a trace, deciding byte by byte.
 */
#include "tools/TraceFormat.h"

namespace TopconView {

std::string Quote(std::string_view bytes, std::optional<Encoding> encoding) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Escaping the backslash itself keeps a literal \x in the text, shown as \\x, distinct from an
    // escaped byte.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else if (byte >= 0x80 && encoding) {
      out += ToUtf8(std::string_view(&c, 1), *encoding);
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  out += '"';
  return out;
}

}  // namespace TopconView
