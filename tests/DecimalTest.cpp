// Decimal fields: "." and "," both separate decimals, and the value is exactly what the C
// library's conversion gives for the same text.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "topcon/Decimal.h"

namespace {

using Topcon::ParseDecimal;

// The C library's reading of `text` after "," became ".", in the "C" locale.
double Reference(std::string_view text) {
  std::string copy(text);
  for (char& c : copy) {
    if (c == ',') c = '.';
  }
  return Topcon::ConvertText(copy.c_str());
}

void ExpectSameDouble(double actual, double expected) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual));
    return;
  }
  EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << actual << " vs " << expected;
}

TEST(Decimal, KnownValues) {
  const struct {
    std::string_view text;
    double expected;
  } cases[] = {{"12,5", 12.5}, {"12.5", 12.5}, {"1.2.3", 1.2}, {"1,2,3", 1.2},   {"x1", 0.0},    {"", 0.0},
               {"-0", -0.0},   {"+7", 7.0},    {" 42", 42.0},  {"15E2", 1500.0}, {"0x10", 16.0}, {".5", 0.5},
               {"5.", 5.0},    {"-", 0.0},     {"12ab", 12.0}, {"1,5e1", 15.0},  {"\n3", 3.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectSameDouble(ParseDecimal(c.text), c.expected);
  }
  EXPECT_TRUE(std::isinf(ParseDecimal("inf")));
  EXPECT_TRUE(std::isnan(ParseDecimal("nan")));
  EXPECT_TRUE(std::signbit(ParseDecimal("-0.000")));
}

TEST(Decimal, MatchesTheCLibraryOnTrickyTexts) {
  const std::string_view cases[] = {
      "0.1",
      "1234567890123456789",           // 19 digits, beyond 2^53
      "9007199254740993",              // 2^53 + 1
      "9007199254740992",              // 2^53
      "0.00000000000000000000001",     // 23 digits after the point
      "1.0000000000000000000000001",   // long fraction
      "00000000000000000000000012.5",  // many leading zeros
      "123456789.123456789",
      "4.9406564584124654e-324",
      "1e400",
      "-1E-5",
      "0x1p-3",
      "0X1A",
      "  \t -3,25xyz",
      "1e",
      "1e+",
      "1.e5",
      ",5",
      "INFINITY",
      "-nan(123)",
      "+.e1",
      "00x1",
  };
  for (const std::string_view text : cases) {
    SCOPED_TRACE(text);
    ExpectSameDouble(ParseDecimal(text), Reference(text));
  }
}

TEST(Decimal, MatchesTheCLibraryOnManyGeneratedNumbers) {
  std::mt19937_64 random(20261214);
  const char alphabet[] = "0123456789012345678901234567890123456789.,-+ eE";
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    const std::size_t length = 1 + random() % 24;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
    SCOPED_TRACE(text);
    ExpectSameDouble(ParseDecimal(text), Reference(text));
    if (HasFailure()) return;
  }
}

TEST(Decimal, FollowsTheLocaleDecimalPoint) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  bool found = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "fr_FR.UTF-8", "German_Germany.1252", "de-DE"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      found = true;
      break;
    }
  }
  if (!found) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  EXPECT_EQ(Topcon::CurrentDecimalPoint(), ",");
  EXPECT_EQ(ParseDecimal("12.5"), 12.5);
  EXPECT_EQ(ParseDecimal("12,5"), 12.5);
  EXPECT_EQ(ParseDecimal("1.2,3"), 1.2);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
