// Result<T>: a value or the reason there is none (or a failure of a type of its own); a
// value taken from a failure, or a failure from a value, stops a checked build at once
// instead of reading an empty one.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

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

// A failure of a type of its own is told apart by its kind and data, and a value taken out
// of a Result that is done with is moved, not copied.
struct TooLarge {
  int bytes = 0;
};
struct Stopped {};
using Failure = std::variant<TooLarge, Stopped>;

TEST(Result, GivesTheValueOrAFailureOfItsOwnType) {
  const Result<Named, Failure> refused = Failure{TooLarge{52776}};
  ASSERT_FALSE(refused);
  ASSERT_TRUE(std::holds_alternative<TooLarge>(refused.Failure()));
  EXPECT_EQ(std::get<TooLarge>(refused.Failure()).bytes, 52776);

  Result<Named, Failure> found = Named{std::string(64, 'B')};
  ASSERT_TRUE(found);
  const Named taken = *std::move(found);
  EXPECT_EQ(taken.name, std::string(64, 'B'));
  EXPECT_TRUE(found->name.empty()) << "moved out";  // NOLINT: the moved-from value is what is tested
}

// Both ways of taking the value assert, and so does taking the failure of a value; a
// release build (NDEBUG) has no check to test.
TEST(ResultDeathTest, TakingTheValueOfAFailureAsserts) {
#if defined(NDEBUG) || !GTEST_HAS_DEATH_TEST
  GTEST_SKIP() << "a release build does not check";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Result<Named> missing = Error{"No such file or directory"};
  EXPECT_DEATH((void)(*missing).name.size(), "a value taken from a failed Result");
  EXPECT_DEATH((void)missing->name.size(), "a value taken from a failed Result");
  const Result<Named, Failure> found = Named{"BM1"};
  EXPECT_DEATH((void)found.Failure().index(), "a failure taken from a Result that has a value");
#endif
}

}  // namespace
