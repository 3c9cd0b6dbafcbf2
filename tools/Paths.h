// Paths and files as the stand-in host meets them: UTF-8 on its command line, UTF-16 for
// the plug-in, the program's own directory for the default library.
#pragma once

#include <string>

namespace Trace {

// The directory of the running program, without a trailing separator.
std::string ProgramDirectory();

// Empty when the file at the UTF-8 `path` can be opened and read; else the reason, as the
// C library words it ("No such file or directory"). The plug-in reports nothing of its
// own, so the stand-in host checks first.
std::string CheckReadable(const std::string& path);

// A UTF-8 text as UTF-16, the form in which the host passes paths.
std::u16string Utf8ToUtf16(const std::string& utf8);

}  // namespace Trace
