// Loading a file as text: CR LF folding, lone CR, Ctrl-Z and NUL cuts, missing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImportHelpers.h"
#include "topcon/TextLoader.h"

namespace {

using TestSupport::Lines;
using TestSupport::Ole;

std::u16string Fixture(const std::string& name) {
  const std::string path = std::string(TOPCON_FIXTURES) + "/" + name;
  return std::u16string(path.begin(), path.end());
}

std::string ImportFile(const std::u16string& path) {
  Trace::TraceTarget target;
  Topcon::ParseFile(Ole(path), target);
  return target.Lines();
}

TEST(TextLoader, TextModeRules) {
  const struct {
    std::string_view raw;
    std::string_view text;
  } cases[] = {
      {"a\r\nb", "a\nb"},
      {"a\rb", "a\rb"},
      {"a\r\r\nb", "a\r\nb"},
      {"a\r", "a\r"},
      {"\r\n\r\n", "\n\n"},
      {"ab\x1A\r\ncd", "ab"},
      {"a\r\x1A\n", "a\r"},
      {std::string_view("ab\0c\nd", 6), "ab"},
      {std::string_view("a\r\0\n", 4), "a\r"},
      {std::string_view("\0", 1), ""},
      {"\x1A", ""},
      {"", ""},
      {"\n\r", "\n\r"},
  };
  for (const auto& c : cases) {
    std::string bytes(c.raw);
    Topcon::ApplyTextMode(bytes);
    SCOPED_TRACE(testing::PrintToString(std::string(c.raw)));
    EXPECT_EQ(bytes, c.text);
  }
}

TEST(TextLoader, CrLfAndLfFilesImportIdentically) {
  const std::string lf = ImportFile(Fixture("lf.txt"));
  EXPECT_EQ(ImportFile(Fixture("crlf.txt")), lf);
  EXPECT_EQ(lf.substr(0, lf.find('\n')), "BeginImport 63");
  EXPECT_NE(lf.find("SetPointHeight 150\n"), std::string::npos) << lf;
}

TEST(TextLoader, Fixtures) {
  const struct {
    const char* file;
    std::string expected;
  } cases[] = {
      {"empty.txt", Lines({"BeginImport 0", "EndImport"})},
      {"no_final_newline.txt", Lines({"BeginImport 3", "ContinueImport -> true", "SetProgress 1", "OnRecordTUW",
                                      "ContinueImport -> true", "SetProgress 1", "OnRecordV -1", "EndImport"})},
      // CR alone never ends a line; CR CR LF keeps one CR at the end of its line.
      {"lone_cr.txt", Lines({"BeginImport 8", "ContinueImport -> true", "SetProgress 6", "OnRecordTUW",
                             "ContinueImport -> true", "SetProgress 6", "OnRecordTUW", "EndImport"})},
      {"nul-byte.txt", Lines({"BeginImport 4", "ContinueImport -> true", "SetProgress 1", "OnRecordTUW",
                              "ContinueImport -> true", "SetProgress 2", "OnRecordV -1", "EndImport"})},
      {"ctrlz.txt", Lines({"BeginImport 4", "ContinueImport -> true", "SetProgress 1", "OnRecordTUW",
                           "ContinueImport -> true", "SetProgress 2", "OnRecordV -1", "EndImport"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ImportFile(Fixture(c.file)), c.expected);
  }
}

TEST(TextLoader, UnopenableFilesMakeNoCall) {
  EXPECT_EQ(ImportFile(Fixture("no-such-file.txt")), "");
  EXPECT_EQ(ImportFile(Fixture("")), "") << "a directory cannot be read";
  EXPECT_EQ(ImportFile(u""), "");
}

TEST(TextLoader, NonAsciiPathsTravelAsUtf16) {
  const std::string directory = testing::TempDir();
  std::u16string path(directory.begin(), directory.end());
  path += u"/\u043D\u0438\u0432 \U0001F4D0.txt";  // "нив 📐.txt"
  const std::filesystem::path file(path);
  std::ofstream(file, std::ios::binary) << "v\n";
#if !defined(_WIN32)
  EXPECT_EQ(Topcon::PathToUtf8(Ole(path)), directory + "/\xD0\xBD\xD0\xB8\xD0\xB2 \xF0\x9F\x93\x90.txt");
#endif
  EXPECT_EQ(ImportFile(path),
            Lines({"BeginImport 2", "ContinueImport -> true", "SetProgress 1", "OnRecordV -1", "EndImport"}));
  std::filesystem::remove(file);
}

TEST(TextLoader, LargeFileIsReadWhole) {
  const std::string path = testing::TempDir() + "/large.txt";
  std::string content;
  for (int i = 0; i < 100000; ++i) content += "t,1234567890\r\n";
  std::ofstream(path, std::ios::binary) << content;
  const std::u16string wide(path.begin(), path.end());
  const std::optional<Topcon::TextBuffer> text = Topcon::LoadText(Ole(wide));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 100000u * 13);
  std::remove(path.c_str());
}

}  // namespace
