// Decimal fields: ".", "," and the locale's decimal point separate decimals, and the value
// is the correctly rounded double of the text as the C library's conversion reads it, the
// same bits on every platform and whatever the x87 unit's precision is set to.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "topcon/Decimal.h"
#include "topcon/ScaleTables.h"

namespace {

using Topcon::ParseDecimal;

// The precision control of the x87 unit, which a host process may set as it likes: 64-bit
// mantissas are what a MinGW program starts with, 53-bit what many Windows programs set.
enum class X87Precision : unsigned { k24Bits = 0x000, k53Bits = 0x200, k64Bits = 0x300 };

class ScopedX87Precision {
 public:
  explicit ScopedX87Precision(X87Precision precision) {
#if defined(__i386__) || defined(__x86_64__)
    asm volatile("fnstcw %0" : "=m"(saved_));
    const std::uint16_t word = static_cast<std::uint16_t>((saved_ & ~0x300u) | static_cast<unsigned>(precision));
    asm volatile("fldcw %0" : : "m"(word));
#else
    (void)precision;
#endif
  }
  ~ScopedX87Precision() {
#if defined(__i386__) || defined(__x86_64__)
    asm volatile("fldcw %0" : : "m"(saved_));
#endif
  }
  ScopedX87Precision(const ScopedX87Precision&) = delete;
  ScopedX87Precision& operator=(const ScopedX87Precision&) = delete;

 private:
  std::uint16_t saved_ = 0;
};

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Every case runs with the x87 unit at each precision.
class Decimal : public testing::TestWithParam<X87Precision> {
 protected:
  void SetUp() override { precision_.emplace(GetParam()); }
  void TearDown() override { precision_.reset(); }

 private:
  std::optional<ScopedX87Precision> precision_;
};

INSTANTIATE_TEST_SUITE_P(X87, Decimal,
                         testing::Values(X87Precision::k64Bits, X87Precision::k53Bits, X87Precision::k24Bits),
                         [](const testing::TestParamInfo<X87Precision>& info) {
                           return info.param == X87Precision::k64Bits   ? std::string("Extended")
                                  : info.param == X87Precision::k53Bits ? std::string("Double")
                                                                        : std::string("Single");
                         });

// Expected bit patterns of the correctly rounded values, written out, so that no
// platform's own conversion decides what is right.
TEST_P(Decimal, KnownBitPatterns) {
  const struct {
    std::string_view text;
    std::uint64_t bits;
  } cases[] = {
      {"12,5", 0x4029000000000000},
      {"12.5", 0x4029000000000000},
      {"1.2.3", 0x3ff3333333333333},
      {"1,2.3", 0x3ff3333333333333},
      {"1.2,3", 0x3ff3333333333333},
      {",5", 0x3fe0000000000000},
      {"5.", 0x4014000000000000},
      {"  \t -3,25xyz", 0xc00a000000000000},
      {"\n\v\f\r3", 0x4008000000000000},
      {"+7", 0x401c000000000000},
      {"15E2", 0x4097700000000000},
      {"1,5e1", 0x402e000000000000},
      {"1e", 0x3ff0000000000000},
      {"1e+", 0x3ff0000000000000},
      {"1.e5", 0x40f86a0000000000},
      {"0.00028283", 0x3f32891999af1328},
      {"6440778.5582194785", 0x415891d2a3b9de31},
      {"6440778.558219478", 0x415891d2a3b9de31},
      {"0.1", 0x3fb999999999999a},
      {"9007199254740993", 0x4340000000000000},
      {"9007199254740995", 0x4340000000000002},
      {"1234567890123456789", 0x43b12210f47de981},
      {"123456789012345678901234567890", 0x45f8ee90ff6c373e},
      {"0.00000000000000000000001", 0x3b282db34012b251},
      {"1.0000000000000000000000001", 0x3ff0000000000000},
      {"00000000000000000000000012.5", 0x4029000000000000},
      {"123456789.123456789", 0x419d6f34547e6b75},
      {"4.9406564584124654e-324", 0x0000000000000001},
      {"2.4703282292062328e-324", 0x0000000000000001},
      {"2.4703282292062327e-324", 0x0000000000000000},
      {"2.2250738585072011e-308", 0x000fffffffffffff},
      {"1.7976931348623157e308", 0x7fefffffffffffff},
      {"1.7976931348623159e308", 0x7ff0000000000000},
      {"1e400", 0x7ff0000000000000},
      {"-1e400", 0xfff0000000000000},
      {"1e-400", 0x0000000000000000},
      {"-1e-999", 0x8000000000000000},
      {"-0", 0x8000000000000000},
      {"-0.0", 0x8000000000000000},
      {"-0,000", 0x8000000000000000},
      {"-0x", 0x8000000000000000},
      {"0x", 0x0000000000000000},
      {"0xg", 0x0000000000000000},
      {"--1", 0x0000000000000000},
      {"-x", 0x0000000000000000},
      {"-.", 0x0000000000000000},
      {"- 1", 0x0000000000000000},
      {"-+1", 0x0000000000000000},
      {"-e5", 0x0000000000000000},
      {"-in", 0x0000000000000000},
      {"x1", 0x0000000000000000},
      {"", 0x0000000000000000},
      {"-", 0x0000000000000000},
      {".", 0x0000000000000000},
      {"e5", 0x0000000000000000},
      {"0x10", 0x4030000000000000},
      {"0X1A", 0x403a000000000000},
      {"0x1p-3", 0x3fc0000000000000},
      {"-0x1P+4", 0xc030000000000000},
      {"0x.8", 0x3fe0000000000000},
      {"0x1.p1", 0x4000000000000000},
      {"0x1,8p1", 0x4008000000000000},
      {"0x1p", 0x3ff0000000000000},
      {"0x1p+", 0x3ff0000000000000},
      {"0x1p-1074", 0x0000000000000001},
      {"0x1p-1075", 0x0000000000000000},
      {"0x1.8p-1075", 0x0000000000000001},
      {"0x1.8p-1074", 0x0000000000000002},
      {"0x1.0000000000000fp0", 0x3ff0000000000001},
      {"0x1.00000000000008p0", 0x3ff0000000000000},
      {"0x1.00000000000018p0", 0x3ff0000000000002},
      {"0x1.000000000000080000000001p0", 0x3ff0000000000001},
      {"0x123456789abcdef123p0", 0x44323456789abcdf},
      {"0x1.fffffffffffff8p1023", 0x7ff0000000000000},
      {"0x1.fffffffffffff7ffp1023", 0x7fefffffffffffff},
      {"0x1p1024", 0x7ff0000000000000},
      {"0x0.0000000000001p-1022", 0x0000000000000001},
      {"0x00000000000000000001p0", 0x3ff0000000000000},
      // Either side of what one exact division or multiplication covers.
      {"1e22", 0x4480f0cf064dd592},
      {"1e23", 0x44b52d02c7e14af6},
      {"9007199254740992e22", 0x47d0f0cf064dd592},
      {"9007199254740993e-22", 0x3eae392010175ee7},
      {"1234567890123456789e-22", 0x3f202e85be180b74},
      {"12345678901234567890e-3", 0x4345ee2a2eb5a5c4},
      {"0.000000000000000000001234", 0x3b974f42022b9fe9},
      {"-123456789012345678.9e3", 0xc41ac53a7e04bcda},
      {"4503599627370497.5", 0x4330000000000002},
      {"9007199254740992,0000001", 0x4340000000000000},
      {"inf", 0x7ff0000000000000},
      {"-Infinity", 0xfff0000000000000},
      {"INFINITE", 0x7ff0000000000000},
      {"+iNf", 0x7ff0000000000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(Bits(ParseDecimal(c.text, ".")), c.bits) << ParseDecimal(c.text, ".");
  }
}

TEST_P(Decimal, NotANumber) {
  for (const std::string_view text : {"nan", "NaN(123)", "nan(", "nan(a_1)x", "+nan"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(std::isnan(ParseDecimal(text, ".")));
    EXPECT_FALSE(std::signbit(ParseDecimal(text, ".")));
  }
  EXPECT_TRUE(std::isnan(ParseDecimal("-nan", ".")));
  EXPECT_TRUE(std::signbit(ParseDecimal("-nan", ".")));
}

// The values an observation passes: a raw number divided by its scale table's divisor,
// one rounding each.
TEST_P(Decimal, ScaledValues) {
  const struct {
    std::string_view raw;
    double (*scale)(std::int32_t, double);
    std::int32_t code;
    std::uint64_t bits;
  } cases[] = {
      {"28283", Topcon::ScaleReading, 3, 0x3fd219e30014f8b6},      // 0.28283
      {"28283", Topcon::ScaleReading, 8, 0x3fd219e30014f8b6},      // 0.28283
      {"14235", Topcon::ScaleReading, 0, 0x3ff6c6a7ef9db22d},      // 1.4235
      {"3012", Topcon::ScaleDistance, 0, 0x403e1eb851eb851f},      // 30.12
      {"105234", Topcon::ScaleHeight, 1, 0x405a4ef9db22d0e5},      // 105.234
      {"1234567", Topcon::ScaleHeight, 3, 0x405edd3a92a30553},     // 123.4567
      {"0.0028283", Topcon::ScaleReading, 4, 0x3efda828f5e4eb74},  // 0.000028283
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.raw << " code " << c.code);
    EXPECT_EQ(Bits(c.scale(c.code, ParseDecimal(c.raw, "."))), c.bits);
  }
}

// A locale's decimal point of another character, or of several bytes, serves besides "."
// and ",".
TEST_P(Decimal, OtherDecimalPoints) {
  EXPECT_EQ(ParseDecimal("12;5", ";"), 12.5);
  EXPECT_EQ(ParseDecimal("12\xC2\xB7"
                         "5",
                         "\xC2\xB7"),
            12.5);
  EXPECT_EQ(ParseDecimal("0x1\xC2\xB7"
                         "8p1",
                         "\xC2\xB7"),
            3.0);
  EXPECT_EQ(ParseDecimal("1\xC2\xB7"
                         "2\xC2\xB7"
                         "3",
                         "\xC2\xB7"),
            1.2);
  EXPECT_EQ(ParseDecimal("\xC2\xB7"
                         "5",
                         "\xC2\xB7"),
            0.5);
  EXPECT_EQ(ParseDecimal("12,5", ";"), 12.5);
  EXPECT_EQ(ParseDecimal("12.5", ","), 12.5);
}

// A number text in one of the forms a conversion must round correctly: decimals with long
// mantissas and exponents near the ends of the double range, and hexadecimal numbers with
// more digits than a double holds.
std::string NumberOfEveryForm(std::mt19937_64& random) {
  const auto digits = [&](std::string& text, std::size_t count, const char* set, std::size_t setSize) {
    for (std::size_t k = 0; k < count; ++k) text += set[random() % setSize];
  };
  std::string text = random() % 3 == 0 ? "-" : "";
  if (random() % 4 == 0) {
    text += "0x";
    digits(text, 1 + random() % 20, "0123456789abcdefABCDEF", 22);
    if (random() % 2 == 0) text += '.', digits(text, random() % 20, "0123456789abcdef", 16);
    text += 'p' + std::to_string(static_cast<long>(random() % 2300) - 1150);
  } else {
    digits(text, 1 + random() % 30, "0123456789", 10);
    if (random() % 2 == 0) text += random() % 2 == 0 ? '.' : ',', digits(text, random() % 30, "0123456789", 10);
    if (random() % 2 == 0) text += 'e' + std::to_string(static_cast<long>(random() % 700) - 350);
  }
  return text;
}

// Texts from a fixed seed: random strings of digits, separators, signs, blanks and the
// letters of exponents, hexadecimal numbers, inf and nan; then numbers of every form.
// Their values are digested into one number that every platform must reproduce; where the
// C library is known to round correctly (glibc), each value is also compared with its
// reading of the same text.
TEST_P(Decimal, GeneratedTextsGiveTheSameBitsEverywhere) {
  std::mt19937_64 random(20261214);
  const char alphabet[] = "012345678901234567890123456789012345678901234567890123456789.,.,-+ eExXpPaAfFinIN";
  std::uint64_t digest = 0xcbf29ce484222325;  // FNV-1a over the values' bits
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    if (i < 200000) {
      const std::size_t length = 1 + random() % 28;
      for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
    } else {
      text = NumberOfEveryForm(random);
    }
    const double value = ParseDecimal(text, ".");
    for (int byte = 0; byte < 8; ++byte) digest = (digest ^ ((Bits(value) >> (8 * byte)) & 0xFF)) * 0x100000001b3;
#if defined(__GLIBC__)
    std::string reference = text;
    for (char& c : reference) {
      if (c == ',') c = '.';
    }
    const double expected = std::strtod(reference.c_str(), nullptr);
    if (std::isnan(expected) ? !std::isnan(value) : Bits(value) != Bits(expected)) {
      ADD_FAILURE() << '"' << text << "\": " << value << " vs the C library's " << expected;
      return;
    }
#endif
  }
  EXPECT_EQ(digest, 0x57ae50d2ca044febu);
}

// The shapes a level writes are read in one pass by ReadPlainDecimal; for each of them it
// must answer exactly what the full conversion answers (and, where the C library rounds
// correctly, what it reads), and leave every other shape to the full conversion. Digit
// counts run past the 19 it takes, integers past 2^53, fractions past what it divides.
TEST_P(Decimal, PlainShapesReadAsTheFullConversion) {
  std::mt19937_64 random(23);
  int read = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 8 == 0 ? " " : "";
    if (random() % 4 == 0) text += random() % 2 == 0 ? "-" : "+";
    const std::size_t digits = random() % 22;
    const std::size_t point = random() % (digits + 2);
    for (std::size_t k = 0; k < digits; ++k) {
      if (k == point) text += random() % 2 == 0 ? '.' : ',';
      // Runs of nines and of zeros reach the integer limits more often than uniform digits.
      const auto kind = random() % 4;
      text += kind == 0 ? '9' : kind == 1 ? '0' : static_cast<char>('0' + random() % 10);
    }
    if (random() % 16 == 0) text += ",5";  // a second separator ends the number
    SCOPED_TRACE(testing::Message() << '"' << text << '"');

    const double full = Topcon::ConvertNumber(text, ".");
    double plain = 0.0;
    if (Topcon::ReadPlainDecimal(text, plain)) {
      ++read;
      ASSERT_EQ(Bits(plain), Bits(full)) << plain << " vs " << full;
    }
    ASSERT_EQ(Bits(ParseDecimal(text, ".")), Bits(full));
#if defined(__GLIBC__)
    std::string reference = text;
    for (char& c : reference) {
      if (c == ',') c = '.';
    }
    ASSERT_EQ(Bits(full), Bits(std::strtod(reference.c_str(), nullptr)));
#endif
  }
  EXPECT_GT(read, 100000) << "the one-pass reading takes most plain numbers";

  const struct {
    std::string_view text;
    bool plain;
  } limits[] = {
      {"9007199254740992", true},       // 2^53
      {"9007199254740993", false},      // beyond: an integer a double may not hold
      {"0.9007199254740992", true},     // the same digits, divided once
      {"1234567890123456,789", false},  // 19 digits, above 2^53
      {"0000000000000000001", true},    // 19 digits
      {"00000000000000000001", false},  // 20 digits, even when most are zeros
      {"1.5e3", false},                 // an exponent
      {"0x10", false},                  // hexadecimal
      {"\n5", false},                   // white space beyond blank and tab
      {"-", false},                     // no digits
      {"12a", true},                    // a letter that cannot continue a number
  };
  for (const auto& c : limits) {
    SCOPED_TRACE(c.text);
    double value = 0.0;
    EXPECT_EQ(Topcon::ReadPlainDecimal(c.text, value), c.plain);
  }
}

// A field of a record is read with the rest of the text behind it, eight bytes a step: a
// field of one to eight digits in one step. Whatever follows the field (digits, a point, an
// exponent, a NUL) must change neither the value nor whether the shape is plain: each
// shape, behind it each tail, must read as it reads alone and as the full conversion.
TEST_P(Decimal, PlainShapesReadAlikeWithAnyTextBehind) {
  using namespace std::string_literals;
  const std::string_view shapes[] = {
      "0",
      "7",
      "12",
      "00",
      "99999999",
      "12345678",
      "00000001",
      "10000000",  // one step
      "123456789",
      "000000000",
      "9007199254740992",
      "9007199254740993",  // more than eight digits
      "0000000000000000001",
      "00000000000000000001",  // 19 digits; 20 fall back
      "-1",
      "+1",
      "-0",
      " 5",
      "\t5",
      "1 ",
      "5.",
      "5,",
      ",5",
      ".",
      "-",
      "",  // signs, blanks, points
      "1.5",
      "0,0001",
      "1234567.8",
      "12345.678",
      "1e5",
      "0x1",
      "x",  // fractions, other forms
      "14235",
      "28283",
      "3012",
      "105234",
      "1234567",  // raw values a level writes
  };
  const std::string tails[] = {"",
                               "99999999",
                               ",,,,,,,,",
                               "e5,00000",
                               ".5,.....",
                               "x1p3,,,,",
                               "\0\0\0\0\0\0\0\0"s,
                               "        ",
                               "\xff\xfe\x80\x7f/:09"};
  for (const std::string_view shape : shapes) {
    double alone = 0.0;
    const bool plainAlone = Topcon::ReadPlainDecimal(shape, alone);
    const double full = Topcon::ConvertNumber(shape, ".");
    if (plainAlone) EXPECT_EQ(Bits(alone), Bits(full)) << '"' << shape << '"';
    for (const std::string& tail : tails) {
      SCOPED_TRACE(testing::Message() << '"' << shape << "\" behind it " << testing::PrintToString(tail));
      const std::string text = std::string(shape) + tail;
      double value = 0.0;
      ASSERT_EQ(
          Topcon::ReadPlainDecimal(std::string_view(text).substr(0, shape.size()), text.data() + text.size(), value),
          plainAlone);
      if (plainAlone) EXPECT_EQ(Bits(value), Bits(full));
    }
  }
}

// A field of one to eight digits is read in one step, its bytes checked all at once. Each
// byte value at each place of such a field, between "0"s and between "9"s (which a byte
// below "0" or above "9" would borrow from or carry into), must be told apart as the field
// read byte by byte tells it: all digits read in the step, anything else as the full
// conversion reads it or not at all.
TEST_P(Decimal, EachByteOfAOneStepField) {
  for (const char around : {'0', '9'}) {
    for (std::size_t size = 1; size <= 8; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string text = std::string(size, around) + "/:/:/:/:";  // behind the field, read with it
          text[at] = static_cast<char>(byte);
          const std::string_view field = std::string_view(text).substr(0, size);
          SCOPED_TRACE(testing::PrintToString(std::string(field)));
          double alone = 0.0;
          double step = 0.0;
          const bool plainAlone = Topcon::ReadPlainDecimal(field, alone);
          const bool plainStep = Topcon::ReadPlainDecimal(field, text.data() + text.size(), step);
          ASSERT_EQ(plainStep, plainAlone);
          const bool digits = byte >= '0' && byte <= '9';
          if (digits) ASSERT_TRUE(plainStep);
          if (plainStep) ASSERT_EQ(Bits(step), Bits(Topcon::ConvertNumber(field, ".")));
        }
      }
    }
  }
}

TEST(DecimalLocale, FollowsTheLocaleDecimalPoint) {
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
  EXPECT_EQ(ParseDecimal("0x1,8"), 1.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
