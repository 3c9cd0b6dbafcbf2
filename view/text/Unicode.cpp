/*
 * Converts text between UTF-8 and UTF-16, one code point at a time. Utf8ToUtf16 reads through
 * DecodeUtf8 and turns a byte it refuses into a lone low surrogate; Utf16ToUtf8 turns that
 * surrogate back into the byte and writes the rest through AppendUtf8. No state is kept between
 * calls.
 */
#include "view/text/Unicode.h"

#include "view/text/OutputBuffer.h"

namespace TopconView {

std::size_t DecodeUtf8(std::string_view text, char32_t& c) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || length > text.size()) return 0;
  // The mask strips the length bits of the lead: for D0 9F it is 0x1F, leaving 0x10, and the next
  // byte makes that 0x41F.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(k) & 0x3F);
  }
  // Indexed by length, so an overlong form is refused: C1 81 gives 0x41, below 0x80.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  c = value;
  return length;
}

// Does not check `c`: a surrogate would come out as three bytes that DecodeUtf8 refuses.
template <typename Out>
void AppendUtf8(Out& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(utf8, c);
    if (length == 0) {
      // Only one byte is consumed, so E2 41 gives U+DCE2 and then "A".
      out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(utf8[0]));  // a byte that is not UTF-8
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(length);
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = utf16[i];
    // Pairs are tested first, since D800 DC80 is U+10080 and not an escaped byte 0x80.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00));
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
      out += static_cast<char>(unit - 0xDC00);  // a byte that was not UTF-8
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

// The routines for the two kinds of output text.
template void AppendUtf8<std::string>(std::string&, char32_t);
// The template's body is in this source file, so another output type needs its own line here to
// link.
template void AppendUtf8<OutputBuffer>(OutputBuffer&, char32_t);

}  // namespace TopconView
