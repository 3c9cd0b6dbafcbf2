// Records "b" and "c": runs opened, named and given their first point and height.
#include <gtest/gtest.h>

#include "tests/ImportHelpers.h"

namespace {

using TestSupport::Lines;
using TestSupport::RecordCalls;

// Feeds single run start records, and a few short imports, through the test helpers and compares
// the text listing of the calls they cause. The two table tests hand their rows to one shared loop
// that demands the whole listing, so a missing, extra or reordered call fails. The other tests
// search the listing for one call or count it, where the rest of the sequence does not matter.
// Nothing is shared between tests: each row or import starts from its own helper call.
struct RecordCase {
  std::string_view record;
  std::string expected;
};

void ExpectCalls(const RecordCase* begin, const RecordCase* end) {
  for (const RecordCase* c = begin; c != end; ++c) {
    // The comparison sits in a shared helper, so a failure would point at the same line for each
    // row; the trace adds the record that caused it.
    SCOPED_TRACE(c->record);
    EXPECT_EQ(RecordCalls(c->record), c->expected);
  }
}

// A field's value is used only once the comma after it is there, so the rows grow one piece at a
// time. "b,2,R" sets no name but "b,2,R," does; "P1" without its comma opens a point but leaves it
// unnamed; "150" needs its comma too, and then code 2 gives 150 / 1000 = 0.15. An empty point name
// skips SetPointName, yet the height is still set and committed.
TEST(RunStartRecords, ShortAndFullBRecords) {
  const RecordCase cases[] = {
      {"b", Lines({"BeginRun \"\"", "SetRunMode 0"})},
      {"b,2", Lines({"BeginRun \"\"", "SetRunMode 0"})},
      {"b,2,R", Lines({"BeginRun \"\"", "SetRunMode 0"})},
      {"b,2,R,", Lines({"BeginRun \"\"", "SetRunMode 0", "SetRunName \" R\""})},
      {"b,2, ,", Lines({"BeginRun \"\"", "SetRunMode 0"})},
      {"b,2,R,P1", Lines({"BeginRun \"\"", "SetRunMode 0", "SetRunName \" R\"", "BeginPoint"})},
      {"b,2,R,P1,", Lines({"BeginRun \"\"", "SetRunMode 0", "SetRunName \" R\"", "BeginPoint", "SetPointName \"P1\""})},
      {"b,2,R,P1,150",
       Lines({"BeginRun \"\"", "SetRunMode 0", "SetRunName \" R\"", "BeginPoint", "SetPointName \"P1\""})},
      {"b,2,R, P1 ,150,", Lines({"BeginRun \"\"", "SetRunMode 0", "SetRunName \" R\"", "BeginPoint",
                                 "SetPointName \"P1\"", "SetPointHeight 0.15", "CommitPoint"})},
      {"b,2,R,,150,tail", Lines({"BeginRun \"\"", "SetRunMode 0", "SetRunName \" R\"", "BeginPoint",
                                 "SetPointHeight 0.15", "CommitPoint"})},
      {"bxx,12,R,P1,-150,", Lines({"BeginRun \"\"", "SetRunMode 0", "SetRunName \" R\"", "BeginPoint",
                                   "SetPointName \"P1\"", "SetPointHeight -0.15", "CommitPoint"})},
      // Code 0, a trailing blank, a letter or an empty code field leave the height unscaled.
      {"b,2 ,R,P,150,", Lines({"BeginRun \"\"", "SetRunMode 0", "SetRunName \" R\"", "BeginPoint", "SetPointName \"P\"",
                               "SetPointHeight 150", "CommitPoint"})},
      {"b,,R,P,150,", Lines({"BeginRun \"\"", "SetRunMode 0", "SetRunName \" R\"", "BeginPoint", "SetPointName \"P\"",
                             "SetPointHeight 150", "CommitPoint"})},
  };
  ExpectCalls(std::begin(cases), std::end(cases));
}

// The height is passed on in each case; only CommitPoint depends on it being nonzero. Code 1
// divides by 1000, so "1" becomes 0.001 and is committed. Text that is no number counts as 0, "-0"
// equals zero, and "nan" is committed because it compares unequal to zero.
TEST(RunStartRecords, ZeroHeightIsNotCommitted) {
  const struct {
    std::string_view height;
    std::string_view shown;
    bool committed;
  } cases[] = {{"0", "0", false},   {"0.000", "0", false}, {"-0", "-0", false},  {"", "0", false},
               {"abc", "0", false}, {"1", "0.001", true},  {"nan", "nan", true}, {"-5", "-0.005", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    // The closing comma is required: without it the height field would not be taken and no
    // SetPointHeight would appear.
    const std::string calls = RecordCalls("b,1,R,P," + std::string(c.height) + ",");
    // The newline ends the match at the full number; without it, an expected "0" would also be
    // found in "0.001".
    EXPECT_NE(calls.find("SetPointHeight " + std::string(c.shown) + "\n"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("CommitPoint") != std::string::npos, c.committed) << calls;
  }
}

// The comma rule of the "b" rows holds here too: flag "2" sets the option only once its comma
// follows. A named point first asks for the run name, then gives run and point the joined name:
// "RUN" and "P" make "RUN P". The prefix is the scripted answer, not the " R" set just before. In
// the row with height 0 the point is opened but not committed.
TEST(RunStartRecords, ShortAndFullCRecords) {
  const RecordCase cases[] = {
      {"c", Lines({"BeginRun \"\"", "SetRunMode 1"})},
      {"c,1,R", Lines({"BeginRun \"\"", "SetRunMode 1"})},
      {"c,1,R,", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\""})},
      {"c,1,R,2", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\""})},
      {"c,1,R,2,", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\"", "SetRunOption 1"})},
      {"c,1,R,2,x,", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\"", "SetRunOption 1"})},
      {"c,1,R,2,x,P", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\"", "SetRunOption 1", "BeginPoint"})},
      {"c,1,R,2,x,P,", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\"", "SetRunOption 1", "BeginPoint",
                              "GetRunName -> \"RUN\"", "SetRunName \"RUN P\"", "SetPointName \"RUN P\""})},
      {"c,1,R,2,x, P ,1500,tail", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\"", "SetRunOption 1",
                                         "BeginPoint", "GetRunName -> \"RUN\"", "SetRunName \"RUN P\"",
                                         "SetPointName \"RUN P\"", "SetPointHeight 1.5", "CommitPoint"})},
      // The flag must begin with "2"; field 5 never matters; an empty point name asks nothing.
      {"c,1,,21,anything,,0,",
       Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunOption 1", "BeginPoint", "SetPointHeight 0"})},
      {"c,1,R, 2,,P,", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\"", "BeginPoint",
                              "GetRunName -> \"RUN\"", "SetRunName \"RUN P\"", "SetPointName \"RUN P\""})},
      {"c,1,R,,,P,", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\"", "BeginPoint", "GetRunName -> \"RUN\"",
                            "SetRunName \"RUN P\"", "SetPointName \"RUN P\""})},
      {"c,1,R,3,,P,", Lines({"BeginRun \"\"", "SetRunMode 1", "SetRunName \" R\"", "BeginPoint",
                             "GetRunName -> \"RUN\"", "SetRunName \"RUN P\"", "SetPointName \"RUN P\""})},
  };
  ExpectCalls(std::begin(cases), std::end(cases));
}

// The blank is put between the two names even when the answer is empty: "" + " " + "P" gives " P".
TEST(RunStartRecords, CPointNameStartsWithTheBlankWhenTheRunHasNoName) {
  TopconView::Script script;
  script.runName = "";
  EXPECT_NE(RecordCalls("c,1,R,,,P,", script).find("SetPointName \" P\""), std::string::npos);
}

TEST(RunStartRecords, TitleJoinsTheRunName) {
  const std::string calls = TestSupport::Import("a,x,Site,,\nb,0,  Line 1 ,P,0,\n");
  EXPECT_NE(calls.find("SetRunName \"Site Line 1\"\n"), std::string::npos) << calls;
}

TEST(RunStartRecords, RunModeDecidesWhetherSightKindsAreAsked) {
  // Before any run start and after "b", "g" to "j" ask for the kind; after "c" they do not.
  const std::string calls = TestSupport::Import("g,01,\nc\ng,01,\ni,01,\nb\ni,01,\n");
  std::size_t asked = 0;
  // The search resumes one character past the last hit, so it moves on and ends at npos.
  for (std::size_t at = calls.find("GetSightKind"); at != std::string::npos; at = calls.find("GetSightKind", at + 1)) {
    ++asked;
  }
  // The two are the first "g" and the last "i"; the "g" and "i" after the bare "c" add none.
  EXPECT_EQ(asked, 2u) << calls;
}

}  // namespace
