// Result<T>: a value or the reason there is none; a value taken from a failure stops a
// checked build at once instead of reading an empty value.
#include <gtest/gtest.h>

#include <string>

#include "view/base/Result.h"

namespace {

using TopconView::Error;
using TopconView::Result;

struct Named {
  std::string name;
};

TEST(Result, GivesTheValueOrTheReason) {
  Result<Named> found = Named{"BM1"};
  ASSERT_TRUE(found);
  EXPECT_EQ((*found).name, "BM1");
  EXPECT_EQ(found->name, "BM1");
  EXPECT_EQ(found.Reason(), "");

  const Result<Named> missing = Error{"No such file or directory"};
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Reason(), "No such file or directory");
}

// Both ways of taking the value assert; a release build (NDEBUG) has no check to test.
TEST(ResultDeathTest, TakingTheValueOfAFailureAsserts) {
#if defined(NDEBUG) || !GTEST_HAS_DEATH_TEST
  GTEST_SKIP() << "a release build does not check";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Result<Named> missing = Error{"No such file or directory"};
  EXPECT_DEATH((void)(*missing).name.size(), "a value taken from a failed Result");
  EXPECT_DEATH((void)missing->name.size(), "a value taken from a failed Result");
#endif
}

}  // namespace
