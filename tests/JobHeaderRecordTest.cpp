// Record "a": the run title that the following run start records put in their run names.
#include <gtest/gtest.h>

#include "tests/ImportHelpers.h"

namespace {

// The run name a "b" record with run name "R" gets after `header`: shows the title.
std::string RunNameAfter(std::string_view header) {
  const std::string calls = TestSupport::Import(std::string(header) + "\nb,0,R,\n");
  const std::size_t at = calls.find("SetRunName ");
  return at == std::string::npos ? "<none>" : calls.substr(at + 11, calls.find('\n', at) - at - 11);
}

TEST(JobHeaderRecord, Title) {
  const struct {
    std::string_view header;
    std::string_view runName;
  } cases[] = {
      {"a", "\" R\""},              // no comma: title stays empty
      {"a,x,Only,", "\"Only R\""},  // field 4 not followed by a comma
      {"a,x,Only,Ignored", "\"Only R\""},
      {"a,x,  Site 7  ,  North  ,", "\"Site 7 North R\""},  // trimmed; inner blank kept
      {"a,x,Site,,", "\"Site R\""},                         // empty field 4 appends nothing
      {"a,x,Site,   ,", "\"Site R\""},
      {"a,x, ,North,", "\" North R\""},  // empty first part: title starts with the blank
      {"a,x,Site", "\" R\""},            // field 3 without comma is not read
      {"a,", "\" R\""},
      {"a,x,", "\" R\""},
      {"abc,x,Site,2,tail,more", "\"Site 2 R\""},  // field 1 longer than the letter
      {"a,x,\tSite,", "\"\tSite R\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    std::string expected(c.runName);
    if (expected.find('\t') != std::string::npos) expected.replace(expected.find('\t'), 1, "\\x09");
    EXPECT_EQ(RunNameAfter(c.header), expected);
  }
}

TEST(JobHeaderRecord, MakesNoCallAndLastHeaderWins) {
  EXPECT_EQ(TestSupport::RecordCalls("a,x,Site,North,tail"), "");

  const std::string calls = TestSupport::Import("a,x,First,\nb,0,R1,\na,x,Second,\nb,0,R2,\na\nb,0,R3,\n");
  EXPECT_NE(calls.find("SetRunName \"First R1\""), std::string::npos);
  EXPECT_NE(calls.find("SetRunName \"Second R2\""), std::string::npos);
  EXPECT_NE(calls.find("SetRunName \"Second R3\""), std::string::npos) << "a bare \"a\" keeps the title";
}

}  // namespace
