// The output's buffer: its inline appends give what std::string's give, at every length
// and across its growth.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "view/text/OutputBuffer.h"

namespace {

using TopconView::OutputBuffer;

// Every length a short copy takes its own way for (none, one to three bytes, four to
// seven, eight to sixteen) and the general copy beyond, appended after each length of
// what is already there, so that the copies end at every offset and cross the growth.
TEST(OutputBuffer, AppendsWhatAStringAppends) {
  std::string source;
  for (int i = 0; i < 64; ++i) source += static_cast<char>('A' + i % 26);
  for (std::size_t before = 0; before < 300; before += 7) {
    for (std::size_t length = 0; length <= 40; ++length) {
      SCOPED_TRACE("after " + std::to_string(before) + " bytes, " + std::to_string(length) + " more");
      OutputBuffer buffer;
      std::string expected;
      for (std::size_t i = 0; i < before; ++i) {
        buffer += static_cast<char>('a' + i % 26);
        expected += static_cast<char>('a' + i % 26);
      }
      buffer += std::string_view(source).substr(length % 7, length);
      expected += std::string_view(source).substr(length % 7, length);
      buffer.append(2, '!');
      expected.append(2, '!');
      EXPECT_EQ(buffer.view(), expected);
      EXPECT_EQ(buffer.size(), expected.size());
    }
  }
}

TEST(OutputBuffer, TextsOfKnownLengthAndTextsWrittenInPlace) {
  OutputBuffer buffer;
  buffer += "\"line\": ";
  char* at = buffer.Reserve(32);
  for (const char c : std::string_view("1234")) *at++ = c;
  buffer.Commit(at);
  buffer += ", ";
  buffer.append("\"kind\": 2xyz", 9);
  EXPECT_EQ(buffer.view(), "\"line\": 1234, \"kind\": 2");
  buffer = "anew";
  EXPECT_EQ(buffer.view(), "anew");
  buffer.resize(2);
  EXPECT_EQ(buffer.view(), "an");
  EXPECT_EQ(buffer.back(), 'n');
  buffer.resize(10);  // never longer
  EXPECT_EQ(buffer.view(), "an");
}

// A buffer that grew for one long text gives its memory back when asked, and is usable
// after.
TEST(OutputBuffer, GrowsForALongTextAndShrinksWhenAsked) {
  OutputBuffer buffer;
  const std::string longText(1 << 20, 'x');
  buffer += "head ";
  buffer += longText;
  EXPECT_EQ(buffer.size(), 5 + longText.size());
  EXPECT_EQ(buffer.view().substr(0, 6), "head x");
  EXPECT_GE(buffer.capacity(), buffer.size());
  buffer.ShrinkTo(4096);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.capacity(), 4096u);
  buffer += "again";
  EXPECT_EQ(buffer.view(), "again");
}

}  // namespace
