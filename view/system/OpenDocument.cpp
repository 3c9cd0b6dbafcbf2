#include "view/system/OpenDocument.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h first
#include <shellapi.h>

#include "view/text/Unicode.h"
#endif

namespace TopconView {

bool OpenDocument(const std::string& path) {
#if defined(_WIN32)
  const std::u16string wide = Utf8ToUtf16(path);
  const HINSTANCE opened =
      ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute answers a value above 32 when it succeeds.
  return reinterpret_cast<INT_PTR>(opened) > 32;
#else
  (void)path;
  return false;
#endif
}

}  // namespace TopconView
