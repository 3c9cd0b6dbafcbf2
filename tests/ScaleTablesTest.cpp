// The three scale tables, row by row, and how a code is read from its field.
#include <gtest/gtest.h>

#include <string>

#include "tests/ImportHelpers.h"
#include "topcon/ScaleTables.h"

namespace {

using namespace Topcon;

TEST(ScaleTables, DivisorPerCode) {
  // Divisor for codes 0 to 9; 1 means unchanged.
  const double height[10] = {1, 1000, 1000, 10000, 100, 100, 1000, 10000, 100000, 1};
  const double reading[10] = {10000, 1000, 10000, 100000, 100, 1000, 10000, 1000, 100000, 1000};
  const double distance[10] = {100, 100, 100, 1000, 100, 100, 100, 100, 1000, 100};
  const double raw = 1234567.0;
  for (int code = 0; code < 10; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ScaleHeight(code, raw), raw / height[code]);
    EXPECT_EQ(ScaleReading(code, raw), raw / reading[code]);
    EXPECT_EQ(ScaleDistance(code, raw), raw / distance[code]);
  }
}

TEST(ScaleTables, HeightCodesThreeAndSevenDivideOnceByTenThousand) {
  EXPECT_EQ(ScaleHeight(3, 1234567.0), 123.4567);
  EXPECT_EQ(ScaleHeight(7, 1234567.0), 123.4567);
  EXPECT_EQ(ScaleHeight(8, 1e9), 10000.0);
  EXPECT_EQ(ScaleHeight(4, 1e9), 10000000.0);
}

TEST(ScaleTables, CodesOutsideTheTablesLeaveTheValue) {
  for (const int code : {10, -1, 99, -2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ScaleHeight(code, 5.5), 5.5);
    EXPECT_EQ(ScaleReading(code, 5.5), 5.5);
    EXPECT_EQ(ScaleDistance(code, 5.5), 5.5);
  }
}

TEST(ScaleTables, SignAndZeroSurvive) {
  for (int code = 0; code < 10; ++code) {
    EXPECT_LT(ScaleReading(code, -2.0), 0.0);
    EXPECT_EQ(ScaleHeight(code, 0.0), 0.0);
  }
}

TEST(ScaleTables, CodeIsTheLastCharacterOfItsField) {
  const struct {
    std::string_view field;
    std::int32_t code;
  } cases[] = {{"2", 2}, {"12", 2}, {"x9", 9}, {"3 ", 0}, {"", 0}, {"a", 0}, {"0", 0}, {"-", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(ScaleCodeOf(c.field), c.code);
  }
  // For every last byte, the value atoi gives that one character.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string field = {'x', static_cast<char>(byte)};
    SCOPED_TRACE(byte);
    EXPECT_EQ(ScaleCodeOf(field), Topcon::ParseInteger(field.substr(1)));
  }
}

TEST(ScaleTables, RecordsPassScaledValues) {
  // Height 1234567 with code 3 in a run start record.
  EXPECT_NE(TestSupport::Import("b,3,R,P,1234567,\n").find("SetPointHeight 123.4567\n"), std::string::npos);
  // A non-digit code character in an observation is code 0: reading / 10000, distance / 100.
  const std::string calls = TestSupport::Import("g,0x,15000,2500,\n");
  EXPECT_NE(calls.find("SetReading 1.5\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("SetDistance 25\n"), std::string::npos) << calls;
}

}  // namespace
