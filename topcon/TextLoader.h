// Loading a data file as text, the same way on every platform: the file is read in binary
// and the text-mode rules are applied by our own code, so Linux and Windows import every
// file identically.
#pragma once

#include <optional>
#include <string>

#include "../plugin/PluginTypes.h"
#include "TextBuffer.h"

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

// Reads the whole file named by the NUL-terminated UTF-16 `path`, without denying other
// programs read or write access, and applies the text-mode rules. Empty when the file
// cannot be opened or read.
std::optional<TextBuffer> LoadText(const OLECHAR* path);

// The UTF-16 `path` as the UTF-8 bytes the file system of a POSIX system expects. A lone
// surrogate is kept as its three-byte form so that no two paths collapse into one.
std::string PathToUtf8(const OLECHAR* path);

}  // namespace Topcon
