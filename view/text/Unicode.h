// UTF-8 and UTF-16, the two forms in which the stand-in host meets Unicode: UTF-8 in its
// output and on its command line, UTF-16 for paths handed to the plug-in and for the
// Windows interfaces. A byte that is not part of well-formed UTF-8 is carried through
// UTF-16 as the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF), so that every byte
// string comes back unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TopconView {

// The length of the well-formed UTF-8 sequence at the front of `text` (shortest form, no
// surrogate, at most U+10FFFF), with its code point in `c`; 0 when there is none.
//
//   DecodeUtf8("\xD0\x9F!", c) == 2 and c == U+041F;  DecodeUtf8("\x80", c) == 0
std::size_t DecodeUtf8(std::string_view text, char32_t& c);

// Appends the UTF-8 form of the code point `c`.
template <typename Out>
void AppendUtf8(Out& out, char32_t c);

// `utf8` as UTF-16; a byte that is not part of well-formed UTF-8 becomes U+DC00 + byte.
//
//   Utf8ToUtf16("П") == u"П";  Utf8ToUtf16("a\x80") == u"a\xDC80"
std::u16string Utf8ToUtf16(std::string_view utf8);

// `utf16` as UTF-8, the inverse of Utf8ToUtf16: U+DC80 to U+DCFF alone give their byte
// back; any other unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

#if defined(_WIN32)
// A NUL-terminated wide text of Windows, UTF-16, as UTF-8 by Utf16ToUtf8.
inline std::string WideToUtf8(const wchar_t* wide) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide)));
}
#endif

}  // namespace TopconView
