/*
 * Asks Windows for its ANSI code page at every call, keeping no copy; pages without a case give no
 * encoding.
 */
#include "view/system/SystemEncoding.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace TopconView {

std::optional<Encoding> SystemEncoding() {
#if defined(_WIN32)
  switch (GetACP()) {
    case 1251:
      return Encoding::kWindows1251;
    case 28591:
      return Encoding::kLatin1;
    default:
      return std::nullopt;
  }
#else
  return std::nullopt;
#endif
}

}  // namespace TopconView
