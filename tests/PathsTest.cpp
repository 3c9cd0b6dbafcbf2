// Paths travel from the command line (UTF-8) to the plug-in (UTF-16) and, on Linux, back
// to the file system (UTF-8); nothing may change on the way.
#include <gtest/gtest.h>

#include "topcon/TextLoader.h"
#include "view/system/Input.h"
#include "view/text/Unicode.h"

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
    const std::u16string wide = TopconView::Utf8ToUtf16(c.utf8);
    EXPECT_EQ(wide, c.utf16);
#if !defined(_WIN32)
    EXPECT_EQ(Topcon::PathToUtf8(reinterpret_cast<const OLECHAR*>(wide.c_str())), c.utf8);
#endif
  }
}

// Every byte string survives the way to the plug-in and back: bytes that are not
// well-formed UTF-8 travel as lone surrogates U+DC80 to U+DCFF, one per byte.
TEST(Paths, EveryByteStringComesBack) {
  const struct {
    std::string bytes;
    std::u16string utf16;
  } cases[] = {
      {"lone\x80"
       "byte",
       u"lone\xDC80"
       "byte"},
      {"name\xE9latin1", u"name\xDCE9latin1"},
      {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},            // an encoded surrogate is not UTF-8
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                      // overlong "/"
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // beyond U+10FFFF
      {"\xE2\x82", u"\xDCE2\xDC82"},                      // cut short
      {"\xFF\xD0\xBD", u"\xDCFF\u043D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(TopconView::Utf8ToUtf16(c.bytes), c.utf16);
#if !defined(_WIN32)
    EXPECT_EQ(Topcon::PathToUtf8(reinterpret_cast<const OLECHAR*>(c.utf16.c_str())), c.bytes);
#endif
  }
}

#if !defined(_WIN32)
TEST(Paths, OtherUnpairedSurrogatesNameNoFile) {
  for (const std::u16string path : {u"a\xD800",
                                    u"\xDBFF"
                                    u"b",
                                    u"\xDC7F", u"\xDC00", u"\xDFFF"}) {
    EXPECT_EQ(Topcon::PathToUtf8(reinterpret_cast<const OLECHAR*>(path.c_str())), std::nullopt);
  }
}
#endif

TEST(Paths, InputGivesTheReason) {
  EXPECT_TRUE(TopconView::Input::Open(std::string(TOPCON_FIXTURES) + "/lf.txt"));
  EXPECT_NE(TopconView::Input::Open(std::string(TOPCON_FIXTURES) + "/no-such-file.txt").Reason(), "");
  EXPECT_NE(TopconView::Input::Open(TOPCON_FIXTURES).Reason(), "") << "a directory cannot be read as a file";
}

}  // namespace
