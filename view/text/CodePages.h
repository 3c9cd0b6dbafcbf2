// Texts from a data file are bytes in an 8-bit code page the file does not name. These
// functions turn them into UTF-8 for people and for JSON, reversibly: each byte maps to
// exactly one character, and encoding that character in the same code page gives the
// byte back. Without a code page given, bytes from 0x80 up read as Latin-1 (U+0080 to
// U+00FF, the byte's own value).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TopconView {

enum class Encoding { kLatin1, kWindows1251, kCp866 };

// The name of `encoding` as the output states it: "latin1", "windows-1251", "cp866".
const char* EncodingName(Encoding encoding);

// The encoding a user names, in any case: "latin1" (also "iso-8859-1", "latin-1", "l1"),
// "windows-1251" (also "cp1251", "win1251"), "cp866" (also "ibm866", "866"); none for an
// unknown name.
std::optional<Encoding> ParseEncoding(std::string_view name);

// The character a byte stands for in `encoding`.
char32_t CodePoint(unsigned char byte, Encoding encoding);

// `bytes` as UTF-8, one character per byte.
//
//   ToUtf8("\xCF1", Encoding::kWindows1251) == "П1";  ToUtf8("\xCF", Encoding::kLatin1) == "Ï"
std::string ToUtf8(std::string_view bytes, Encoding encoding);
// ToUtf8, appended to `out`.
template <typename Out>
void AppendAsUtf8(Out& out, std::string_view bytes, Encoding encoding);

}  // namespace TopconView
