// Paths travel from the command line (UTF-8) to the plug-in (UTF-16) and, on Linux, back
// to the file system (UTF-8); nothing may change on the way.
#include <gtest/gtest.h>

#include "tools/Paths.h"
#include "topcon/TextLoader.h"

namespace {

TEST(Paths, Utf8ToUtf16AndBack) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"plain.txt", u"plain.txt"},
      {"\xD0\xBD\xD0\xB8\xD0\xB2 \xE2\x84\x96"
       "4.txt",
       u"\u043D\u0438\u0432 \u21164.txt"},  // "нив №4.txt"
      {"\xF0\x9F\x93\x90", u"\U0001F4D0"},  // a surrogate pair
      {"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::u16string wide = Trace::Utf8ToUtf16(c.utf8);
    EXPECT_EQ(wide, c.utf16);
#if !defined(_WIN32)
    EXPECT_EQ(Topcon::PathToUtf8(reinterpret_cast<const OLECHAR*>(wide.c_str())), c.utf8);
#endif
  }
}

TEST(Paths, CheckReadableGivesTheReason) {
  EXPECT_EQ(Trace::CheckReadable(std::string(TOPCON_FIXTURES) + "/lf.txt"), "");
  EXPECT_NE(Trace::CheckReadable(std::string(TOPCON_FIXTURES) + "/no-such-file.txt"), "");
  EXPECT_NE(Trace::CheckReadable(TOPCON_FIXTURES), "") << "a directory cannot be read as a file";
}

}  // namespace
