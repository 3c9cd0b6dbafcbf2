// The stand-in host's journal: what it keeps and how it answers the plug-in.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "tests/ImportHelpers.h"
#include "tests/support/RecordingSink.h"
#include "view/journal/JournalTarget.h"
#include "view/targets/BoundaryTarget.h"
#include "view/targets/GuardedTarget.h"
#include "view/targets/ProgressTarget.h"
#include "view/text/CodePages.h"
#include "view/text/Escape.h"

namespace {

using TopconView::Record;
using TopconView::RecordingSink;

TEST(Journal, RunsPointsAndAnswers) {
  const RecordingSink journal = Record(
      "a,1,Job,Part,\n"
      "b,2,L1,BM1,150000,\n"
      "g,00,14235,3012,0,0,0,BM1,1\n"
      "i,40,12108,2987,0,0,0,TP1,1\n"  // flagged: committed at the index the host gave
      "c,3,L2,2,,P9,1234567,\n"        // renamed after the run's own name
      "k,00,1,1,0,0,0,S,\n");          // ends before its commit
  ASSERT_EQ(journal.runs.size(), 2u);
  const TopconView::RecordedRun& first = journal.runs[0];
  EXPECT_EQ(first.header.number, 1);
  EXPECT_EQ(first.header.line, 2);
  EXPECT_EQ(first.header.name, "Job Part L1");
  EXPECT_EQ(first.header.mode, 0);
  EXPECT_EQ(first.header.startPoint, "BM1");
  ASSERT_EQ(first.points.size(), 3u);
  EXPECT_EQ(first.points[0].name, "BM1");
  EXPECT_EQ(first.points[0].height, 150.0);
  EXPECT_EQ(first.points[1].code, "g");
  EXPECT_EQ(first.points[1].reading, 1.4235);
  EXPECT_EQ(first.points[2].committedAt, 2) << "two points were committed before it";
  EXPECT_EQ(first.end.sights, 2);
  EXPECT_EQ(first.end.committed, 2);

  const TopconView::RecordedRun& second = journal.runs[1];
  EXPECT_EQ(second.header.Title(), "Job Part L2");
  EXPECT_EQ(second.header.name, "Job Part L2 P9") << "GetRunName answered the run's name";
  EXPECT_EQ(second.header.startPoint, "P9") << "the start point without the run's name in front";
  EXPECT_EQ(second.header.mode, 1);
  EXPECT_EQ(second.header.option, 1);
  ASSERT_EQ(second.points.size(), 2u);
  EXPECT_EQ(second.points[0].height, 123.4567);
  EXPECT_FALSE(second.points[1].committed);
  EXPECT_EQ(second.end.sights, 1);
  EXPECT_EQ(second.end.committed, 0);
  EXPECT_TRUE(journal.totals.finished);
  EXPECT_EQ(journal.totals.lines, 6);
  EXPECT_EQ(journal.totals.runs, 2);
  EXPECT_EQ(journal.totals.sights, 3);
}

TEST(Journal, StartPointOfACRecordWithoutTheRunsName) {
  const struct {
    const char* text;
    const char* startPoint;
  } cases[] = {
      {"a,1,Job,Part,\nc,3,L2,1,,P9,1234567,\n", "P9"},
      {"c,3,,1,,P9,1234567,\n", "P9"},  // a run without a name: the plug-in passes " P9"
      {"a,1,Job,Part,\nc,3,L2,1,,P9 x,1234567,\n", "P9 x"},
      {"b,0,L,P 1,1,\n", "P 1"},  // a "b" record names its start point alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RecordingSink journal = Record(c.text);
    ASSERT_EQ(journal.runs.size(), 1u);
    EXPECT_EQ(journal.runs[0].header.startPoint, c.startPoint);
  }
}

// The names a run is given, each held once: the title is the first name that is not
// empty, the name the last; the start point loses the name GetRunName answered, whichever
// name that was by then. Each step: "=NAME" names the run, "?" asks its name, "!POINT"
// files the start point.
TEST(Journal, ARunsNamesAndWhatGetRunNameAnswered) {
  const struct {
    std::vector<std::string> steps;
    const char* title;
    const char* name;
    const char* startPoint;
    const char* answered;  // what the last "?" answered
  } cases[] = {
      {{"=A"}, "A", "A", "", ""},
      {{"=A", "=B", "=C"}, "A", "C", "", ""},
      {{"=", "=A", "=B"}, "A", "B", "", ""},
      {{"=A", "=", "=B"}, "A", "B", "", ""},
      {{"=", "="}, "", "", "", ""},
      // A "c" record: asked, renamed to the name and the point, the point so named.
      {{"=L", "?", "=L P9", "!L P9"}, "L", "L P9", "P9", "L"},
      // Asked after a rename: the asked name is no longer the title.
      {{"=L", "=M", "?", "=M P9", "!M P9"}, "L", "M P9", "P9", "M"},
      // Asked, and a point that does not begin with the asked name.
      {{"=L", "?", "=X P9", "!X P9"}, "L", "X P9", "X P9", "L"},
      // An empty name asked: the point loses the blank the plug-in put after it.
      {{"?", "=A", "! P9"}, "A", "A", "P9", ""},
      // Asked twice: the second answer counts.
      {{"=L", "?", "=L M", "?", "=L M P9", "!L M P9"}, "L", "L M P9", "P9", "L M"},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& step : c.steps) trace += step + " ";
    SCOPED_TRACE(trace);
    RecordingSink recording;
    TopconView::Survey survey;
    TopconView::ReducedJournal journal(recording, survey, true, nullptr);
    Plugin::IImportTarget& target = journal.Target();
    target.BeginImport(100);
    target.ContinueImport();  // the run's record, whose line the start point shares
    target.BeginRun("");
    std::string answered;
    for (const std::string& step : c.steps) {
      const std::string text = step.substr(1);
      if (step[0] == '=') {
        target.SetRunName(text.c_str());
      } else if (step[0] == '?') {
        answered = target.GetRunName();
      } else {
        target.BeginPoint();
        target.SetPointName(text.c_str());
        target.SetPointHeight(100.0);
        target.CommitPoint();
      }
    }
    target.EndImport();
    journal.Finish();
    ASSERT_EQ(recording.runs.size(), 1u);
    const TopconView::RunHeader& header = recording.runs[0].header;
    EXPECT_EQ(header.Title(), c.title);
    EXPECT_EQ(header.name, c.name);
    EXPECT_EQ(header.startPoint, c.startPoint);
    EXPECT_EQ(answered, c.answered);
  }
}

TEST(Journal, RepeatedSightsWarnOnTheSightTheyConcern) {
  const RecordingSink journal = Record(
      "b,0,L,P,1,\n"
      "g,00,1,1,,,,A,x\n"
      "k,00,1,1,,,,S,x\n"  // an intermediate sight in between: no warning
      "g,00,1,1,,,,B,x\n"
      "g,00,1,1,,,,C,x\n"  // line 5: second backsight in a row
      "i,00,1,1,,,,D,x\n"
      "i,00,1,1,,,,E\n"    // not committed: the next foresight still follows D
      "i,00,1,1,,,,F,x\n"  // line 8
      "b,0,M,Q,1,\n"
      "i,00,1,1,,,,G,x\n");  // a new run starts afresh
  ASSERT_EQ(journal.runs.size(), 2u);
  std::vector<std::pair<std::int64_t, std::string>> warnings;
  for (const TopconView::Point& point : journal.runs[0].points) {
    if (!point.warning.empty()) warnings.emplace_back(point.line, point.warning);
  }
  const std::vector<std::pair<std::int64_t, std::string>> expected = {
      {5, "two backsights in a row"}, {7, "two foresights in a row"}, {8, "two foresights in a row"}};
  EXPECT_EQ(warnings, expected);
  EXPECT_EQ(journal.runs[0].end.warnings, 3);
  EXPECT_EQ(journal.runs[1].end.warnings, 0);
  EXPECT_EQ(journal.totals.warnings, 3);
}

TEST(Journal, SightsBeforeAnyRunGoToAnUnnamedRun) {
  const RecordingSink journal = Record("g,00,1,1,,,,A,x\n");
  ASSERT_EQ(journal.runs.size(), 1u);
  EXPECT_EQ(journal.runs[0].header.line, 0);
  EXPECT_EQ(journal.runs[0].header.number, 1);
  EXPECT_EQ(journal.runs[0].points.size(), 1u);
}

// The journal streams: a run's header goes out before its points, and each point as soon
// as the record after it begins, so nothing of a run is kept.
TEST(Journal, StreamsEachPointWhenItsRecordIsDone) {
  struct Counting final : TopconView::JournalSink {
    void OnRun(const TopconView::RunHeader&) override { events += 'R'; }
    void OnPoint(TopconView::Point&) override { events += 'P'; }
    void OnRunEnd(TopconView::RunEnd&) override { events += 'E'; }
    void OnFileEnd(const TopconView::FileTotals&) override { events += 'F'; }
    std::string events;
  } sink;
  TopconView::JournalTarget journal(sink);
  Topcon::ParseText("b,0,L,P,1,\ng,00,1,1,,,,P,x\ng,00,1,1,,,,P,x\n", journal);
  EXPECT_EQ(sink.events, "RPPP") << "the last point went out at the end of the import";
  journal.Finish();
  EXPECT_EQ(sink.events, "RPPPEF");
}

volatile std::sig_atomic_t stopFlag = 0;
extern "C" void SetStopFlag(int) { stopFlag = 1; }

TEST(Journal, InterruptionEndsTheImportThroughThePlugin) {
  stopFlag = 0;
  const auto previous = std::signal(SIGINT, SetStopFlag);
  std::raise(SIGINT);  // as Ctrl-C would, before the import reads its next line
  std::signal(SIGINT, previous);
  ASSERT_EQ(stopFlag, 1);
  const RecordingSink journal = Record("b,0,L,P,1,\ng,00,1,1,,,,A,x\n", std::nullopt, &stopFlag);
  EXPECT_TRUE(journal.totals.interrupted);
  EXPECT_TRUE(journal.totals.finished) << "the plug-in still ends the import";
  EXPECT_EQ(journal.totals.lines, 0);
  EXPECT_TRUE(journal.runs.empty());
}

TEST(Journal, AFailedOutputEndsTheImport) {
  struct FailsAtOnce final : TopconView::JournalSink {
    void OnRun(const TopconView::RunHeader&) override {}
    void OnPoint(TopconView::Point&) override {}
    void OnRunEnd(TopconView::RunEnd&) override {}
    void OnFileEnd(const TopconView::FileTotals&) override {}
    bool Failed() const override { return true; }
  } sink;
  TopconView::JournalTarget journal(sink);
  Topcon::ParseText("b,0,L,P,1,\ng,00,1,1,,,,A,x\n", journal);
  EXPECT_EQ(journal.Totals().lines, 0);
  EXPECT_TRUE(journal.Totals().finished);
  EXPECT_FALSE(journal.Totals().interrupted) << "a failed output is not the user's stop";
}

TEST(Encoding, EveryByteMapsToItsOwnCharacter) {
  for (const TopconView::Encoding encoding :
       {TopconView::Encoding::kLatin1, TopconView::Encoding::kWindows1251, TopconView::Encoding::kCp866}) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte)
      seen.insert(TopconView::CodePoint(static_cast<unsigned char>(byte), encoding));
    EXPECT_EQ(seen.size(), 256u) << "two bytes share a character, so the text would not encode back";
  }
  EXPECT_EQ(TopconView::ToUtf8("\xCF\xF0 1", TopconView::Encoding::kWindows1251), "\xD0\x9F\xD1\x80 1");  // "Пр 1"
  EXPECT_EQ(TopconView::ToUtf8("\x8F\xE0", TopconView::Encoding::kCp866), "\xD0\x9F\xD1\x80");            // "Пр"
  EXPECT_EQ(TopconView::ToUtf8("\xCF", TopconView::Encoding::kLatin1), "\xC3\x8F");
}

TEST(Encoding, DisplayEscapesWhatIsNotPrintable) {
  const struct {
    std::string_view bytes;
    std::optional<TopconView::Encoding> encoding;
    std::string_view shown;
  } cases[] = {{"P 1", {}, "P 1"},
               {"P\t1", {}, "P\\x091"},
               {"\xCF", {}, "\\xCF"},
               {"a\\b", {}, "a\\\\b"},
               {"\xCF\x01", TopconView::Encoding::kWindows1251, "\xD0\x9F\\x01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    EXPECT_EQ(TopconView::ForDisplay(c.bytes, c.encoding), c.shown);
  }
}

}  // namespace

namespace {

TEST(Progress, DrawsWhenThePercentageChangesAndClearsAtTheEnd) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  TopconView::NullSink nothing;
  TopconView::JournalTarget journal(nothing);
  TopconView::ProgressTarget bar(journal, out);
  Topcon::ParseText("t\nt\nt\nt\n", bar);  // offsets 1, 2, 3, 4 of 8: 12 %, 25 %, 37 %, 50 %
  std::rewind(out);
  std::string drawn;
  for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) drawn += static_cast<char>(c);
  std::fclose(out);
  EXPECT_NE(drawn.find("\rimporting [........................................]   0%"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find(" 12%"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("[####################....................]  50%"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find(" 100%"), std::string::npos) << drawn;
  // Cleared by blanks over the whole bar, never by an escape code that a Windows console
  // or a dumb terminal would show as text.
  const std::string cleared = "\r" + std::string(57, ' ') + "\r";
  EXPECT_EQ(drawn.substr(drawn.size() - cleared.size()), cleared) << "the bar clears its line";
  EXPECT_EQ(drawn.find('\033'), std::string::npos) << "no escape code";
  EXPECT_EQ(journal.Totals().signals, 4) << "every call reaches the journal";
}

}  // namespace

namespace {

// A host target whose memory runs out when it keeps a point name.
class ThrowsAtPointName : public TopconView::TraceTarget {
 public:
  void PLUGIN_CALL SetPointName(const char* name) override {
    TraceTarget::SetPointName(name);
    throw std::bad_alloc();
  }
};

// The host's own exception never passes into the plug-in: the boundary ends the import
// through the plug-in and drops every call after the failure.
TEST(BoundaryTarget, KeepsTheHostsExceptionsFromThePlugin) {
  ThrowsAtPointName inner;
  TopconView::BoundaryTarget boundary(inner);
  EXPECT_NO_THROW(Topcon::ParseText("b,2,L1,BM1,150000,\nv\nv\n", boundary));
  EXPECT_TRUE(boundary.Failed());
  const std::string& calls = inner.Lines();
  EXPECT_EQ(calls.substr(calls.rfind('\n', calls.size() - 2) + 1), "SetPointName \"BM1\"\n") << calls;
  EXPECT_FALSE(boundary.ContinueImport());
  EXPECT_STREQ(boundary.GetRunName(), "");
}

// A target that guards the edge itself does what the boundary in front of it would: the
// same calls reach it, the same are dropped after the failure, the same quiet answers.
// Unguarded (another target in front guards), the exception passes on.
TEST(GuardedTarget, EndsTheImportAsTheBoundaryDoes) {
  const char* const texts[] = {"b,2,L1,BM1,150000,\nv\nv\n", "b,2,L1,BM1,150000,\ng,00,1,2,0,0,0,BM1,1\nv\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ThrowsAtPointName inner;
    TopconView::BoundaryTarget boundary(inner);
    Topcon::ParseText(text, boundary);
    TopconView::GuardedTarget<ThrowsAtPointName> guarded(true);
    EXPECT_NO_THROW(Topcon::ParseText(text, guarded));
    EXPECT_TRUE(guarded.Failed());
    EXPECT_EQ(guarded.Lines(), inner.Lines());
    EXPECT_FALSE(guarded.ContinueImport());
    EXPECT_STREQ(guarded.GetRunName(), "");

    TopconView::GuardedTarget<ThrowsAtPointName> unguarded(false);
    EXPECT_THROW(Topcon::ParseText(text, unguarded), std::bad_alloc);
  }
  // Nothing failing, every call is made.
  TopconView::TraceTarget direct;
  Topcon::ParseText(texts[1], direct);
  TopconView::GuardedTarget<TopconView::TraceTarget> guarded(true);
  Topcon::ParseText(texts[1], guarded);
  EXPECT_FALSE(guarded.Failed());
  EXPECT_EQ(guarded.Lines(), direct.Lines());
}

TEST(BoundaryTarget, PassesEverythingOnWhileNothingFails) {
  TopconView::TraceTarget direct;
  Topcon::ParseText("b,2,L1,BM1,150000,\ng,00,1,2,0,0,0,BM1,1\nv\n", direct);
  TopconView::TraceTarget inner;
  TopconView::BoundaryTarget boundary(inner);
  Topcon::ParseText("b,2,L1,BM1,150000,\ng,00,1,2,0,0,0,BM1,1\nv\n", boundary);
  EXPECT_FALSE(boundary.Failed());
  EXPECT_EQ(inner.Lines(), direct.Lines());
}

}  // namespace
