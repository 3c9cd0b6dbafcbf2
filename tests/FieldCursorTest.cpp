// The field cursor: views shrunk from the front, fields that need a comma behind them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "topcon/FieldCursor.h"
#include "topcon/TrailingZeros.h"

namespace {

using namespace Topcon;

TEST(FieldCursor, NextComma) {
  const struct {
    std::string_view text;
    std::int32_t expected;
  } cases[] = {{"", -1}, {"abc", -1}, {",", 0}, {",x", 0}, {"ab,cd,", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NextComma(c.text), c.expected);
  }
}

TEST(FieldCursor, DropTakeAndCharAt) {
  std::string_view text = "ab,cd";
  DropField(text, 3);
  EXPECT_EQ(text, "cd");
  DropField(text, 10);
  EXPECT_EQ(text, "");

  EXPECT_EQ(TakeField("ab,cd", 2), "ab");
  EXPECT_EQ(TakeField("ab", 2), "ab");
  EXPECT_EQ(TakeField("ab", 3), "") << "a short text gives nothing, not a partial field";

  const struct {
    std::string_view text;
    std::int32_t pos;
    std::string_view expected;
  } cases[] = {{"a3", 1, "3"}, {"a3", 0, "a"}, {"a3", 2, ""}, {"", -1, ""}, {"", 0, ""}, {"abc", -5, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.pos));
    EXPECT_EQ(CharAt(c.text, c.pos), c.expected);
  }
}

TEST(FieldCursor, TrimBlanksRemovesOnlyOuterBlanks) {
  const struct {
    std::string_view text;
    std::string_view expected;
  } cases[] = {{"  P 12 ", "P 12"}, {"P1", "P1"},       {"", ""},      {"   ", ""},
               {"\tP1 ", "\tP1"},   {" a  b ", "a  b"}, {"x\t", "x\t"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string_view text = c.text;
    TrimBlanks(text);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(FieldCursor, ParseIntegerReadsAsAtoi) {
  const struct {
    std::string_view text;
    std::int32_t expected;
  } cases[] = {{"7", 7},
               {"0", 0},
               {"", 0},
               {"x", 0},
               {" -12x", -12},
               {"+3", 3},
               {"\t\n9", 9},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInteger(c.text), c.expected);
  }
}

TEST(FieldCursor, CutFieldNeedsACommaBehindTheField) {
  std::string_view record = ",12,P1,tail";
  std::string_view field = "unchanged";
  ASSERT_TRUE(CutField(record, field));
  EXPECT_EQ(field, "");
  EXPECT_EQ(record, "12,P1,tail");
  ASSERT_TRUE(CutField(record, field));
  EXPECT_EQ(field, "12");
  ASSERT_TRUE(CutField(record, field));
  EXPECT_EQ(field, "P1");
  EXPECT_EQ(record, "tail");

  field = "unchanged";
  EXPECT_FALSE(CutField(record, field));
  EXPECT_EQ(record, "tail");
  EXPECT_EQ(field, "unchanged");
}

TEST(FieldCursor, FieldsAreViewsIntoTheRecord) {
  const std::string line = "g,01,12345";
  std::string_view record = line;
  std::string_view field;
  ASSERT_TRUE(CutField(record, field));
  EXPECT_EQ(field.data(), line.data());
  ASSERT_TRUE(CutField(record, field));
  EXPECT_EQ(field.data(), line.data() + 2);
}

// A record split at once gives the fields the cursor would cut: field n only when its
// comma is there, and whether text follows the last comma read. Commas at every place of
// an eight-byte step, bytes from 0x80 up (0xAC is a comma with the top bit set) and NUL
// bytes must neither hide a comma nor pass for one.
TEST(RecordFields, SplitsAsTheCursorCuts) {
  using namespace std::string_literals;
  const struct {
    std::string record;
    std::size_t wanted;
    std::vector<std::string> fields;
    bool moreAfterLast;
  } cases[] = {
      {"", 8, {}, false},
      {"g", 8, {}, false},
      {",", 8, {""}, false},
      {"g,", 8, {"g"}, false},
      {"g,0", 8, {"g"}, true},
      {",,,", 8, {"", "", ""}, false},
      {"g,00,14235,3012,0,0,0,TP12,1", 8, {"g", "00", "14235", "3012", "0", "0", "0", "TP12"}, true},
      {"g,00,14235,3012,0,0,0,TP12,", 8, {"g", "00", "14235", "3012", "0", "0", "0", "TP12"}, false},
      {"g,00,14235,3012,0,0,0,TP12,1,2,3", 8, {"g", "00", "14235", "3012", "0", "0", "0", "TP12"}, true},
      {"a,1,Job,Part,", 4, {"a", "1", "Job", "Part"}, false},
      {"a,1,Job,Part,x,y,", 2, {"a", "1"}, true},
      {"1234567,", 8, {"1234567"}, false},
      {"12345678,", 8, {"12345678"}, false},
      {"1234567,9,abcdefghijklmnop,", 8, {"1234567", "9", "abcdefghijklmnop"}, false},
      {"\xAC\xAC\xAC\xAC\xAC\xAC\xAC\xAC,\xAC"s, 8, {"\xAC\xAC\xAC\xAC\xAC\xAC\xAC\xAC"s}, true},
      {"\x2B\x2D\x2C\x00\xFF\x2C\x2C\x00\x00\x2C"s, 8, {"\x2B\x2D"s, "\x00\xFF"s, "", "\x00\x00"s}, false},
      {",,,,,,,,,,,,,,,,", 8, {"", "", "", "", "", "", "", ""}, true},
      {"P 1,  ,\t,", 8, {"P 1", "  ", "\t"}, false},
      // Commas on either side of the 16-, 32- and 64-byte blocks.
      {std::string(15, 'x') + "," + std::string(47, 'y') + ",,z",
       8,
       {std::string(15, 'x'), std::string(47, 'y'), ""},
       true},
      {std::string(15, 'x') + "," + std::string(15, 'y') + ",", 8, {std::string(15, 'x'), std::string(15, 'y')}, false},
      {std::string(31, 'x') + ",z", 8, {std::string(31, 'x')}, true},
      {std::string(100, 'x') + ",", 8, {std::string(100, 'x')}, false},
  };
  for (const auto& c : cases) {
    // Read alone, and read with the rest of a text behind it whose commas must not count.
    const std::string text = c.record + std::string(40, ',');
    const std::string_view inText = std::string_view(text).substr(0, c.record.size());
    const struct {
      const char* how;
      std::string_view record;
      RecordFields fields;
    } readings[] = {
        {"alone", c.record, RecordFields(c.record, c.wanted)},
        {"in a text", inText, RecordFields(inText, c.wanted, text.data() + text.size())},
    };
    for (const auto& [how, record, fields] : readings) {
      SCOPED_TRACE(testing::Message() << '"' << c.record << "\" wanted " << c.wanted << ", " << how);
      ASSERT_EQ(fields.count(), c.fields.size());
      for (std::size_t n = 1; n <= fields.count(); ++n) {
        EXPECT_EQ(fields[n], c.fields[n - 1]) << "field " << n;
        EXPECT_EQ(fields[n].data(), record.data() + (fields[n].data() - fields[1].data())) << "a view, not a copy";
        if (n < fields.count()) EXPECT_TRUE(fields.MoreAfter(n));
      }
      if (fields.count() != 0) EXPECT_EQ(fields.MoreAfter(fields.count()), c.moreAfterLast);
    }
  }
}

// Random records of commas, blanks, letters, digits and high bytes, split at once (alone and
// with text behind them) and cut field by field, must agree everywhere.
TEST(RecordFields, AgreesWithTheCursorOnRandomRecords) {
  std::mt19937 random(16023);
  const char alphabet[] = ",,,,, ab01\x80\xAC\xFF\x00\x2C\x6C";
  for (int i = 0; i < 20000; ++i) {
    std::string record;
    const std::size_t length = random() % 150;  // past one 64-byte block
    for (std::size_t k = 0; k < length; ++k) record += alphabet[random() % (sizeof alphabet - 1)];
    const std::size_t wanted = 1 + random() % RecordFields::kMaxFields;
    SCOPED_TRACE(testing::Message() << "record " << i << " wanted " << wanted);

    const RecordFields fields(record, wanted);
    // The same record with more of the alphabet behind it.
    std::string text = record;
    for (std::size_t k = 0; k < 40; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
    const RecordFields inText(std::string_view(text).substr(0, length), wanted, text.data() + text.size());
    ASSERT_EQ(inText.count(), fields.count());
    for (std::size_t n = 1; n <= fields.count(); ++n) {
      EXPECT_EQ(inText[n], fields[n]);
      EXPECT_EQ(inText.MoreAfter(n), fields.MoreAfter(n));
    }
    std::string_view rest = record;
    std::size_t cut = 0;
    std::string_view field;
    while (cut < wanted && CutField(rest, field)) {
      ++cut;
      ASSERT_LE(cut, fields.count());
      EXPECT_EQ(fields[cut], field);
      EXPECT_EQ(fields.MoreAfter(cut), !rest.empty());
    }
    EXPECT_EQ(fields.count(), cut);
  }
}

// The bit counts the commas' places come from, in both halves of the word and across
// them (where words are 32 bits wide, the word is counted in two halves), and a word with
// no bit set, which counts 64: no comma left; and the count over a 32-bit word.
TEST(RecordFields, TrailingZerosInBothHalvesOfTheWord) {
  const struct {
    std::uint64_t word;
    int zeros;
  } cases[] = {
      {0, 64},
      {1, 0},
      {0x100, 8},
      {0x8000'0000ull, 31},
      {0x1'0000'0000ull, 32},
      {0x1'0000'0001ull, 0},
      {0x8000'0000'0000'0000ull, 63},
      {0xFFFF'FFFF'0000'0000ull, 32},
      {0xFFFF'FFFF'FFFF'FFFFull, 0},
      {0x0000'0100'0000'0000ull, 40},
      {0x0001'0000'8000'0000ull, 31},
      {0x2C2C'0000'0000'0000ull, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word);
    EXPECT_EQ(Topcon::TrailingZeros(c.word), c.zeros);
  }
  EXPECT_EQ(Topcon::TrailingZeros(std::uint32_t{0}), 32);
  EXPECT_EQ(Topcon::TrailingZeros(std::uint32_t{0x80000000u}), 31);
}

}  // namespace
