// The output forms of the stand-in host: the text pieces they share, and JSON, JSON lines,
// CSV and the listing written as the import goes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RecordingSink.h"
#include "tests/support/Written.h"
#include "view/adjustment/Loops.h"
#include "view/output/BookWriter.h"
#include "view/output/CsvWriter.h"
#include "view/output/JsonLinesWriter.h"
#include "view/output/JsonText.h"
#include "view/output/JsonWriter.h"
#include "view/output/ListingWriter.h"
#include "view/output/LoopsText.h"
#include "view/output/NetworkText.h"
#include "view/output/PointListWriter.h"
#include "view/output/SummaryWriter.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/TextOutput.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(TextOutput, NumbersReadBackExactlyAndAlikeEverywhere) {
  const struct {
    double value;
    std::string_view shortest;
    std::string_view fixed4;
    std::string_view json;
  } cases[] = {
      {0.15, "0.15", "0.1500", "0.15"},
      {105.44669999999999, "105.44669999999999", "105.4467", "105.44669999999999"},
      {-0.0, "-0", "-0.0000", "-0"},
      {1e-9, "1e-09", "0.0000", "1e-09"},
      {0.00005, "5e-05", "0.0001", "5e-05"},      // 0.00005 is a little above the half
      {0.00015, "0.00015", "0.0001", "0.00015"},  // and 0.00015 a little below
      {kNaN, "nan", "nan", "\"nan\""},
      {-kNaN, "-nan", "-nan", "\"-nan\""},
      {kInfinity, "inf", "inf", "\"inf\""},
      {-kInfinity, "-inf", "-inf", "\"-inf\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shortest));
    std::string shortest, fixed, json;
    TopconView::AppendNumber(shortest, c.value);
    TopconView::AppendFixed(fixed, c.value, 4);
    json = TestSupport::Written([&](TopconView::OutputBuffer& out) { TopconView::AppendJsonNumber(out, c.value); });
    EXPECT_EQ(shortest, c.shortest);
    EXPECT_EQ(fixed, c.fixed4);
    EXPECT_EQ(json, c.json);
  }
}

// The plain decimal notation of the lists the program reads (control heights, earlier
// epochs): a sign, digits and one point, nothing else.
TEST(TextOutput, PlainDecimalsAreReadAndNothingElse) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"98.765", 98.765},
      {"-98.765", -98.765},
      {"+.5", 0.5},
      {"100", 100.0},
      {"7.", 7.0},
      {"1e3", std::nullopt},
      {"98,765", std::nullopt},
      {"1.2.3", std::nullopt},
      {"nan", std::nullopt},
      {"-inf", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TopconView::ReadDecimal(c.text), c.value);
  }
}

// Names for a terminal, and as data (JSON, CSV), which keeps every character.
TEST(TextOutput, NamesShowTheirControlBytesEscaped) {
  const struct {
    std::string_view name, shown, data;
  } cases[] = {
      {"plain.txt", "plain.txt", "plain.txt"},
      {"a\nb.txt", "a\\x0Ab.txt", "a\\x0Ab.txt"},
      {"esc\x1B[2J.txt", "esc\\x1B[2J.txt", "esc\\x1B[2J.txt"},
      {"\xD0\x9F\xD1\x80.txt", "\xD0\x9F\xD1\x80.txt", "\xD0\x9F\xD1\x80.txt"},  // well-formed UTF-8 stays
      {"lone\x80.txt", "lone\\x80.txt", "lone\\x80.txt"},
      {"cut\xD0", "cut\\xD0", "cut\\xD0"},
      // A backslash as Windows writes it, doubled only where it would read as an escape, so
      // that the text "\x1B" and the byte differ.
      {"C:\\data\\day.txt", "C:\\data\\day.txt", "C:\\data\\day.txt"},
      {"\\\\server\\share\\a.txt", "\\\\server\\share\\a.txt", "\\\\server\\share\\a.txt"},  // UNC
      {"C:\\data\\x.txt", "C:\\data\\\\x.txt", "C:\\data\\x.txt"},
      {"a\\x1B.txt", "a\\\\x1B.txt", "a\\x1B.txt"},
      {"a\x1B.txt", "a\\x1B.txt", "a\\x1B.txt"},
      {"a\\\x1B.txt", "a\\\\\\x1B.txt", "a\\\\x1B.txt"},  // a backslash, then the byte
      {"a\\\\x1B", "a\\\\\\\\x1B", "a\\\\x1B"},           // two backslashes, then the text
      {"dir\\", "dir\\", "dir\\"},
      {"dir\\\xD0\x9F", "dir\\\xD0\x9F", "dir\\\xD0\x9F"},  // before a character that shows
      // What a terminal acts on: C1 controls (CSI, OSC, ST), bidirectional formatting.
      {"csi\xC2\x9B[2J.txt", "csi\\xC2\\x9B[2J.txt", "csi\xC2\x9B[2J.txt"},
      {"osc\xC2\x9D"
       "0;x\xC2\x9C",
       "osc\\xC2\\x9D0;x\\xC2\\x9C",
       "osc\xC2\x9D"
       "0;x\xC2\x9C"},
      {"a\xE2\x80\xAEtxt.exe", "a\\xE2\\x80\\xAEtxt.exe", "a\xE2\x80\xAEtxt.exe"},                 // U+202E
      {"\xE2\x80\x8E\xE2\x80\x8F", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F", "\xE2\x80\x8E\xE2\x80\x8F"},  // U+200E, U+200F
      {"\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9", "\\xE2\\x80\\xAA\\xE2\\x81\\xA6\\xE2\\x81\\xA9",
       "\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9"},                                              // U+202A, U+2066, U+2069
      {"\xD8\x9C", "\\xD8\\x9C", "\xD8\x9C"},                                                // U+061C
      {"\xE2\x80\xAF\xE2\x81\xA5", "\xE2\x80\xAF\xE2\x81\xA5", "\xE2\x80\xAF\xE2\x81\xA5"},  // next to them: shown
      {"\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},  // U+00A0, after the C1 controls
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(TopconView::ShownName(c.name), c.shown);
    EXPECT_EQ(TopconView::NameAsData(c.name), c.data);
  }
}

// A file's texts for a terminal, in every code page: C1 controls never as they are.
TEST(TextOutput, FileTextsShowC1ControlsEscapedInEveryEncoding) {
  using TopconView::Encoding;
  const struct {
    std::string_view bytes;
    std::optional<Encoding> encoding;
    std::string_view display, quoted;
  } cases[] = {
      {"\x9B"
       "2J",
       Encoding::kLatin1, "\\x9B2J", "\"\\x9B2J\""},
      {"\x9D"
       "0;x\x9C",
       Encoding::kLatin1, "\\x9D0;x\\x9C", "\"\\x9D0;x\\x9C\""},
      {"\x80\x9F\xA0", Encoding::kLatin1, "\\x80\\x9F\xC2\xA0", "\"\\x80\\x9F\xC2\xA0\""},
      {"\xE9", Encoding::kLatin1, "\xC3\xA9", "\"\xC3\xA9\""},
      {"\x98", Encoding::kWindows1251, "\\x98", "\"\\x98\""},  // no character in windows-1251
      {"\xCF\x9B", Encoding::kWindows1251, "\xD0\x9F\xE2\x80\xBA", "\"\xD0\x9F\xE2\x80\xBA\""},  // П›
      {"\x9B", Encoding::kCp866, "\xD0\xAB", "\"\xD0\xAB\""},                                    // Ы
      {"\x9B\"\\", std::nullopt, "\\x9B\"\\\\", "\"\\x9B\\\"\\\\\""},
      {"\x1B]0;x\x07", Encoding::kLatin1, "\\x1B]0;x\\x07", "\"\\x1B]0;x\\x07\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.display));
    EXPECT_EQ(TopconView::ForDisplay(c.bytes, c.encoding), c.display);
    std::string quoted;
    TopconView::AppendQuoted(quoted, c.bytes, c.encoding);
    EXPECT_EQ(quoted, c.quoted);
  }
}

TEST(TextOutput, CsvFieldsAreQuotedWhenTheyMustBe) {
  const struct {
    std::string_view text, field;
  } cases[] = {{"P1", "P1"},         {"a,b", "\"a,b\""},   {"say \"x\"", "\"say \"\"x\"\"\""},
               {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::string out;
    out = TestSupport::Written([&](TopconView::OutputBuffer& out) { TopconView::AppendCsvField(out, c.text); });
    EXPECT_EQ(out, c.field);
  }
}

// Cells a spreadsheet would run as a formula: an apostrophe in front, inside the quotes
// when the field has them; as they are when the guard is off.
TEST(TextOutput, CsvTextsThatLookLikeFormulasAreNeutralised) {
  const struct {
    std::string_view text;
    bool guard;
    std::string_view field;
  } cases[] = {
      {"=cmd|'/C calc'!A0", true, "'=cmd|'/C calc'!A0"},
      {"=HYPERLINK(\"http://x\",\"y\")", true, "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"+1+1", true, "'+1+1"},
      {"-1+1", true, "'-1+1"},
      {"@SUM(A1)", true, "'@SUM(A1)"},
      {"\tx", true, "'\tx"},
      {"\rx", true, "\"'\rx\""},
      {"-", true, "-"},  // a sign alone is text
      {"+", true, "+"},
      {"P-1", true, "P-1"},
      {" =1", true, " =1"},
      {"", true, ""},
      {"=1+1", false, "=1+1"},
      {"\rx", false, "\"\rx\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.guard ? " guarded" : " as it is"));
    std::string out;
    out =
        TestSupport::Written([&](TopconView::OutputBuffer& out) { TopconView::AppendCsvField(out, c.text, c.guard); });
    EXPECT_EQ(out, c.field);
  }
}

TEST(TextOutput, EncodingNamesInAnyCaseAndTheirAliases) {
  using TopconView::Encoding;
  const struct {
    std::string_view name;
    std::optional<Encoding> encoding;
  } cases[] = {{"cp1251", Encoding::kWindows1251},
               {"windows-1251", Encoding::kWindows1251},
               {"WINDOWS-1251", Encoding::kWindows1251},
               {"Win1251", Encoding::kWindows1251},
               {"IBM866", Encoding::kCp866},
               {"latin1", Encoding::kLatin1},
               {"ISO-8859-1", Encoding::kLatin1},
               {"koi8-r", std::nullopt},
               {"cp125", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(TopconView::ParseEncoding(c.name), c.encoding);
  }
}

// Runs `text` through the journal and the reduction into `writer`, as the tool does for
// one file, and answers what was written.
template <typename Writer, typename... Arguments>
std::string Write(std::string_view text, Arguments... arguments) {
  std::FILE* file = std::tmpfile();
  std::string written;
  {
    TopconView::TextOutput out(file);
    Writer writer(out, arguments...);
    TopconView::Survey survey;
    TopconView::ReducedJournal journal(writer, survey);
    writer.OnFileBegin({"Topcon", "*.txt", "id", "a \"b\".txt"}, 0, 1);
    Topcon::ParseText(text, journal.Target());
    journal.Finish();
    writer.OnEnd();
  }
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) written += static_cast<char>(c);
  std::fclose(file);
  return written;
}

// Bytes, quotes and control characters in names, a reading that is no number, a run
// without points and sights before any run.
constexpr std::string_view kAwkward =
    "g,00,15000,3000,,,,before,1\n"
    "b,0,\x01\xFF\"\\,P,1,\n"
    "g,00,nan,inf,,,,P,1\n"
    "b,0,empty,\n";

TEST(JsonWriter, TheStreamedDocumentIsJsonAndKeepsEveryByte) {
  const std::string written = Write<TopconView::JsonWriter>(kAwkward, std::optional<TopconView::Encoding>());
  nlohmann::json document;
  ASSERT_NO_THROW(document = nlohmann::json::parse(written)) << written;
  EXPECT_EQ(document["file"], "a \"b\".txt");
  ASSERT_EQ(document["runs"].size(), 3u);
  EXPECT_EQ(document["runs"][0]["line"], 0);
  EXPECT_EQ(document["runs"][1]["name"], " \x01\xC3\xBF\"\\") << "one character per byte, Latin-1";
  const nlohmann::json& sight = document["runs"][1]["points"][1];
  EXPECT_EQ(sight["reading"], "nan") << "a number JSON has no form for is a string";
  EXPECT_EQ(sight["height"], nullptr) << "a missing value is null";
  EXPECT_EQ(document["runs"][2]["points"].size(), 0u);
  EXPECT_EQ(document["lines"], 4);
}

TEST(JsonWriter, EveryLineIsAnObjectWithItsRun) {
  const std::string written = Write<TopconView::JsonLinesWriter>(kAwkward, std::optional<TopconView::Encoding>());
  std::istringstream lines(written);
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_NO_THROW(objects.push_back(nlohmann::json::parse(line))) << line;
  }
  std::string types;
  for (const nlohmann::json& object : objects) types += object["type"].get<std::string>()[0];
  EXPECT_EQ(types, "fprpprrf") << "the format first, points and runs in the file's order, the file last";
  EXPECT_EQ(objects[0]["program"], "topcon-view");
  EXPECT_EQ(objects[4]["run"], 2);
  EXPECT_EQ(objects[4]["runName"], " \x01\xC3\xBF\"\\");
  EXPECT_EQ(objects[4]["distance"], "inf");
}

TEST(CsvWriter, OneRowPerPointInRfc4180) {
  const std::string written = Write<TopconView::CsvWriter>(kAwkward, std::optional<TopconView::Encoding>());
  // Each run's points, then its checks as rows of their own: the backsight before any
  // run and the one on P get no foresight; P's infinite distance is no distance.
  EXPECT_EQ(written,
            "type,file,run,run_name,line,code,kind,point,reading_m,distance_m,height_m,reduced_m,commit,misclosure_mm,"
            "allowed_mm,check\r\n"
            "point,\"a \"\"b\"\".txt\",1,,1,g,backsight,before,1.5,30,,,yes,,,\r\n"
            "check,\"a \"\"b\"\".txt\",1,,,,verdict,before,,,,,,,,NOT CHECKED: a station left unfinished at line 1\r\n"
            "point,\"a \"\"b\"\".txt\",2,\" \x01\xC3\xBF\"\"\\\",2,,start,P,,,1.0000,1.0000,yes,,,\r\n"
            "point,\"a \"\"b\"\".txt\",2,\" \x01\xC3\xBF\"\"\\\",3,g,backsight,P,nan,inf,,1.0000,yes,,,\r\n"
            "check,\"a \"\"b\"\".txt\",2,\" \x01\xC3\xBF\"\"\\\",3,,note,,,,,,,,,distance missing\r\n"
            "check,\"a \"\"b\"\".txt\",2,\" \x01\xC3\xBF\"\"\\\",,,verdict,P,,,,1.0000,,,,NOT CHECKED: a station left "
            "unfinished at line 3\r\n"
            "check,\"a \"\"b\"\".txt\",3, empty,,,verdict,,,,,,,,,NOT CHECKED: no stations\r\n");
}

// The writer guards the text columns only: point names, codes and run names; a negative
// height is a number, not a formula.
TEST(CsvWriter, FormulasInTextCellsOnlyAndAsTheyAreOnRequest) {
  constexpr std::string_view kFormulas =
      "a,1,@job,,\n"
      "b,0,L,=P,-1,\n"
      "g,00,15000,3000,,,,=P,1\n";
  const std::optional<TopconView::Encoding> latin1;
  EXPECT_EQ(Write<TopconView::CsvWriter>(kFormulas, latin1, true),
            "type,file,run,run_name,line,code,kind,point,reading_m,distance_m,height_m,reduced_m,commit,misclosure_mm,"
            "allowed_mm,check\r\n"
            "point,\"a \"\"b\"\".txt\",1,'@job L,2,,start,'=P,,,-1.0000,-1.0000,yes,,,\r\n"
            "point,\"a \"\"b\"\".txt\",1,'@job L,3,g,backsight,'=P,1.5,30,,-1.0000,yes,,,\r\n"
            "check,\"a \"\"b\"\".txt\",1,'@job L,,,verdict,'=P,,,,-1.0000,,,,NOT CHECKED: a station left unfinished at "
            "line 3\r\n");
  EXPECT_EQ(Write<TopconView::CsvWriter>(kFormulas, latin1, false),
            "type,file,run,run_name,line,code,kind,point,reading_m,distance_m,height_m,reduced_m,commit,misclosure_mm,"
            "allowed_mm,check\r\n"
            "point,\"a \"\"b\"\".txt\",1,@job L,2,,start,=P,,,-1.0000,-1.0000,yes,,,\r\n"
            "point,\"a \"\"b\"\".txt\",1,@job L,3,g,backsight,=P,1.5,30,,-1.0000,yes,,,\r\n"
            "check,\"a \"\"b\"\".txt\",1,@job L,,,verdict,=P,,,,-1.0000,,,,NOT CHECKED: a station left unfinished at "
            "line 3\r\n");
}

TEST(ListingWriter, WarningsFollowTheirSightAndLongNamesPushTheirLine) {
  const std::string written = Write<TopconView::ListingWriter>(
      "b,0,L,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,a point with a long name,1\n",
      stderr, std::optional<TopconView::Encoding>());
  EXPECT_NE(written.find(
                "         3  g     backsight     BM1                    1.5          30                100.0000  yes\n"
                "   warning, line 3: two backsights in a row (explained by the station's double-reading order)\n"),
            std::string::npos)
      << written;
  EXPECT_NE(
      written.find("  foresight     a point with a long name           1          30                100.5000  yes\n"),
      std::string::npos)
      << written;
}

// A row of the level book, its cells cut at the columns of its headings: a right-aligned
// cell ends where its heading ends, the point's starts where its heading starts.
struct BookRow {
  std::string line, point, back, inter, fore, rise, fall, remark;
};

std::vector<BookRow> BookRows(const std::string& book) {
  std::istringstream lines(book);
  std::string text, heading;
  std::vector<BookRow> rows;
  const auto cell = [&](const std::string& row, const char* title) {
    const std::size_t end = heading.find(title) + std::string_view(title).size();
    std::size_t begin = end;
    while (begin > 0 && begin <= row.size() && row[begin - 1] != ' ') --begin;
    return end <= row.size() ? row.substr(begin, end - begin) : std::string();
  };
  while (std::getline(lines, text)) {
    if (text.find("stn    line  point") != std::string::npos) heading = text;
    if (heading.empty() || text == heading || text.find(" station ") != std::string::npos) continue;
    if (text.size() < heading.find("point") || text.find("   backsights ") == 0) {
      heading.clear();
      continue;
    }
    BookRow row;
    row.line = cell(text, "line");
    const std::size_t at = heading.find("point");
    row.point = text.substr(at, text.find(' ', at) - at);
    row.back = cell(text, "back m");
    row.inter = cell(text, "inter m");
    row.fore = cell(text, "fore m");
    row.rise = cell(text, "rise m");
    row.fall = cell(text, "fall m");
    const std::size_t remark = heading.find("remark");
    row.remark = text.size() > remark ? text.substr(remark) : "";
    if (row.line.find_first_not_of("0123456789") == std::string::npos && !row.line.empty()) rows.push_back(row);
  }
  return rows;
}

// A station with an invert read before the foresight and a kerb after it, in tenths of a
// millimetre: backsight BM1 1.4000, invert INV1 1.9000, foresight TP3 1.1000, kerb K2
// 0.9000; then TP3 1.6000 back, BM2 1.3000 fore. The book writes the kerb before the
// change point, as read after the foresight: BM1, INV1 (fall 1.4 - 1.9 = 0.5000), K2 (rise
// 1.9 - 0.9 = 1.0000), TP3 (fall 0.9 - 1.1 = 0.2000); -0.5 + 1.0 - 0.2 = +0.3 = 1.4 - 1.1.
// Station 2: BM2 rise 1.6 - 1.3 = 0.3000.
TEST(BookWriter, EachRiseIsFromTheRowAboveItInItsStation) {
  const std::string book = Write<TopconView::BookWriter>(
      "b,0,L,BM1,100,\n"
      "g,00,14000,2000,,,,BM1,1\n"
      "k,00,19000,1500,,,,INV1,1\n"
      "i,00,11000,5000,,,,TP3,1\n"
      "k,00,9000,3500,,,,K2,1\n"
      "g,00,16000,2000,,,,TP3,1\n"
      "i,00,13000,5000,,,,BM2,1\n",
      std::optional<TopconView::Encoding>());
  const std::vector<BookRow> rows = BookRows(book);
  struct Expected {
    const char *line, *point, *rise, *fall, *remark;
  };
  const Expected expected[] = {
      {"1", "BM1", "", "", "start"},   {"2", "BM1", "", "", ""},
      {"3", "INV1", "", "0.5000", ""}, {"5", "K2", "1.0000", "", "read after the foresight"},
      {"4", "TP3", "", "0.2000", ""},  {"6", "TP3", "", "", ""},
      {"7", "BM2", "0.3000", "", ""},
  };
  ASSERT_EQ(rows.size(), std::size(expected)) << book;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(book);
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].line, expected[i].line);
    EXPECT_EQ(rows[i].point, expected[i].point);
    EXPECT_EQ(rows[i].rise, expected[i].rise);
    EXPECT_EQ(rows[i].fall, expected[i].fall);
    EXPECT_EQ(rows[i].remark, expected[i].remark);
  }
  // Row by row: each rise is the reading of the row above it in its station less its own,
  // and the station's rises and falls add up to its difference.
  double above = 0, station = 0;
  for (const BookRow& row : rows) {
    const std::string& reading = !row.back.empty() ? row.back : !row.inter.empty() ? row.inter : row.fore;
    if (reading.empty()) continue;
    const double value = std::stod(reading);
    if (!row.back.empty()) {
      if (row.point == "TP3") EXPECT_NEAR(station, 1.4 - 1.1, 1e-9) << "station 1 adds up to its difference";
      station = 0;
    } else {
      const double rise = !row.rise.empty() ? std::stod(row.rise) : -std::stod(row.fall);
      EXPECT_NEAR(rise, above - value, 1e-9) << row.point;
      station += rise;
    }
    above = value;
  }
  EXPECT_NEAR(station, 1.6 - 1.3, 1e-9);
  EXPECT_NE(book.find("rises 1.3000 m - falls 0.7000 m = +0.6000 m = backsights - foresights +0.6000 m"),
            std::string::npos)
      << "the sums as they were: rises 1.0 + 0.3, falls 0.5 + 0.2";
}

// A cell is padded to its column's width in characters, and a cell wider than its column
// pushes the rest of the row to the right. Each row: a blank, the empty station cell (2 +
// 4), the line right in 2 + 6, the point left in 2 + 14, then the backsight or foresight
// right in 2 + 9 (two empty sight cells of 11 between them), the distance right in 2 + 8,
// four empty cells (11, 11, 12, 12) and the remark; no blanks at the end of a line.
TEST(BookWriter, ACellIsPaddedToItsColumnInCharacters) {
  const std::string blanks11(11, ' '), blanks46(46, ' ');
  const std::string start = "b,0,L,BM1,100,\n";
  const struct {
    const char* name;
    std::string file;
    std::optional<TopconView::Encoding> encoding;
    std::string row;
  } cases[] = {
      {"a name as wide as its column", start + "g,00,15000,3000,,,,ABCDEFGHIJKLMN,1\n", std::nullopt,
       "              2  ABCDEFGHIJKLMN     1.5000" + blanks11 + blanks11 + "     30.00" + blanks46 + "  not reduced"},
      {"a name two wider pushes the rest two along", start + "i,00,14000,2000,,,,ABCDEFGHIJKLMNOP,1\n", std::nullopt,
       "              2  ABCDEFGHIJKLMNOP" + blanks11 + blanks11 + "     1.4000     20.00" + blanks46 +
           "  not reduced"},
      {"nine characters of two bytes each take nine places",
       start + "g,00,12000,2500,,,,P\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9,1\n", TopconView::Encoding::kWindows1251,
       "              2  P\xD0\xB9\xD0\xB9\xD0\xB9\xD0\xB9\xD0\xB9\xD0\xB9\xD0\xB9\xD0\xB9          1.2000" + blanks11 +
           blanks11 + "     25.00" + blanks46 + "  not reduced"},
      // 10^23 is no double: the nearest is 99999999999999991611392, 28 characters with the
      // decimals; the start row shows no distance: 11 + 3 * 11 + 10 + 2 * 11 + 12 blanks.
      {"a height wider than its column", "b,0,L,BM1,100000000000000000000000,\n", std::nullopt,
       "              1  BM1" + std::string(88, ' ') + "  99999999999999991611392.0000  start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string book = Write<TopconView::BookWriter>(c.file, c.encoding);
    EXPECT_NE(book.find("\n" + c.row + "\n"), std::string::npos) << book;
  }
}

}  // namespace

namespace {

// The quick paths of the number texts give the very text of the general conversion: the
// shortest text for values a data file holds and for arbitrary doubles, and the fixed text
// near the halves where rounding is decided.
// A value a reader sees never shows as "-0": what rounds to zero is zero, signed or not.
TEST(TextOutput, RoundedNumbersNeverShowMinusZero) {
  const struct {
    double value;
    int decimals;
    bool sign;
    const char* text;
  } cases[] = {
      {-0.04, 1, false, "0.0"},
      {-0.04, 1, true, "+0.0"},
      {-0.06, 1, true, "-0.1"},
      {-0.4, 0, false, "0"},
      {-0.5, 0, false, "0"},
      {-0.6, 0, false, "-1"},
      {-0.0, 4, true, "+0.0000"},
      {0.8, 1, true, "+0.8"},
      {2.25, 1, true, "+2.2"},
      {-100.00004, 4, false, "-100.0000"},
      {std::numeric_limits<double>::quiet_NaN(), 1, true, "nan"},
      {-std::numeric_limits<double>::infinity(), 1, true, "-inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text;
    TopconView::AppendRounded(text, c.value, c.decimals, c.sign);
    EXPECT_EQ(text, c.text);
  }
}

// However wide a number, the network table's cells keep a blank between them.
TEST(NetworkText, CellsNeverRunTogether) {
  TopconView::Adjustment adjustment;
  adjustment.points.resize(2);
  adjustment.points[0].name = "BM1";
  adjustment.points[0].how = TopconView::Determination::kFixed;
  adjustment.points[0].height = 100;
  adjustment.points[1].name = "BM2";
  adjustment.points[1].how = TopconView::Determination::kAdjusted;
  adjustment.points[1].height = -123456789.5;
  adjustment.points[1].sigma = 123456789.25;
  TopconView::AdjustedSection section;
  section.observed = {"BM1", "BM2", -123456789.5, 123456.5, 2, {"a.txt", 1, 1, 9}};
  section.from = 0;
  section.to = 1;
  section.adjusted = true;
  section.residual = 100000.7;
  section.redundancy = 0.5;
  section.standardised = -1154.99;
  adjustment.sections.push_back(section);
  std::string out;
  out = TestSupport::Written(
      [&](TopconView::OutputBuffer& out) { TopconView::AppendNetworkBlock(out, adjustment, std::nullopt); });
  // Each cell, then at least one blank.
  for (const char* cells : {R"(BM2 +-123456789\.5000 +123456789\.25 +adjusted)",
                            R"(-123456789\.5000 +123456\.500 +2 +\+100000\.70 +0\.50 +-1154\.99 +a\.txt)"}) {
    EXPECT_TRUE(std::regex_search(out, std::regex(cells))) << cells << " in\n" << out;
  }
}

// A point of a name longer than a piece: the point column is as wide as the name shows,
// and the block written a piece at a time into the output (its cells and their blanks)
// is the block made whole.
TEST(NetworkText, ALongNameWidensItsColumnAndGoesOnInPieces) {
  std::string name;
  for (int i = 0; i < 30000; ++i) name += "Zq\xE9\\";  // each shown as the 8 bytes Zq\xE9\\ .
  const std::size_t width = 30000 * 8 + 2;
  TopconView::Adjustment adjustment;
  adjustment.points.resize(2);
  adjustment.points[0].name = "BM1";
  adjustment.points[0].how = TopconView::Determination::kFixed;
  adjustment.points[0].height = 100;
  adjustment.points[1].name = name;
  adjustment.points[1].how = TopconView::Determination::kAdjusted;
  adjustment.points[1].height = 101.5;
  adjustment.points[1].sigma = 1.25;
  TopconView::AdjustedSection section;
  section.observed = {"BM1", name, 1.5, 0.5, 2, {"a.txt", 1, 1, 9}};
  section.from = 0;
  section.to = 1;
  adjustment.sections.push_back(section);
  const std::string whole = TestSupport::Written(
      [&](TopconView::OutputBuffer& out) { TopconView::AppendNetworkBlock(out, adjustment, std::nullopt); });
  std::string pieces;
  {
    TopconView::StringSink sink(pieces);
    TopconView::TextOutput out(sink);
    TopconView::AppendNetworkBlock(out.Buffer(), adjustment, std::nullopt, &out);
  }
  EXPECT_NE(whole.find("\n  point" + std::string(width - 5, ' ') + "   height m"), std::string::npos);
  EXPECT_NE(whole.find("\n  BM1" + std::string(width - 3, ' ') + "  100.0000"), std::string::npos);
  std::string shown;
  for (int i = 0; i < 30000; ++i) shown += "Zq\\xE9\\\\";
  EXPECT_NE(whole.find("\n  " + shown + "    101.5000"), std::string::npos);  // its own blanks, then the height
  EXPECT_NE(whole.find("\n  BM1" + std::string(width - 3, ' ') + "Zq\\xE9"), std::string::npos);  // a section
  ASSERT_EQ(pieces.size(), whole.size());
  EXPECT_TRUE(pieces == whole);  // (not printed: each is megabytes long)
}

// Heights and misclosures to the places printed: rounded to nearest from the exact binary
// value, exact ties to the even digit, as std::to_chars rounds; AppendRounded shows a value
// that rounds to zero without its '-', and with `sign` a '+' before one not below zero.
TEST(TextOutput, FixedDecimalsRoundTheExactBinaryValue) {
  const struct {
    double value;
    int decimals;
    std::string_view fixed, rounded, sign;
  } cases[] = {
      // Exact ties (1/32, 3/32 have five places) and the doubles on either side of them.
      {0.03125, 4, "0.0312", "0.0312", "+0.0312"},
      {std::nextafter(0.03125, 1.0), 4, "0.0313", "0.0313", "+0.0313"},
      {0.09375, 4, "0.0938", "0.0938", "+0.0938"},
      {std::nextafter(0.09375, 0.0), 4, "0.0937", "0.0937", "+0.0937"},
      {1.03125, 4, "1.0312", "1.0312", "+1.0312"},
      {-0.03125, 4, "-0.0312", "-0.0312", "-0.0312"},
      {-0.09375, 4, "-0.0938", "-0.0938", "-0.0938"},
      {0.25, 1, "0.2", "0.2", "+0.2"},
      {-0.25, 1, "-0.2", "-0.2", "-0.2"},
      {2.5, 0, "2", "2", "+2"},
      // Decimals at a half of the last place, whose doubles lie above or below it.
      {100.00005, 4, "100.0001", "100.0001", "+100.0001"},  // 100.0000500000000073...
      {99.99995, 4, "99.9999", "99.9999", "+99.9999"},      // 99.9999499999999983...
      {123.45675, 4, "123.4567", "123.4567", "+123.4567"},  // 123.4567499999999995...
      {0.35, 1, "0.3", "0.3", "+0.3"},
      {0.45, 1, "0.5", "0.5", "+0.5"},
      {-0.05, 1, "-0.1", "-0.1", "-0.1"},
      {-1.04, 1, "-1.0", "-1.0", "-1.0"},
      {1.06, 1, "1.1", "1.1", "+1.1"},
      // What rounds to zero, and zero itself.
      {-0.04, 1, "-0.0", "0.0", "+0.0"},
      {-0.00004, 4, "-0.0000", "0.0000", "+0.0000"},
      {-0.0, 4, "-0.0000", "0.0000", "+0.0000"},
      {0.0, 1, "0.0", "0.0", "+0.0"},
      {1e-300, 4, "0.0000", "0.0000", "+0.0000"},
      {-1e-300, 4, "-0.0000", "0.0000", "+0.0000"},
      // Large: beyond the quick way's 10^15, and 2^53.
      {1e15, 4, "1000000000000000.0000", "1000000000000000.0000", "+1000000000000000.0000"},
      {9007199254740992.0, 1, "9007199254740992.0", "9007199254740992.0", "+9007199254740992.0"},
      {-123456789.0, 4, "-123456789.0000", "-123456789.0000", "-123456789.0000"},
      // No number: as the shortest form writes it, never with a sign added.
      {kNaN, 4, "nan", "nan", "nan"},
      {-kNaN, 4, "-nan", "-nan", "-nan"},
      {kInfinity, 1, "inf", "inf", "inf"},
      {-kInfinity, 1, "-inf", "-inf", "-inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixed) + " to " + std::to_string(c.decimals));
    std::string fixed, rounded, sign = "x";
    TopconView::AppendFixed(fixed, c.value, c.decimals);
    TopconView::AppendRounded(rounded, c.value, c.decimals);
    TopconView::AppendRounded(sign, c.value, c.decimals, true);
    EXPECT_EQ(fixed, c.fixed);
    EXPECT_EQ(rounded, c.rounded);
    EXPECT_EQ(sign, "x" + std::string(c.sign));  // appended after what is there
  }
}

// The shortest form where one product finds the decimal (below 10^6) and where each number
// of decimals is tried (above), at the edges of both ways.
TEST(TextOutput, ShortestFormAtTheEdgesOfItsWays) {
  const struct {
    double value;
    std::string_view text;
  } cases[] = {
      {999999.999999999, "999999.999999999"},    // nine decimals just below 10^6
      {1000000.5, "1000000.5"},                  // just above
      {999999.9999999999, "999999.9999999999"},  // ten decimals: the general conversion
      {0.000000001, "1e-09"},
      {0.000000123, "1.23e-07"},
      {0.0001, "1e-04"},  // scientific where it is shorter
      {0.00012, "0.00012"},
      {0.000012, "1.2e-05"},
      {0.0000099, "9.9e-06"},  // digits just below a power of ten: counted one too many, fixed would win
      {0.00000999, "9.99e-06"},
      {0.0000999, "9.99e-05"},
      {0.00001, "1e-05"},
      {0.1234567891, "0.1234567891"},  // ten decimals
      {1.5, "1.5"},
      {100.0, "100"},
      {120.0, "120"},
      {1e5, "1e+05"},
      {123456.789, "123456.789"},
      {-0.5, "-0.5"},
      {-1234.5678, "-1234.5678"},
      {0.3, "0.3"},
      {0.1 + 0.2, "0.30000000000000004"},  // a sum: no short decimal
      {159.9227 + 1.2394 - 1.7863, "159.37579999999997"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    char buffer[32];
    EXPECT_EQ(TopconView::FormatNumber(buffer, c.value), c.text);
    std::string appended = "x";
    TopconView::AppendNumber(appended, c.value);
    EXPECT_EQ(appended, "x" + std::string(c.text));
  }
}

// A text is plain when every byte is printable ASCII other than '"' and '\\': every byte
// value at every place of texts shorter than, as long as and longer than a step of eight.
TEST(TextOutput, PlainTextsAreFoundByteForByte) {
  for (std::size_t length = 1; length <= 19; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(length, 'a');
        text[place] = static_cast<char>(byte);
        const bool plain = byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\';
        ASSERT_EQ(TopconView::IsPlainText(text), plain) << "length " << length << ", byte " << byte << " at " << place;
      }
    }
  }
  EXPECT_TRUE(TopconView::IsPlainText(""));
  EXPECT_TRUE(TopconView::IsPlainText(" !#[]~ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
}

TEST(TextOutput, NumberTextsMatchTheGeneralConversion) {
  std::vector<double> values = {1.4235,
                                30.12,
                                100.0,
                                1e14,
                                1e-9,
                                123456789012345.0,
                                0.1,
                                0.5,
                                2.5,
                                0.00015,
                                0.0001,
                                1e15,
                                99999.99999,
                                100.00079999999998,
                                105.44669999999999};
  std::mt19937_64 random(12345);
  for (int i = 0; i < 50000; ++i) {
    const auto raw = static_cast<double>(random() % 100000000000ULL);
    const double scale = std::pow(10.0, static_cast<int>(random() % 12));
    values.push_back(raw / scale);                    // as the plug-in divides
    values.push_back(raw / scale + raw / scale / 3);  // sums of such
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)));
    // Near a half of the fourth place, as a reduced height may lie: a few doubles either side.
    const double half = (static_cast<double>(random() % 10000000000ULL) + 0.5) / 1e4;
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(std::nextafter(std::nextafter(half, 1e300), 1e300));
  }
  for (const double magnitude : values) {
    for (const double value : {magnitude, -magnitude}) {
      char expected[400];
      char buffer[32];
      const auto shortest = std::to_chars(expected, expected + sizeof expected, value).ptr;
      ASSERT_EQ(TopconView::FormatNumber(buffer, value), std::string_view(expected, shortest - expected)) << value;
      for (const int decimals : {1, 4}) {
        const auto fixed =
            std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed, decimals);
        std::string text;
        TopconView::AppendFixed(text, value, decimals);
        ASSERT_EQ(text, std::string_view(expected, fixed.ptr - expected)) << value << " to " << decimals;
        // AppendRounded: the same digits, without a '-' before nothing but zeros.
        std::string_view digits(expected, fixed.ptr - expected);
        if (digits.starts_with('-') && digits.find_first_not_of("0.", 1) == std::string_view::npos) {
          digits.remove_prefix(1);
        }
        std::string rounded;
        TopconView::AppendRounded(rounded, value, decimals, true);
        ASSERT_EQ(rounded, (digits.starts_with('-') ? "" : "+") + std::string(digits)) << value << " to " << decimals;
      }
    }
  }
}

}  // namespace

namespace {

// `text` without what tells the file's length apart: its count of bytes, and the trace's
// progress.
std::string WithoutLength(std::string text, std::size_t length) {
  for (const std::string& told : {std::to_string(length) + " bytes", "\"textLength\": " + std::to_string(length),
                                  "BeginImport " + std::to_string(length)}) {
    if (const std::size_t at = text.find(told); at != std::string::npos) text.replace(at, told.size(), "LENGTH");
  }
  std::string kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("SetProgress ")) kept += line + '\n';
  }
  return kept;
}

// `text` with each `shown` in it `times` over.
std::string Repeated(const std::string& text, const std::string& shown, std::size_t times) {
  std::string many;
  for (std::size_t i = 0; i < times; ++i) many += shown;
  std::string repeated;
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(shown, at);
    repeated += text.substr(at, found - at);
    if (found == std::string::npos) break;
    repeated += many;
    at = found + shown.size();
  }
  return repeated;
}

// The trace is a target of the import's chain, in front of the journal: it writes each
// call as it passes, and the journal behind it is told the same import.
// A run name as long as a record goes to the output a piece at a time; what each form
// writes is what it writes for a short name of the same characters, with the shown name
// that many times over. Each case: the form, and one `unit` of the name as the form
// shows it (the quote, the byte 0xE9 and the backslash each as that form has them).
TEST(OutputForms, ALongRunNameIsWrittenAsAShortOneIs) {
  const std::string unit = "Zq\"\xE9\\|";
  constexpr std::size_t kTimes = 30000;  // 210 000 bytes: several pieces
  const auto file = [&](std::size_t times) {
    std::string name;
    for (std::size_t i = 0; i < times; ++i) name += unit;
    return "b,0," + name + ",P,100000,\n" + "g,00,15000,3000,0,0,0,P,1\n" + "i,00,14000,3000,0,0,0,Q,1\n" + "c,3," +
           name + ",2,,BM1,1000000,\n" + "g,00,12000,2000,0,0,0,BM1,1\n";
  };
  const auto trace = [](const std::string& text) {
    std::string traced;
    TopconView::RecordingSink recording;
    {
      TopconView::StringSink sink(traced);
      TopconView::TextOutput out(sink);
      TopconView::Survey survey;
      TopconView::ChainSettings chain;
      chain.trace = &out;
      TopconView::ReducedJournal journal(recording, survey, chain);
      Topcon::ParseText(text, journal.Target());
      journal.Finish();
    }
    return traced;
  };
  const std::optional<TopconView::Encoding> none;
  const struct {
    const char* form;
    std::function<std::string(const std::string&)> write;
    std::string shown;
  } cases[] = {
      {"listing", [&](const std::string& text) { return Write<TopconView::ListingWriter>(text, stderr, none); },
       "Zq\"\\xE9\\\\|"},
      {"book", [&](const std::string& text) { return Write<TopconView::BookWriter>(text, none); }, "Zq\"\\xE9\\\\|"},
      {"json", [&](const std::string& text) { return Write<TopconView::JsonWriter>(text, none); },
       "Zq\\\"\xC3\xA9\\\\|"},
      {"jsonl", [&](const std::string& text) { return Write<TopconView::JsonLinesWriter>(text, none); },
       "Zq\\\"\xC3\xA9\\\\|"},
      {"csv", [&](const std::string& text) { return Write<TopconView::CsvWriter>(text, none); }, "Zq\"\"\xC3\xA9\\|"},
      {"trace", trace, "Zq\\\"\\xE9\\\\|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    const std::string once = WithoutLength(c.write(file(1)), file(1).size());
    ASSERT_NE(once.find(c.shown), std::string::npos) << once;
    const std::string expected = Repeated(once, c.shown, kTimes);
    const std::string written = WithoutLength(c.write(file(kTimes)), file(kTimes).size());
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);  // (not printed: each is megabytes long)
  }
}

// A point name as long as a record, the run's end: its check lines (the arithmetic check
// that names it, the verdict whose reason names it) and JSON's members that name it (the
// point, the checks, the verdict's reason, the closure told at the file's end) are passed
// on a piece at a time, and each says what it says of a short name of the same
// characters, the shown name that many times over. The text tables pad a short name to
// its column: of them, the check lines are compared.
TEST(OutputForms, ALongPointNameIsWrittenAsAShortOneIs) {
  const std::string unit = "Zq\"\xE9\\|";
  constexpr std::size_t kTimes = 30000;  // 210 000 bytes: several pieces
  const auto file = [&](std::size_t times) {
    std::string name;
    for (std::size_t i = 0; i < times; ++i) name += unit;
    return "b,2,R1,P,100000,\n" + std::string("g,00,15000,3000,0,0,0,P,1\n") + "i,00,14000,3000,0,0,0," + name + ",1\n";
  };
  const std::optional<TopconView::Encoding> none;
  // The lines that name the point and pass `kept`.
  const auto linesNaming = [](auto kept) {
    return [kept](const std::string& text) {
      std::string lines;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);) {
        if (line.find("Zq") != std::string::npos && kept(line)) lines += line + '\n';
      }
      return lines;
    };
  };
  // The check lines.
  const auto checks = linesNaming(
      [](const std::string& line) { return line.starts_with("   backsights ") || line.starts_with("   verdict: "); });
  // Every line: the table's row too, whose cell is wider than its column.
  const auto rows = linesNaming([](const std::string&) { return true; });
  const auto whole = [](const std::string& text) { return text; };
  const struct {
    const char* form;
    std::function<std::string(const std::string&)> write;
    std::function<std::string(const std::string&)> compared;
    std::string shown;
    std::size_t naming;   // how many times the short name is shown in what is compared
    std::string verdict;  // what comes before the verdict's reason; empty: no verdict
  } cases[] = {
      {"listing", [&](const std::string& text) { return Write<TopconView::ListingWriter>(text, stderr, none); }, rows,
       "Zq\"\\xE9\\\\|", 5, "verdict: waits for a known height: "},
      {"summary", [&](const std::string& text) { return Write<TopconView::SummaryWriter>(text, none); }, checks,
       "Zq\"\\xE9\\\\|", 2, "verdict: waits for a known height: "},
      {"book", [&](const std::string& text) { return Write<TopconView::BookWriter>(text, none); }, rows,
       "Zq\"\\xE9\\\\|", 5, "verdict: waits for a known height: "},
      {"json", [&](const std::string& text) { return Write<TopconView::JsonWriter>(text, none); }, whole,
       "Zq\\\"\xC3\xA9\\\\|", 5, "\"reason\": \""},
      {"jsonl", [&](const std::string& text) { return Write<TopconView::JsonLinesWriter>(text, none); }, whole,
       "Zq\\\"\xC3\xA9\\\\|", 5, "\"reason\": \""},
      {"csv", [&](const std::string& text) { return Write<TopconView::CsvWriter>(text, none); }, whole,
       "Zq\"\"\xC3\xA9\\|", 5, "waits for a known height: "},
      {"points", [&](const std::string& text) { return Write<TopconView::PointListWriter>(text, none); }, whole,
       "Zq\"\"\xC3\xA9\\|", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    // The short name is two units, wider than any table's column, as the long one is.
    const std::string once = c.compared(WithoutLength(c.write(file(2)), file(2).size()));
    const std::string twice = c.shown + c.shown;
    std::size_t shown = 0;
    for (std::size_t at = once.find(twice); at != std::string::npos; at = once.find(twice, at + twice.size())) ++shown;
    ASSERT_EQ(shown, c.naming) << once;
    // The verdict's reason names the point, the run waiting for its height (the point list
    // has no verdicts).
    if (!c.verdict.empty()) {
      ASSERT_NE(once.find(c.verdict + twice + " has no known height yet"), std::string::npos) << once;
    }
    const std::string expected = Repeated(once, twice, kTimes / 2);
    const std::string written = c.compared(WithoutLength(c.write(file(kTimes)), file(kTimes).size()));
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);  // (not printed: each is megabytes long)
  }
}

// A section in no loop that ends on a point of a long name: the loops' block and their
// CSV rows write its line a piece at a time, and say what they say of a short name of the
// same characters, the shown name that many times over (CSV's quotes doubled, its bytes
// read as Latin-1).
TEST(OutputForms, ALongNameInNoLoopIsWrittenAsAShortOneIs) {
  const std::string unit = "Zq\",\xE9";
  constexpr std::size_t kTimes = 30000;  // 150 000 bytes: several pieces
  const auto written = [&](std::size_t times, bool csv) {
    std::string name;
    for (std::size_t i = 0; i < times; ++i) name += unit;
    TopconView::Network network;
    network.sections.push_back({"A", name, 1.5, 0.5, 2, {"a.txt", 1, 1, 9}});
    const TopconView::LoopCheck check{&network, TopconView::FindLoops(network, {}), {}};
    std::string text;
    {
      TopconView::StringSink sink(text);
      TopconView::TextOutput out(sink);
      if (csv) {
        TopconView::CsvWriter writer(out, std::nullopt);
        writer.OnLoops(check);
      } else {
        TopconView::AppendLoopsBlock(out.Buffer(), check, std::nullopt, &out);
      }
    }
    return text;
  };
  const struct {
    const char* form;
    bool csv;
    std::string shown;
    const char* line;  // the line's words before the name
  } cases[] = {{"listing", false, "Zq\",\\xE9", "unchecked: section 1: A to "},
               {"csv", true, "Zq\"\",\xC3\xA9", "\"section 1 to "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    const std::string once = written(1, c.csv);
    ASSERT_NE(once.find(c.line + c.shown + ", a.txt run 1, lines 1-9: in no loop"), std::string::npos) << once;
    const std::string expected = Repeated(once, c.shown, kTimes);
    const std::string many = written(kTimes, c.csv);
    ASSERT_EQ(many.size(), expected.size());
    EXPECT_TRUE(many == expected);  // (not printed: each is megabytes long)
  }
}

TEST(ImportChain, TheTraceWritesEachCallAndTheJournalStillKeepsTheRun) {
  const std::string text =
      "b,2,R1,BM1,100000,\n"
      "g,00,14000,3000,0,0,0,BM1,1\n";
  std::string traced;
  TopconView::RecordingSink recording;
  {
    TopconView::StringSink sink(traced);
    TopconView::TextOutput out(sink);
    TopconView::Survey survey;
    TopconView::ChainSettings chain;
    chain.trace = &out;
    TopconView::ReducedJournal journal(recording, survey, chain);
    Topcon::ParseText(text, journal.Target());
    journal.Finish();
    EXPECT_FALSE(journal.Failed());
  }
  // The text is 47 bytes long; the first line is 18 bytes without its end.
  EXPECT_TRUE(traced.starts_with("BeginImport 47\nContinueImport -> true\nSetProgress 18\nBeginRun \"\"\n")) << traced;
  EXPECT_TRUE(traced.ends_with("EndImport\n")) << traced;
  ASSERT_EQ(recording.runs.size(), 1u);
  EXPECT_EQ(recording.runs[0].header.startPoint, "BM1");
  EXPECT_EQ(recording.runs[0].points.size(), 2u);  // the start point and the backsight
}

}  // namespace
