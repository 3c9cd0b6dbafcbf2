// Loading a file as text: CR LF folding, lone CR, Ctrl-Z and NUL cuts, missing files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "tests/ImportHelpers.h"
#include "tests/support/ScriptedTarget.h"
#include "topcon/TextLoader.h"
#include "view/text/Unicode.h"

namespace {

using TestSupport::Lines;
using TestSupport::Ole;

std::u16string Fixture(const std::string& name) {
  const std::string path = std::string(TOPCON_FIXTURES) + "/" + name;
  return std::u16string(path.begin(), path.end());
}

std::string ImportFile(const std::u16string& path) {
  TopconView::TraceTarget target;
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

// The rules measured on bytes that stay in place: where the data ends, and how many CR LF
// pairs fold within it. Pairs and cuts on either side of the 16-byte steps included.
TEST(TextLoader, RawTextMeasure) {
  using namespace std::string_literals;
  const struct {
    std::string raw;
    std::size_t size;
    std::size_t pairs;
  } cases[] = {
      {"", 0, 0},
      {"a\r\nb", 4, 1},
      {"a\r\r\nb", 5, 1},
      {"a\r", 2, 0},
      {"\r\n\r\n", 4, 2},
      {"a\r\x1A\n", 2, 0},
      {"a\r\0\n"s, 2, 0},
      {"\0\r\n"s, 0, 0},
      {"\n\r", 2, 0},
      {std::string(15, 'x') + "\r\n" + std::string(20, 'y'), 37, 1},  // CR last of a step, LF first of the next
      {std::string(16, 'x') + "\r\n\r\n" + std::string(20, 'y'), 40, 2},
      {std::string(40, 'x') + "\r\n" + "\x1A\r\n" + std::string(20, 'y'), 42, 1},
      {std::string(20, 'x') + "\r" + "\0\n"s + std::string(20, 'y'), 21, 0},
      {std::string(33, 'x') + "\r\n", 35, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.raw));
    const Topcon::RawTextExtent extent = Topcon::MeasureRawText(c.raw);
    EXPECT_EQ(extent.size, c.size);
    EXPECT_EQ(extent.crLfPairs, c.pairs);
  }
}

// Long texts, read 64 bytes a step: pairs in every byte lane of many steps (a lane counts
// up to four pairs a step, summed before it could wrap), a Ctrl-Z or NUL at each place of
// a step, which must hide the pairs after it and none before, and no other byte that ends
// the data. The text the rules give is the reference: its length is the measured size
// less the pairs.
TEST(TextLoader, RawTextMeasureOfLongTexts) {
  using namespace std::string_literals;
  std::string allPairs;
  for (int i = 0; i < 10000; ++i) allPairs += "\r\n";
  std::vector<std::string> texts = {allPairs, "x" + allPairs, allPairs + "\r", std::string(64 * 70, '\r') + "\n"};
  const std::string block =
      "g,00,1\r\n\r\r\n\n,\r\n" + std::string(10, 'x') + "\r\n\r\n" + std::string(30, 'y') + "\r\n";
  for (std::size_t cut = 0; cut < 2 * block.size(); ++cut) {
    for (const std::string_view stop : {"\x1A"s, "\0"s}) {
      std::string text;
      for (int i = 0; i < 8; ++i) text += block;
      texts.push_back(text.insert(64 + cut, stop));
    }
  }
  // Every other byte value, none of which ends the data, in each place of a step.
  std::string others;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != 0x1A) others += static_cast<char>(byte);
  }
  texts.push_back(others + others + others);
  std::mt19937 random(6402);
  for (int i = 0; i < 300; ++i) {
    std::string text;
    const std::size_t length = random() % 3000;
    for (std::size_t k = 0; k < length; ++k) text += "\r\n\r\nx\r,"[random() % 8];
    if (random() % 2 == 0) text.insert(random() % (text.size() + 1), 1, random() % 2 == 0 ? '\0' : '\x1A');
    texts.push_back(text);
  }
  for (const std::string& raw : texts) {
    SCOPED_TRACE(testing::PrintToString(raw.substr(0, 80)) + " of " + std::to_string(raw.size()) + " bytes");
    std::string text = raw;
    Topcon::ApplyTextMode(text);
    const Topcon::RawTextExtent extent = Topcon::MeasureRawText(raw);
    EXPECT_EQ(extent.size, std::min(raw.find('\0'), std::min(raw.find('\x1A'), raw.size())));
    EXPECT_EQ(extent.size - extent.crLfPairs, text.size());
  }
}

// Raw bytes imported in place make exactly the calls that the text the rules give makes:
// random texts of records, CR, LF, Ctrl-Z and NUL bytes, compared call by call.
TEST(TextLoader, RawBytesImportAsTheirText) {
  std::mt19937 random(1214);
  const std::string_view pieces[] = {"\r\n", "\n", "\r", "\r\r\n", "g,00,14235,3012,0,0,0,P1,1", "b,2,L,BM1,150000,",
                                     "c,3,L,2,,P,1599227,", "a,1,Job,Part,", "t", "v", "k,4", ",", "x",
                                     // names past the short copy's 31 bytes, passed in place
                                     "g,40,14235,3012,0,0,0,Bench mark forty of the old county line,1",
                                     "i,00,1,2,0,0,0,  ALongNameWithBlanksAfterItToTrim   ,",
                                     "b,2,L,The first point of a long run of the day,150000,",
                                     std::string_view("\0", 1), "\x1A"};
  for (int i = 0; i < 3000; ++i) {
    std::string raw;
    const int count = static_cast<int>(random() % 24);
    for (int k = 0; k < count; ++k) {
      const std::size_t piece = random() % std::size(pieces);
      if (piece >= std::size(pieces) - 2 && random() % 4 != 0) continue;  // cuts now and then
      raw += pieces[piece];
    }
    SCOPED_TRACE(testing::PrintToString(raw));
    std::string text = raw;
    Topcon::ApplyTextMode(text);
    const TopconView::Script script{.stopAtPoll = static_cast<std::int64_t>(random() % 8)};
    TopconView::TraceTarget inPlace(script);
    const std::string before = raw;
    Topcon::ParseRawText(raw, inPlace);
    ASSERT_EQ(inPlace.Lines(), TestSupport::Import(text, script));
    ASSERT_EQ(raw, before);  // every byte put back
  }
}

// A point name too long for the short copy reaches the target in the bytes of the record,
// terminated there for the length of the call; the byte it ended at (a blank or the comma)
// is put back after the call, and also when the target throws.
TEST(TextLoader, ALongNameIsPassedInPlaceAndPutBack) {
  struct NameTarget : TopconView::ScriptedTarget {
    NameTarget() : ScriptedTarget({}) {}
    void PLUGIN_CALL SetPointName(const char* text) override {
      names.emplace_back(text);
      places.push_back(text);
      if (throwOnName) throw std::runtime_error("no room");
    }
    std::vector<std::string> names;
    std::vector<const char*> places;
    bool throwOnName = false;
  };
  const std::string longName(40, 'N');
  const struct {
    std::string record;
    std::string name;  // what the target is given
    bool inPlace;
  } cases[] = {
      {"g,00,1,2,0,0,0," + longName + ",1\r\n", longName, true},
      {"g,00,1,2,0,0,0,  " + longName + "   ,\n", longName, true},  // ends at the blank
      {"b,2,L," + longName + ",150000,\n", longName, true},
      {"g,00,1,2,0,0,0,ShortName,1\r\n", "ShortName", false},
      {"g,00,1,2,0,0,0," + std::string(31, 'S') + ",1\n", std::string(31, 'S'), false},
      {"g,00,1,2,0,0,0," + std::string(32, 'L') + ",1\n", std::string(32, 'L'), true},
  };
  for (const auto& c : cases) {
    for (const bool throwing : {false, true}) {
      SCOPED_TRACE(c.record + (throwing ? " (the target throws)" : ""));
      // a line behind that selects nothing, so that a short name has its fixed copy's bytes
      const std::string record = c.record + "x" + std::string(40, ' ') + "\n";
      std::string raw = record;
      NameTarget target;
      target.throwOnName = throwing;
      if (throwing) {
        EXPECT_THROW(Topcon::ParseRawText(raw, target), std::runtime_error);
      } else {
        Topcon::ParseRawText(raw, target);
      }
      ASSERT_EQ(target.names.size(), 1u);
      EXPECT_EQ(target.names[0], c.name);
      const bool inRecord = target.places[0] >= raw.data() && target.places[0] < raw.data() + raw.size();
      EXPECT_EQ(inRecord, c.inPlace);
      EXPECT_EQ(raw, record);
    }
  }
}

// A line's end and its commas are found in one step of 32 bytes, which may reach past the
// end of the data: line feeds and commas behind a Ctrl-Z or NUL, in the same step as the
// last line, must belong to no line. The cut is put at every place of records of every
// length up to past one step, with commas and line feeds behind it.
TEST(TextLoader, NothingBehindTheEndOfTheDataJoinsTheLastLine) {
  using namespace std::string_literals;
  const std::string records[] = {"g,00,14235,3012,0,0,0,TP12,1", "k,4", "g,00,1,2,0,0,0,P,", "a,1,Job,Part,",
                                 "g,40,14235,3012,0,0,0," + std::string(12, 'N') + ",1"};
  std::string data;
  for (const std::string& record : records) data += record + "\r\n";
  for (std::size_t cut = 0; cut <= data.size(); ++cut) {
    for (const std::string& stop : {"\x1A"s, "\0"s}) {
      std::string raw = data.substr(0, cut) + stop + ",\n,,\r\n,,,,,,,,\n" + std::string(40, ',');
      SCOPED_TRACE(testing::PrintToString(raw.substr(0, cut + 1)));
      std::string text = raw;
      Topcon::ApplyTextMode(text);
      TopconView::TraceTarget inPlace;
      Topcon::ParseRawText(raw, inPlace);
      ASSERT_EQ(inPlace.Lines(), TestSupport::Import(text));
    }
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

std::u16string Wide(const std::string& utf8) { return TopconView::Utf8ToUtf16(utf8); }

// Only what can be read to an end is imported; everything else makes no call, as a missing
// file does, and returns at once.
TEST(TextLoader, OnlyRegularFilesAreImported) {
  std::vector<std::pair<std::string, std::u16string>> cases = {
      {"missing file", Fixture("no-such-file.txt")},
      {"directory", Fixture("")},
      {"empty path", u""},
      {"unpaired high surrogate", Fixture("lf.txt") + u"\xD800"},
      {"unpaired low surrogate below the byte range", Fixture("lf.txt") + u"\xDC7F"},
  };
#if defined(_WIN32)
  for (const char* device : {"nul.txt", "con.txt", "aux.txt", "COM1.txt", "prn"}) {
    cases.emplace_back(device, Wide(testing::TempDir() + "/" + device));
  }
#else
  const std::string fifo = testing::TempDir() + "/no-writer.fifo";
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = testing::TempDir() + "/import.socket";
  std::remove(socketPath.c_str());
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  cases.insert(cases.end(), {{"FIFO without a writer", Wide(fifo)},
                             {"socket", Wide(socketPath)},
                             {"endless device", u"/dev/zero"},
                             {"device", u"/dev/null"}});
#endif
  for (const auto& [what, path] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(ImportFile(path), "");
  }
#if !defined(_WIN32)
  close(socketFd);
  std::remove(socketPath.c_str());
  std::remove(fifo.c_str());
#endif
}

#if !defined(_WIN32)
// A name that is not UTF-8 reaches the plug-in as lone surrogates, one per byte, and the
// plug-in opens that very name, not the look-alike whose UTF-8 the bytes resemble.
TEST(TextLoader, NamesThatAreNotUtf8OpenTheirOwnFile) {
  const std::string directory = testing::TempDir();
  const struct {
    std::string name;
    std::string lookAlike;
  } cases[] = {
      {"lone\x80"
       "byte.txt",
       "lone\xC2\x80"
       "byte.txt"},
      {"name\xE9latin1.txt", "name\xC3\xA9latin1.txt"},
      {"\xED\xB2\x80surrogate.txt", "\xEF\xBF\xBDsurrogate.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    const std::string file = directory + "/" + c.name;
    const std::string lookAlike = directory + "/" + c.lookAlike;
    std::ofstream(file, std::ios::binary) << "v\n";
    std::ofstream(lookAlike, std::ios::binary) << "t\nt\n";
    EXPECT_EQ(ImportFile(Wide(file)),
              Lines({"BeginImport 2", "ContinueImport -> true", "SetProgress 1", "OnRecordV -1", "EndImport"}));
    std::remove(file.c_str());
    EXPECT_EQ(ImportFile(Wide(file)), "") << "the look-alike must not be opened instead";
    std::remove(lookAlike.c_str());
  }
}
#endif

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
  for (int i = 0; i < 200000; ++i) content += "t,1234567890\r\n";  // beyond 2 MiB: the system's pages
  std::ofstream(path, std::ios::binary) << content;
  const std::u16string wide(path.begin(), path.end());
  const std::optional<Topcon::TextBuffer> text = Topcon::LoadText(Ole(wide));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 200000u * 13);
  std::remove(path.c_str());
}

}  // namespace
