// The checks a surveyor signs: each section judged on its own difference, heights keyed in
// the field that check nothing beside a control list, chains of runs through them in
// either order of the files, one height per point, and no closure lost to a failed limit.
// Every misclosure below is worked out by hand from the readings in the comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RecordingSink.h"
#include "view/leveling/ControlList.h"
#include "view/output/ChecksText.h"
#include "view/text/TextSink.h"

namespace {

using TopconView::Closure;
using TopconView::RecordingSink;
using TopconView::Survey;
using TopconView::Verdict;

// "C -6.0": a judged closure's point and its misclosure as the listing rounds it.
std::string Said(const Closure& closure) {
  char mm[32];
  std::snprintf(mm, sizeof mm, "%+.1f", closure.misclosure);
  return closure.point.str() + " " + mm;
}

// Every judged closure, in the order the files tell them: each run's sections and
// closure, then each file's late closures.
std::vector<std::string> Misclosures(const std::vector<RecordingSink>& files) {
  std::vector<std::string> said;
  for (const RecordingSink& file : files) {
    for (const auto& run : file.runs) {
      for (const Closure& section : run.end.checks.sections) said.push_back(Said(section));
      if (run.end.checks.closure) said.push_back(Said(*run.end.checks.closure));
    }
    for (const Closure& late : file.totals.closures) {
      if (!late.knownBy.empty()) said.push_back(Said(late));
    }
  }
  return said;
}

// Every run's final verdict: at its end, or, for a run told later, its closures'.
std::vector<Verdict::Kind> FinalVerdicts(const std::vector<RecordingSink>& files) {
  std::vector<Verdict::Kind> verdicts;
  for (std::size_t f = 0; f < files.size(); ++f) {
    for (const auto& run : files[f].runs) {
      Verdict::Kind verdict = run.end.checks.verdict.kind;
      for (const RecordingSink& later : files) {
        for (const Closure& closure : later.totals.closures) {
          if (closure.file == "file" + std::to_string(f + 1) + ".txt" && closure.run == run.header.number) {
            verdict = closure.verdict.kind;
          }
        }
      }
      verdicts.push_back(verdict);
    }
  }
  return verdicts;
}

// Readings in scale code 0 are tenths of a millimetre, distances centimetres.
struct SectionCase {
  const char* name;
  const char* control;
  std::vector<std::string_view> files;
  double perStation;  // tolerance, mm per square root of the stations
  std::optional<double> maxSight;
  std::vector<std::string> misclosures;
  std::vector<Verdict::Kind> verdicts;
};

constexpr std::string_view kChainDay1 =  // CA 10 -> NP: +1.5 - 1.0 = +0.5
    "b,0,D1,CA,10,\ng,00,15000,3000,,,,CA,1\ni,00,10000,3000,,,,NP,1\n";
constexpr std::string_view kChainDay2 =  // NP keyed 10.5 -> CB: +1.4 - 0.9015 = +0.4985
    "b,0,D2,NP,10.5,\ng,00,14000,3000,,,,NP,1\ni,00,9015,3000,,,,CB,1\n";

const SectionCase kCases[] = {
    {"+4 then -6 mm between three control points: the second fails on its own -6, not the carried -2",
     "A 10\nB 10\nC 10\n",
     {"b,0,L,A,10,\n"
      "g,00,15000,3000,,,,A,1\ni,00,14960,3000,,,,B,1\n"    // +0.0040 on 0: +4.0, 5 allowed
      "g,00,15000,3000,,,,B,1\ni,00,15060,3000,,,,C,1\n"},  // -0.0060 on 0: -6.0
     5,
     std::nullopt,
     {"B +4.0", "C -6.0"},
     {Verdict::kOutside}},
    {"+3 and +3 mm, 3.8 allowed each: both within, not +6 carried",
     "A 10\nB 10\nC 10\n",
     {"b,0,L,A,10,\n"
      "g,00,15000,3000,,,,A,1\ni,00,14970,3000,,,,B,1\n"
      "g,00,15000,3000,,,,B,1\ni,00,14970,3000,,,,C,1\n"},
     3.8,
     std::nullopt,
     {"B +3.0", "C +3.0"},
     {Verdict::kWithin}},
    {"a chain CA -> NP -> CB through a keyed point: +0.9985 on 11 - 10, 3 * sqrt(2) allowed",
     "CA 10\nCB 11\n",
     {kChainDay1, kChainDay2},
     3,
     std::nullopt,
     {"CB -1.5", "CB -1.5"},
     {Verdict::kWithin, Verdict::kWithin}},
    {"the same chain, the files the other way round",
     "CA 10\nCB 11\n",
     {kChainDay2, kChainDay1},
     3,
     std::nullopt,
     {"CB -1.5", "CB -1.5"},
     {Verdict::kWithin, Verdict::kWithin}},
    {"a spur to a keyed point that the next day's run leaves for no known height: nothing checked",
     "CA 10\n",
     {kChainDay1, "b,0,D2,NP,10.5,\ng,00,14000,3000,,,,NP,1\ni,00,9015,3000,,,,X,1\n"},
     3,
     std::nullopt,
     {},
     {Verdict::kNotChecked, Verdict::kNotChecked}},
    {"a keyed spur end with a control list does not check the spur",
     "CA 10\n",
     {kChainDay1, "b,0,D2,NP,10.5,\n"},
     3,
     std::nullopt,
     {},
     {Verdict::kNotChecked, Verdict::kNotChecked}},
    {"a foresight of no name from a control height: a point of no height like any other, not checked",
     "CA 10\n",
     {"b,0,L,CA,10,\ng,00,15000,3000,,,,CA,1\ni,00,14000,3000,,,,,1\n"},
     3,
     std::nullopt,
     {},
     {Verdict::kNotChecked}},
    {"a chain through a keyed point to a foresight of no name: it stops there, nothing checked",
     "CA 10\n",
     {kChainDay1, "b,0,D2,NP,10.5,\ng,00,14000,3000,,,,NP,1\ni,00,9015,3000,,,,,1\n"},
     3,
     std::nullopt,
     {},
     {Verdict::kNotChecked, Verdict::kNotChecked}},
    {"a loop on a keyed point checks itself: +0.1 - 0.0988 = +1.2 mm",
     "CA 10\n",
     {"b,0,L,NP,50,\n"
      "g,00,15000,3000,,,,NP,1\ni,00,14000,3000,,,,TP,1\n"
      "g,00,13000,3000,,,,TP,1\ni,00,13988,3000,,,,NP,1\n"},
     3,
     std::nullopt,
     {"NP +1.2"},
     {Verdict::kWithin}},
    {"a point keyed twice: the second run is reduced from the first height and closes on it",
     "",
     {"b,0,A,BM104,53.0415,\ng,00,15000,3000,,,,BM104,1\ni,00,15000,3000,,,,BM104,1\n",
      "b,0,B,BM104,53.0445,\n"
      "g,00,15000,3000,,,,BM104,1\ni,00,14000,3000,,,,TP9,1\n"
      "g,00,14000,3000,,,,TP9,1\ni,00,15000,3000,,,,BM104,1\n"},
     3,
     std::nullopt,
     {"BM104 +0.0", "BM104 +0.0"},
     {Verdict::kWithin, Verdict::kWithin}},
    {"a run that breaches a limit keeps its closure: BM2 100 + 1.5 - 1.0 on 100.5, keyed by the next file",
     "",
     {"b,0,A,BM1,100,\ng,00,15000,6000,,,,BM1,1\ni,00,10000,3000,,,,BM2,1\n",  // a 60 m sight, 50 allowed
      "b,0,B,BM2,100.5,\ng,00,10000,3000,,,,BM2,1\ni,00,15000,3000,,,,BM1,1\n"},
     3,
     50,
     {"BM2 +0.0", "BM1 +0.0"},
     {Verdict::kOutside, Verdict::kWithin}},
};

TEST(SectionChecks, EachSectionOnItsOwnDataAndChainsThroughKeyedHeights) {
  for (const SectionCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Survey survey;
    survey.settings.tolerance = c.perStation;
    survey.settings.per = TopconView::CheckSettings::Per::kStation;
    survey.settings.maxSight = c.maxSight;
    const TopconView::Status read = TopconView::ReadControlList(c.control, TopconView::Encoding::kLatin1, survey.known);
    ASSERT_TRUE(read) << read.Reason();
    const std::vector<RecordingSink> files = TopconView::RecordFiles(c.files, survey);
    EXPECT_EQ(Misclosures(files), c.misclosures);
    EXPECT_EQ(FinalVerdicts(files), c.verdicts);
    // Each run counted once, by its final verdict.
    const auto& t = survey.tally;
    EXPECT_EQ(t.within + t.closed + t.failed + t.notChecked + t.open + t.waiting,
              static_cast<std::int64_t>(c.verdicts.size()));
  }
}

TEST(SectionChecks, AChainSaysWhereItRunsAndJoinsBothRuns) {
  Survey survey;
  ASSERT_TRUE(TopconView::ReadControlList("CA 10\nCB 11\n", TopconView::Encoding::kLatin1, survey.known));
  const auto files = TopconView::RecordFiles({kChainDay1, kChainDay2}, survey);
  const auto& day2 = files[1].runs[0].end.checks;
  ASSERT_TRUE(day2.head);
  EXPECT_EQ(day2.head->from, "NP");
  EXPECT_EQ(day2.head->point, "CB");
  EXPECT_EQ(day2.verdict.kind, Verdict::kWaiting);
  ASSERT_EQ(files[1].totals.closures.size(), 2u);
  for (const Closure& chain : files[1].totals.closures) {
    SCOPED_TRACE(chain.file);
    EXPECT_EQ(chain.from, "CA");
    EXPECT_EQ(chain.point, "CB");
    // Its keyed points with its first closure only; both name it by its number.
    const bool first = &chain == &files[1].totals.closures[0];
    EXPECT_EQ(chain.listsChain, first);
    EXPECT_EQ(chain.through, first ? std::vector<std::string>{"NP"} : std::vector<std::string>{});
    EXPECT_EQ(chain.chain, 1);
    EXPECT_EQ(chain.chainRuns, 2);
    EXPECT_EQ(chain.stations, 2);
    EXPECT_NEAR(chain.lengthKm, 0.12, 1e-12);
    EXPECT_NEAR(chain.observed, 0.9985, 1e-9);
    EXPECT_EQ(chain.knownBy, "control list line 2");
  }
}

// Two chains, each across both days: numbered in the order their closures are told (the
// runs' order), each listed with its first closure only, so that a chain of many runs is
// written once and not once for each of its runs. Each is +0.5 + 0.4985 on 1 m: -1.5 mm.
TEST(SectionChecks, EachChainIsNumberedAndListedOnce) {
  Survey survey;
  ASSERT_TRUE(TopconView::ReadControlList("CA 10\nCB 11\nCC 20\nCD 21\n", TopconView::Encoding::kLatin1, survey.known));
  const auto files = TopconView::RecordFiles(
      {std::string(kChainDay1) + "b,0,D1,CC,20,\ng,00,15000,3000,,,,CC,1\ni,00,10000,3000,,,,NQ,1\n",
       "b,0,D2,NQ,20.5,\ng,00,14000,3000,,,,NQ,1\ni,00,9015,3000,,,,CD,1\n" + std::string(kChainDay2)},
      survey);
  struct Told {
    const char* point;
    std::int64_t chain;
    std::vector<std::string> through;
  };
  const Told expected[] = {{"CB", 1, {"NP"}}, {"CD", 2, {"NQ"}}, {"CD", 2, {}}, {"CB", 1, {}}};
  const auto& closures = files[1].totals.closures;
  ASSERT_EQ(closures.size(), std::size(expected));
  for (std::size_t i = 0; i < closures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(closures[i].point, expected[i].point);
    EXPECT_EQ(closures[i].chain, expected[i].chain);
    EXPECT_EQ(closures[i].listsChain, !expected[i].through.empty());
    EXPECT_EQ(closures[i].through, expected[i].through);
    EXPECT_EQ(closures[i].chainRuns, 2);
    EXPECT_EQ(Said(closures[i]), std::string(expected[i].point) + " -1.5");
  }
}

// A sight may give no point name: that is a point of no known height, named as such in
// the verdict, and never an end that checks (a chain that took it for none compared its
// sums with the height of nothing).
TEST(SectionChecks, AForesightOfNoNameIsAPointOfNoKnownHeight) {
  Survey survey;
  ASSERT_TRUE(TopconView::ReadControlList("CA 10\n", TopconView::Encoding::kLatin1, survey.known));
  const auto files =
      TopconView::RecordFiles({kChainDay1, "b,0,D2,NP,10.5,\ng,00,14000,3000,,,,NP,1\ni,00,9015,3000,,,,,1\n"}, survey);
  ASSERT_EQ(files[1].totals.closures.size(), 2u);
  for (const Closure& chain : files[1].totals.closures) {
    SCOPED_TRACE(chain.file);
    EXPECT_EQ(chain.point, "");
    EXPECT_TRUE(chain.knownBy.empty());
    EXPECT_EQ(chain.verdict.kind, Verdict::kNotChecked);
    EXPECT_EQ(chain.verdict.Reason(), "no known height at its end (a point of no name)");
  }
}

TEST(SectionChecks, OneHeightPerPointAndTheNoteSaysWhich) {
  Survey survey;
  const auto files =
      TopconView::RecordFiles({"b,0,A,BM104,53.0415,\ng,00,15000,3000,,,,BM104,1\ni,00,15000,3000,,,,BM104,1\n",
                               "b,0,B,BM104,53.0445,\ng,00,15000,3000,,,,BM104,1\ni,00,15000,3000,,,,BM104,1\n"},
                              survey);
  const auto& second = files[1].runs[0].end.checks;
  EXPECT_EQ(*second.startHeight, 53.0415);
  EXPECT_EQ(second.startFrom, "run 1 of file1.txt");
  ASSERT_EQ(second.findings.size(), 1u);
  EXPECT_EQ(second.findings[0].text,
            "BM104 given 53.0445 m by run 1 and 53.0415 m by run 1 of file1.txt; the run is reduced from 53.0415 m");
  EXPECT_EQ(files[1].runs[0].points[0].reduction.height, 53.0415);
}

TEST(SectionChecks, ANameThatDiffersOnlyInCaseIsNamed) {
  Survey survey;
  ASSERT_TRUE(TopconView::ReadControlList("BM103 50\n", TopconView::Encoding::kLatin1, survey.known));
  const auto files = TopconView::RecordFiles({"b,0,L,BM103,50,\n"
                                              "g,00,15000,3000,,,,BM103,1\ni,00,14000,3000,,,,bm103,1\n"
                                              "g,00,14000,3000,,,,BM103,1\ni,00,15000,3000,,,,BM103,1\n"},
                                             survey);
  const auto& checks = files[0].runs[0].end.checks;
  ASSERT_EQ(checks.findings.size(), 1u);
  EXPECT_EQ(checks.findings[0].line, 3);
  EXPECT_EQ(checks.findings[0].text, "bm103 is no known point: the control list has BM103");
  EXPECT_FALSE(checks.findings[0].fails);
  EXPECT_EQ(checks.problem,
            "sequence not understood (BM103 after bm103: the names differ in case or blanks) at line 5");
}

// The hint compares names without regard to case and blanks, and names them only while
// they are short: a name of megabytes is not held again in the run's problem and verdict.
TEST(SectionChecks, TheHintOfANameKeyedAnotherWay) {
  const std::string longName(300, 'P');
  const struct {
    const char* name;
    std::string foresight, backsight;
    std::string problem;
  } cases[] = {
      {"case", "tp1", "TP1", "sequence not understood (TP1 after tp1: the names differ in case or blanks) at line 4"},
      {"blanks", "TP 1", "TP1\t",
       "sequence not understood (TP1\t after TP 1: the names differ in case or blanks) at line 4"},
      {"another name", "TP1", "TP2", "sequence not understood at line 4"},
      {"one more letter", "TP1", "TP1A", "sequence not understood at line 4"},
      {"long names", longName + "a", longName + "A",
       "sequence not understood (the name and the one before differ in case or blanks) at line 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Survey survey;
    const auto files =
        TopconView::RecordFiles({"b,0,L,BM1,50,\ng,00,15000,3000,,,,BM1,1\ni,00,14000,3000,,,," + c.foresight +
                                 ",1\ng,00,14000,3000,,,," + c.backsight + ",1\ni,00,15000,3000,,,,BM1,1\n"},
                                survey);
    EXPECT_EQ(files[0].runs[0].end.checks.problem, c.problem);
  }
}

}  // namespace

namespace {

TEST(SectionChecks, WithoutRegardToCaseTheSameNamesMatch) {
  Survey survey;
  survey.settings.ignoreCase = true;
  survey.known.IgnoreCase();
  ASSERT_TRUE(TopconView::ReadControlList("bm103 50\n", TopconView::Encoding::kLatin1, survey.known));
  // bm103 -> BM103 -> bm103: +1.5 - 1.4 + 1.4 - 1.5 = 0.
  const auto files = TopconView::RecordFiles({"b,0,L,Bm103,50,\n"
                                              "g,00,15000,3000,,,,BM103,1\ni,00,14000,3000,,,,bm103,1\n"
                                              "g,00,14000,3000,,,,BM103,1\ni,00,15000,3000,,,,bm103,1\n"},
                                             survey);
  const auto& run = files[0].runs[0];
  EXPECT_TRUE(run.end.checks.findings.empty());
  EXPECT_TRUE(run.end.checks.problem.empty());
  EXPECT_EQ(run.header.startPoint, "BM103");
  ASSERT_TRUE(run.end.checks.closure);
  EXPECT_EQ(run.end.checks.closure->point, "BM103");
  EXPECT_EQ(run.end.checks.closure->knownBy, "control list line 1");
  EXPECT_NEAR(run.end.checks.closure->misclosure, 0.0, 1e-6);
  EXPECT_EQ(run.points.back().name, "BM103");
}

}  // namespace

namespace {

// A limit breached on a spur: the finding as a record, and the spur's end told at the
// file's end as ending on no known height, never as a closure on nothing.
TEST(SectionChecks, ALimitBreachedOnASpurIsARecordAndTheSpurEndsOnNoHeight) {
  Survey survey;
  survey.settings.maxSight = 50;
  survey.settings.acceptOpen = true;
  const auto files =
      TopconView::RecordFiles({"b,0,A,BM1,100,\ng,00,15000,6000,,,,BM1,1\ni,00,10000,3000,,,,TP1,1\n"}, survey);
  const auto& checks = files[0].runs[0].end.checks;
  ASSERT_EQ(checks.findings.size(), 1u);
  EXPECT_EQ(checks.findings[0].kind, TopconView::FindingKind::kLongSight);
  EXPECT_EQ(checks.findings[0].line, 2);
  EXPECT_EQ(checks.findings[0].value, 60.0);
  EXPECT_EQ(checks.findings[0].limit, 50.0);
  EXPECT_STREQ(TopconView::FindingName(checks.findings[0].kind), "longSight");
  ASSERT_EQ(files[0].totals.closures.size(), 1u);
  const Closure& late = files[0].totals.closures[0];
  EXPECT_TRUE(late.knownBy.empty());
  EXPECT_EQ(late.verdict.kind, Verdict::kOutside) << "it failed its limit: no better at the end";

  std::string text;
  {
    TopconView::StringSink sink(text);
    TopconView::TextOutput out(sink);
    TopconView::ReducedFile file;
    file.closures = TopconView::LateClosures(1, [&](std::size_t) { return late; });
    TopconView::WriteFileEnd(out, file, "Run", "file1.txt", std::nullopt, false);
  }
  EXPECT_EQ(text, "Run 1 \" A\" ends on TP1: FAILED: line 2: sight 60.00 m, longer than 50.00 m\n");
}

// What the checks say of each run, by its name: its final verdict, its judged closures
// (its own and any told later) and its findings.
std::map<std::string, std::string> RunsSaid(const std::vector<RecordingSink>& files,
                                            const std::vector<std::string>& names) {
  std::map<std::string, std::string> said;
  for (std::size_t f = 0; f < files.size(); ++f) {
    for (const auto& run : files[f].runs) {
      const auto& checks = run.end.checks;
      Verdict::Kind verdict = checks.verdict.kind;
      std::string closures;
      for (const Closure& section : checks.sections) closures += " " + Said(section);
      if (checks.closure) closures += " " + Said(*checks.closure);
      for (const RecordingSink& later : files) {
        for (const Closure& closure : later.totals.closures) {
          if (closure.file != names[f] || closure.run != run.header.number) continue;
          verdict = closure.verdict.kind;
          if (!closure.knownBy.empty()) closures += " " + Said(closure);
        }
      }
      std::string text = std::string(TopconView::WordsOf(verdict).name) + closures;
      for (const auto& finding : checks.findings) text += "; " + finding.text;
      said[run.header.name] = text;
    }
  }
  return said;
}

// Day 1 levels a loop from BM1 (keyed 100) through the junction J1 and back: +1.5 - 1.0 =
// +0.5 to J1, +1.2 - 1.7003 = -0.5003 back. Day 2 and day 3 key J1 (100.5000 and
// 100.5043) and level J1 -> BM1: +1.4 - 1.9 = -0.5 and +1.4 - 1.9043 = -0.5043. One
// station a section, 3 mm allowed (--tolerance-stations 3). Every keyed height is known
// before any run is judged, and of two heights for J1 the file whose name as given sorts
// first gives it: the verdicts are the same in every order of the files.
TEST(SectionChecks, TheSameVerdictsInEveryOrderOfTheFiles) {
  const std::string_view day1 =
      "b,0,L1,BM1,100,\ng,00,15000,3000,,,,BM1,1\ni,00,10000,3000,,,,J1,1\n"
      "g,00,12000,3000,,,,J1,1\ni,00,17003,3000,,,,BM1,1\n";
  const std::string_view day2 = "b,0,L2,J1,100.5,\ng,00,14000,3000,,,,J1,1\ni,00,19000,3000,,,,BM1,1\n";
  const std::string_view day3 = "b,0,L3,J1,100.5043,\ng,00,14000,3000,,,,J1,1\ni,00,19043,3000,,,,BM1,1\n";
  struct Case {
    const char* name;
    const char* control;
    std::vector<std::pair<std::string, std::string_view>> files;
    std::map<std::string, std::string> said;  // by hand; empty: only the same in every order
    std::int64_t failed;
  };
  const Case cases[] = {
      {"days 1 and 3: J1 100.5043 cuts the loop, +0.5 - 0.5043 = -4.3 mm and -0.5003 + 0.5043 = +4.0 mm",
       "",
       {{"day1.txt", day1}, {"day3.txt", day3}},
       {{" L1", "failed J1 -4.3 BM1 +4.0"}, {" L3", "within BM1 +0.0"}},
       1},
      {"days 1, 2 and 3: day2.txt sorts first, J1 is 100.5000: the loop +0.0 and -0.3 mm, day 3 "
       "100.5 - 0.5043 = 99.9957 on BM1, -4.3 mm",
       "",
       {{"day1.txt", day1}, {"day2.txt", day2}, {"day3.txt", day3}},
       {{" L1", "within J1 +0.0 BM1 -0.3"},
        {" L2", "within BM1 +0.0"},
        {" L3",
         "failed BM1 -4.3; J1 given 100.5043 m by run 1 and 100.5000 m by run 1 of day2.txt; the run is "
         "reduced from 100.5000 m"}},
       1},
      {"in folders the name as given decides: a/day3.txt sorts first, J1 is 100.5043; day 2 "
       "100.5043 - 0.5 = 100.0043 on BM1, +4.3 mm",
       "",
       {{"b/day1.txt", day1}, {"a/day3.txt", day3}, {"c/day2.txt", day2}},
       {{" L1", "failed J1 -4.3 BM1 +4.0"},
        {" L2",
         "failed BM1 +4.3; J1 given 100.5000 m by run 1 and 100.5043 m by run 1 of a/day3.txt; the run is "
         "reduced from 100.5043 m"},
        {" L3", "within BM1 +0.0"}},
       2},
      {"with a control list J1 checks nothing: the loop closes on BM1 -0.3 mm",
       "BM1 100\n",
       {{"day1.txt", day1}, {"day3.txt", day3}},
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::size_t> order(c.files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::optional<std::map<std::string, std::string>> first;
    do {
      std::vector<std::string_view> texts;
      std::vector<std::string> names;
      std::string shown;
      for (const std::size_t i : order) {
        texts.push_back(c.files[i].second);
        names.push_back(c.files[i].first);
        shown += c.files[i].first + " ";
      }
      SCOPED_TRACE(shown);
      Survey survey;
      survey.settings.tolerance = 3;
      survey.settings.per = TopconView::CheckSettings::Per::kStation;
      ASSERT_TRUE(TopconView::ReadControlList(c.control, TopconView::Encoding::kLatin1, survey.known));
      const std::map<std::string, std::string> said = RunsSaid(TopconView::RecordFiles(texts, names, survey), names);
      if (!c.said.empty()) EXPECT_EQ(said, c.said);
      if (first) EXPECT_EQ(said, *first);
      if (!first) first = said;
      EXPECT_EQ(survey.tally.failed, c.failed);
    } while (std::next_permutation(order.begin(), order.end()));
    if (c.said.empty()) EXPECT_EQ((*first).at(" L1"), "within BM1 -0.3");
  }
}

}  // namespace
