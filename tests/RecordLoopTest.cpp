// The record loop: bracketing, polling, progress, line numbers and dispatch.
#include <gtest/gtest.h>

#include "tests/ImportHelpers.h"

namespace {

using TestSupport::Import;
using TestSupport::Lines;

struct LoopCase {
  const char* name;
  std::string_view text;
  std::string expected;
};

TEST(RecordLoop, CallSequences) {
  const LoopCase cases[] = {
      {"empty text", "", Lines({"BeginImport 0", "EndImport"})},
      {"two signal lines", "t\nv\n",
       Lines({"BeginImport 4", "ContinueImport -> true", "SetProgress 1", "OnRecordTUW", "ContinueImport -> true",
              "SetProgress 2", "OnRecordV -1", "EndImport"})},
      {"unterminated last line adds nothing to the offset", "t\nv",
       Lines({"BeginImport 3", "ContinueImport -> true", "SetProgress 1", "OnRecordTUW", "ContinueImport -> true",
              "SetProgress 1", "OnRecordV -1", "EndImport"})},
      {"one unknown character", "x", Lines({"BeginImport 1", "ContinueImport -> true", "SetProgress 0", "EndImport"})},
      {"upper case selects nothing; fields of t are not read", "T,1,2\nt,b,c\nu\nw,\n",
       Lines({"BeginImport 17", "ContinueImport -> true", "SetProgress 5", "ContinueImport -> true", "SetProgress 10",
              "OnRecordTUW", "ContinueImport -> true", "SetProgress 11", "OnRecordTUW", "ContinueImport -> true",
              "SetProgress 13", "OnRecordTUW", "EndImport"})},
      {"letters without a handler", "f,1\nl\nm\nn\n9\n ",
       Lines({"BeginImport 13", "ContinueImport -> true", "SetProgress 3", "ContinueImport -> true", "SetProgress 4",
              "ContinueImport -> true", "SetProgress 5", "ContinueImport -> true", "SetProgress 6",
              "ContinueImport -> true", "SetProgress 7", "ContinueImport -> true", "SetProgress 7", "EndImport"})},
      {"empty lines are polled and counted", "\n\nv\n",
       Lines({"BeginImport 4", "ContinueImport -> true", "SetProgress 0", "ContinueImport -> true", "SetProgress 0",
              "ContinueImport -> true", "SetProgress 1", "OnRecordV -1", "EndImport"})},
      {"a lone carriage return does not end a line", "t\rv\r",
       Lines({"BeginImport 4", "ContinueImport -> true", "SetProgress 0", "OnRecordTUW", "EndImport"})},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Import(c.text), c.expected);
  }
}

TEST(RecordLoop, StopAnswerEndsTheImportAtOnce) {
  TopconView::Script stopFirst;
  stopFirst.stopAtPoll = 1;
  EXPECT_EQ(Import("t\nv\n", stopFirst), Lines({"BeginImport 4", "ContinueImport -> false", "EndImport"}));

  TopconView::Script stopSecond;
  stopSecond.stopAtPoll = 2;
  EXPECT_EQ(Import("t\nv\nt\n", stopSecond), Lines({"BeginImport 6", "ContinueImport -> true", "SetProgress 1",
                                                    "OnRecordTUW", "ContinueImport -> false", "EndImport"}));
}

TEST(RecordLoop, RecordNumberCountsEveryLine) {
  // The repeat report carries the 1-based number of the record's own line, and the empty
  // line and the unknown line count too.
  TopconView::Script repeats;
  repeats.sightKind = 1;
  const std::string calls = Import("x\n\nt\nv\ng,01,", repeats);
  EXPECT_NE(calls.find("ReportRepeatedKind1 5\n"), std::string::npos) << calls;
}

TEST(RecordLoop, StateStartsEmptyInEveryImport) {
  // A title and a run mode from one import never reach the next.
  const std::string first = Import("a,x,Title,,\nc,0,R,\n");
  ASSERT_NE(first.find("SetRunName \"Title R\""), std::string::npos);
  const std::string second = Import("b,0,R,\ng,01,");
  EXPECT_NE(second.find("SetRunName \" R\""), std::string::npos) << second;
  EXPECT_NE(Import("g,01,").find("GetSightKind -1"), std::string::npos);
}

}  // namespace

namespace {

// Answers every GetSightKind with the kind just set and keeps only the line numbers of the
// repeat reports: a target for two billion lines.
class RepeatNumbers : public TopconView::ScriptedTarget {
 public:
  RepeatNumbers() : ScriptedTarget(TopconView::Script{.sightKind = 1}) {}
  void PLUGIN_CALL ReportRepeatedKind1(std::int32_t line) override { lines.push_back(line); }
  std::vector<std::int32_t> lines;
};

// Past 2^31 lines the line number wraps to negative values, as the offsets wrap, instead of
// overflowing a signed 32-bit value.
TEST(RecordLoop, LineNumberWrapsPast2To31) {
  if (sizeof(void*) < 8) GTEST_SKIP() << "a text of 2 GiB needs a 64-bit address space";
  std::string text(std::size_t{1} << 31, '\n');
  text.replace(text.size() - 3, 3, "\ng\ng");  // "g" on the lines 2^31 - 1 and 2^31
  RepeatNumbers target;
  Topcon::ParseText(text, target);
  EXPECT_EQ(target.lines, (std::vector<std::int32_t>{INT32_MAX, INT32_MIN}));
}

}  // namespace
