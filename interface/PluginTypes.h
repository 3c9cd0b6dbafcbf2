// Platform basics shared by every interface header: the calling convention of the
// operation tables, wide characters, OLE Automation strings and the GUID record.
//
// On Windows these come from the platform. Elsewhere this header supplies a small layer of
// its own with the same binary form, so that a host on Linux reads our answers exactly as a
// Windows host would: a BSTR points at UTF-16 characters that follow a 4-byte byte count
// and end with a 16-bit NUL, all in one malloc block.
#pragma once

#include <cstdint>

#if defined(_WIN32)

#include <windows.h>

// After windows.h, which declares the types it uses.
#include <oleauto.h>

#else

#include <cstdlib>
#include <cstring>

// Wide characters are UTF-16 code units on every platform.
using OLECHAR = char16_t;
using BSTR = OLECHAR*;

// A wide-character literal: OLESTR("Topcon").
#define OLESTR(text) u##text

// The 16-byte identifier record: first field 32-bit, second and third 16-bit, then eight
// bytes as written.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);

// Allocates a BSTR holding a copy of the NUL-terminated `text`; null when memory runs out.
// The caller owns the answer and frees it with SysFreeString.
inline BSTR SysAllocString(const OLECHAR* text) {
  std::size_t units = 0;
  if (text != nullptr) {
    while (text[units] != 0) ++units;
  }
  const std::uint32_t bytes = static_cast<std::uint32_t>(units * sizeof(OLECHAR));
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof bytes + bytes + sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &bytes, sizeof bytes);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof bytes);
  if (units != 0) std::memcpy(chars, text, bytes);
  chars[units] = 0;
  return chars;
}

// Number of UTF-16 code units in `text`, read from the count in front of it; 0 for null.
inline std::uint32_t SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text) - sizeof bytes, sizeof bytes);
  return bytes / static_cast<std::uint32_t>(sizeof(OLECHAR));
}

// Frees a BSTR made by SysAllocString; null is allowed and does nothing.
inline void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(std::uint32_t));
}

#endif

// The calling convention of every operation in the plug-in's and the host's tables: the
// component model's __stdcall on 32-bit Windows, the platform's default elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define PLUGIN_CALL __stdcall
#else
#define PLUGIN_CALL
#endif

static_assert(sizeof(OLECHAR) == 2, "paths and BSTRs are UTF-16");
