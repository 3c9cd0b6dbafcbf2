// Loading a data file as text, the same way on every platform: the file is read in binary
// and the text-mode rules are applied by our own code, so Linux and Windows import every
// file identically.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "interface/PluginTypes.h"
#include "topcon/TextBuffer.h"

namespace Topcon {

// Applies the text-mode rules to raw file bytes, in place: the first Ctrl-Z (0x1A) ends
// the data; each CR LF pair becomes one LF while a CR not followed by LF stays; then the
// text ends at its first NUL. Linear in the size; never allocates.
//
//   "a\r\nb\rc\x1Ad" -> "a\nb\rc";   "a\r\r\nb" -> "a\r\nb";   "ab\0cd" -> "ab"
//
// Works on the `size` bytes at `bytes` and answers the length of the text.
std::size_t ApplyTextMode(char* bytes, std::size_t size);
inline void ApplyTextMode(std::string& bytes) { bytes.resize(ApplyTextMode(bytes.data(), bytes.size())); }

// The text-mode rules measured instead of applied, for bytes that stay where they are:
// `size` is the length of the data up to the first Ctrl-Z or NUL, whichever comes first
// (the same cut the rules make, since folding neither adds nor removes either), and
// `crLfPairs` the number of CR LF pairs within it, each of which the rules fold into one
// LF. The text the rules give is those bytes with each pair folded, of length
// size - crLfPairs.
//
//   "a\r\nb\rc\x1Ad" -> {6, 1};   "a\r\r\nb\0\r\n" -> {5, 1};   "a\r" -> {2, 0}
struct RawTextExtent {
  std::size_t size = 0;
  std::size_t crLfPairs = 0;
};
RawTextExtent MeasureRawText(std::string_view bytes);

// Reads the whole file named by the NUL-terminated UTF-16 `path` as it is, without
// denying other programs read or write access. Empty as LoadText.
std::optional<TextBuffer> LoadBytes(const OLECHAR* path);

// Reads the whole file named by the NUL-terminated UTF-16 `path`, without denying other
// programs read or write access, and applies the text-mode rules. Empty when the file
// cannot be opened or read, and when it is not a regular file (a directory, a device, a
// pipe or a socket), which could not be read to an end or not at all.
std::optional<TextBuffer> LoadText(const OLECHAR* path);

// The UTF-16 `path` as the bytes the file system of a POSIX system expects: UTF-8, except
// that a lone surrogate U+DC80 to U+DCFF stands for the byte 0x80 to 0xFF of a name that
// is not UTF-8 (the host's conversion of such a name, so that bytes -> UTF-16 -> bytes
// gives back the name exactly). Any other unpaired surrogate names no file: empty.
//
//   u"ив.txt" -> "\xD0\xB8\xD0\xB2.txt";  u"lone\xDC80.txt" -> "lone\x80.txt";  u"\xD800" -> {}
std::optional<std::string> PathToUtf8(const OLECHAR* path);

}  // namespace Topcon
