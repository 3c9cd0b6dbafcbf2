// The import: brackets the work with BeginImport and EndImport, polls the target before
// every line, reports progress, counts lines and hands each line to the handler that its
// first character selects.
#pragma once

#include <span>
#include <string_view>

#include "interface/IImportTarget.h"

namespace Topcon {

// Imports the file at the NUL-terminated UTF-16 `path` into `target`. A file that cannot
// be opened or read makes no call at all.
void ParseFile(const OLECHAR* path, Plugin::IImportTarget& target);

// Imports a text that has already been loaded (text-mode rules applied, nothing after a
// NUL). The same code as a file import, for callers that hold the bytes in memory.
void ParseText(std::string_view text, Plugin::IImportTarget& target);

// Imports the raw bytes of a file, making exactly the calls that ParseText makes for the
// text the text-mode rules give (ApplyTextMode), without moving a byte: the data ends at
// the first Ctrl-Z or NUL, and a CR directly before a line's LF is not part of the line. A
// long point name is passed to the target in place: a NUL is written over the byte after it
// for the length of the call and the byte put back, so that the bytes are as they were
// when the import returns (or throws).
void ParseRawText(std::span<char> bytes, Plugin::IImportTarget& target);

}  // namespace Topcon
