#include "view/system/OutputFile.h"

#include <cerrno>
#include <cstring>

#include "view/text/Unicode.h"

namespace TopconView {

Result<std::FILE*> OpenOutputFile(const std::string& name) {
#if defined(_WIN32)
  const std::u16string wide = Utf8ToUtf16(name);
  std::FILE* file = _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"wbN");
#else
  std::FILE* file = std::fopen(name.c_str(), "wbe");  // e: not inherited by programs started later
#endif
  if (file == nullptr) return Error{std::strerror(errno)};
  return file;
}

}  // namespace TopconView
