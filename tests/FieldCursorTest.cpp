// The field cursor: views shrunk from the front, fields that need a comma behind them.
#include <gtest/gtest.h>

#include "topcon/FieldCursor.h"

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
  ASSERT_TRUE(SkipField(record));
  ASSERT_TRUE(CutField(record, field));
  EXPECT_EQ(field, "P1");
  EXPECT_EQ(record, "tail");

  field = "unchanged";
  EXPECT_FALSE(CutField(record, field));
  EXPECT_FALSE(SkipField(record));
  EXPECT_EQ(record, "tail");
  EXPECT_EQ(field, "unchanged");
}

TEST(FieldCursor, FieldsAreViewsIntoTheRecord) {
  const std::string line = "g,01,12345";
  std::string_view record = line;
  std::string_view field;
  ASSERT_TRUE(SkipField(record));
  ASSERT_TRUE(CutField(record, field));
  EXPECT_EQ(field.data(), line.data() + 2);
}

}  // namespace
