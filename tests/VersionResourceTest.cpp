// The version record of the Windows library, read back as Windows reads it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The library whose record is read: the 32-bit product when the build names it, else the
// library of this build.
const wchar_t* LibraryPath() {
  static std::wstring path = [] {
    const std::string utf8 = TOPCON_PRODUCT_DLL;
    return std::wstring(utf8.begin(), utf8.end());
  }();
  return path.c_str();
}

std::wstring Text(const std::vector<char>& record, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
  if (!VerQueryValueW(record.data(), key.c_str(), &value, &length) || value == nullptr) return L"<missing>";
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(VersionResource, ReadsBackAsWritten) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(LibraryPath(), &ignored);
  ASSERT_GT(size, 0u) << "no version record, error " << GetLastError();
  std::vector<char> record(size);
  ASSERT_TRUE(GetFileVersionInfoW(LibraryPath(), 0, size, record.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x000A0000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x000A0000u);

  WORD* translation = nullptr;
  ASSERT_TRUE(
      VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  EXPECT_EQ(translation[0], 0x0419) << "Russian";

  // Character for character, the trailing blank included.
  const std::wstring description =
      L"\x041C\x043E\x0434\x0443\x043B\x044C \x0438\x043C\x043F\x043E\x0440\x0442\x0430 "
      L"\x0434\x0430\x043D\x043D\x044B\x0445 Topcon ";
  EXPECT_EQ(Text(record, L"FileDescription"), description);
  EXPECT_EQ(Text(record, L"FileVersion"), L"1.00.0010");
  EXPECT_EQ(Text(record, L"ProductVersion"), L"1.00.0010");
  EXPECT_EQ(Text(record, L"OriginalFilename"), L"TopconImport.dll");
}

}  // namespace
