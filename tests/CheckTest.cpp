// The site check: every run's verdict, closures at every known point a run passes, known
// heights from a control list and across files, station limits, and verdicts that compare
// the values as printed.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/RecordingSink.h"
#include "view/leveling/ControlList.h"
#include "view/leveling/Judgements.h"

namespace {

using TopconView::CheckSettings;
using TopconView::RecordingSink;
using TopconView::Survey;
using TopconView::Verdict;

// The final verdict of every run of every file, in order: the verdict at the run's end,
// or, for a run that waited for a known height, that of its closure told later.
std::vector<Verdict> FinalVerdicts(const std::vector<RecordingSink>& files) {
  std::vector<Verdict> verdicts;
  for (std::size_t f = 0; f < files.size(); ++f) {
    for (const auto& run : files[f].runs) {
      Verdict verdict = run.end.checks.verdict;
      if (verdict.kind == Verdict::kWaiting) {
        const std::string file = "file" + std::to_string(f + 1) + ".txt";
        for (const auto& later : files) {
          for (const auto& closure : later.totals.closures) {
            if (closure.file == file && closure.run == run.header.number) verdict = closure.verdict;
          }
        }
      }
      verdicts.push_back(verdict);
    }
  }
  return verdicts;
}

void Control(Survey& survey, std::string_view list) {
  const TopconView::Status read = TopconView::ReadControlList(list, TopconView::Encoding::kLatin1, survey.known);
  ASSERT_TRUE(read) << read.Reason();
}

// Readings in scale code 0 are tenths of a millimetre, distances centimetres.
struct VerdictCase {
  const char* name;
  const char* control;
  std::vector<std::string_view> files;
  bool acceptOpen;
  std::vector<Verdict> verdicts;  // every run's, in order
};

const VerdictCase kVerdicts[] = {
    {"a backsight on another point where the foresight should be",
     "",
     {"b,0,L,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "g,00,12000,3000,,,,TP1,1\n"},
     false,
     {{Verdict::kNotChecked, "sequence not understood at line 3"}}},
    {"a file that ends on a backsight",
     "",
     {"b,0,L,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,15000,3000,,,,TP1,1\n"
      "g,00,12000,3000,,,,TP1,1\n"},
     false,
     {{Verdict::kNotChecked, "a station left unfinished at line 4"}}},
    {"a run that ends on a backsight before the next run",
     "",
     {"b,0,A,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "b,0,B,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,15000,3000,,,,BM1,1\n"},
     false,
     {{Verdict::kNotChecked, "a station left unfinished at line 2"}, {Verdict::kWithin, ""}}},
    {"an open line on no known point",
     "",
     {"b,0,L,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,TP1,1\n"},
     false,
     {{Verdict::kNotChecked, "no known height at its end (TP1)"}}},
    {"an open line accepted as a spur",
     "",
     {"b,0,L,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,TP1,1\n"},
     true,
     {{Verdict::kOpen, "ends on TP1, of no known height"}}},
    {"a start record of height 0 and no control list",
     "",
     {"b,0,L,BM1,0,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,15000,3000,,,,BM1,1\n"},
     false,
     {{Verdict::kNotChecked, "no start height"}}},
    {"a start record of height 0, the control list names the point",
     "BM1;100.0\n",
     {"b,0,L,BM1,0,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,15000,3000,,,,BM1,1\n"},
     false,
     {{Verdict::kWithin, ""}}},
    {"a run start record without points", "", {"b,0,L,BM1,100,\n"}, false, {{Verdict::kNotChecked, "no stations"}}},
    {"a benchmark passed 10 mm off: 12 mm * sqrt(0.06 km) allows 2.9 mm",
     "BM1 100\nBM2 100.490\nBM3 100.2\n",
     {"b,0,L,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,BM2,1\n"  // BM1 -> BM2: +1.5 - 1.0 = +0.5 on +0.490: +10 mm
      "g,00,12000,3000,,,,BM2,1\n"
      "i,00,15000,3000,,,,BM3,1\n"},  // BM2 -> BM3: +1.2 - 1.5 = -0.3 on -0.290: -10 mm of its own
     false,
     {{Verdict::kOutside, "misclosure outside the tolerance at BM2"}}},
    {"the error of one section is not carried into the next: +10 mm, then 0 mm",
     "BM1 100\nBM2 100.490\nBM3 100.19\n",
     {"b,0,L,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,BM2,1\n"  // +10 mm
      "g,00,12000,3000,,,,BM2,1\n"
      "i,00,15000,3000,,,,BM3,1\n"},  // -0.3 on 100.19 - 100.49 = -0.3: 0 mm (carried it would be +10)
     false,
     {{Verdict::kOutside, "misclosure outside the tolerance at BM2"}}},
    {"a run that closes on a height the next file gives",
     "",
     {"b,0,A,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,BM2,1\n",
      "b,0,B,BM2,100.4995,\n"
      "g,00,10000,3000,,,,BM2,1\n"
      "i,00,14995,3000,,,,BM1,1\n"},
     false,
     {{Verdict::kWithin, ""}, {Verdict::kWithin, ""}}},
};

TEST(Verdicts, EveryRunEndsInAVerdict) {
  for (const VerdictCase& c : kVerdicts) {
    SCOPED_TRACE(c.name);
    Survey survey;
    survey.settings.tolerance = 12;
    survey.settings.acceptOpen = c.acceptOpen;
    Control(survey, c.control);
    const std::vector<Verdict> verdicts = FinalVerdicts(TopconView::RecordFiles(c.files, survey));
    ASSERT_EQ(verdicts.size(), c.verdicts.size());
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
      EXPECT_EQ(verdicts[i].kind, c.verdicts[i].kind) << "run " << i + 1 << ": " << verdicts[i].Reason();
      EXPECT_EQ(verdicts[i].Reason(), c.verdicts[i].Reason()) << "run " << i + 1;
    }
  }
}

// A verdict's text cut short without being made whole: its first bytes at every limit
// are those of the whole text, across the words, the ": ", the reason's text and the
// point it names, and its length is the whole text's.
TEST(Verdicts, TheStartOfAVerdictsTextIsTheWholeTextsStart) {
  TopconView::Verdict named(TopconView::Verdict::kNotChecked, "no known height at its end (");
  named.named = TopconView::SharedName("BM12");
  named.at = named.text.size();
  named.text += ")";
  const TopconView::Verdict cases[] = {
      named,
      TopconView::Verdict(TopconView::Verdict::kOutside, "misses by 12.3 mm"),
      TopconView::Verdict(TopconView::Verdict::kWithin, ""),
  };
  // The texts as the listing shows them, by hand.
  const std::string texts[] = {"NOT CHECKED: no known height at its end (BM12)", "FAILED: misses by 12.3 mm",
                               "within the tolerance"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(TopconView::VerdictText(cases[i]), texts[i]);
    for (std::size_t limit = 0; limit <= texts[i].size() + 2; ++limit) {
      SCOPED_TRACE(texts[i] + " to " + std::to_string(limit) + " bytes");
      const TopconView::VerdictStart start = TopconView::VerdictTextStart(cases[i], limit);
      EXPECT_EQ(start.text, texts[i].substr(0, limit));
      EXPECT_EQ(start.size, texts[i].size());
    }
  }
}

TEST(Sections, ABenchmarkPassedMidRunClosesItsSectionAndHeightsGoOnFromTheStart) {
  Survey survey;
  survey.settings.tolerance = 12;
  Control(survey, "BM1 100\nBM2 100.490\nBM3 100.2\n");
  const auto files = TopconView::RecordFiles({"b,0,L,BM1,100,\n"
                                              "g,00,15000,3000,,,,BM1,1\n"
                                              "i,00,10000,3000,,,,BM2,1\n"
                                              "g,00,12000,3000,,,,BM2,1\n"
                                              "i,00,15000,3000,,,,BM3,1\n"},
                                             survey);
  const auto& checks = files[0].runs[0].end.checks;
  ASSERT_EQ(checks.sections.size(), 1u);
  const auto& passed = checks.sections[0];
  EXPECT_EQ(passed.from, "BM1");
  EXPECT_EQ(passed.point, "BM2");
  EXPECT_EQ(passed.line, 3);
  EXPECT_EQ(passed.knownBy, "control list line 2");
  EXPECT_NEAR(passed.misclosure, 10.0, 1e-6);
  EXPECT_NEAR(passed.lengthKm, 0.06, 1e-12);
  EXPECT_NEAR(*passed.tolerance, 12 * std::sqrt(0.06), 1e-9);
  EXPECT_FALSE(passed.Within());
  ASSERT_TRUE(checks.closure);
  EXPECT_EQ(checks.closure->section, 2);
  EXPECT_EQ(checks.closure->from, "BM2");
  EXPECT_NEAR(checks.closure->computed, 100.2, 1e-9) << "not reset to BM2's known height, which gives 100.19";
  // The section's own difference, 1.2 - 1.5 = -0.3 m, against 100.2 - 100.49 = -0.29 m.
  EXPECT_NEAR(checks.closure->observed, -0.3, 1e-9);
  EXPECT_NEAR(checks.closure->misclosure, -10.0, 1e-6);
  EXPECT_EQ(survey.tally.failed, 1);
}

// Run A in one file ends on BM2, which run B in the other file starts on; B ends on BM1,
// where A starts. A: 100 + 1.5 - 1.0 = 100.5 on BM2 given 100.4990: +1.0 mm.
// B: 100.4990 + 1.0 - 1.4990 = 100.0 on BM1 given 100: 0.0 mm. Every keyed height is
// known before any run is reduced: each run closes at its own end, in either order.
TEST(Closures, AcrossTwoFilesInBothOrders) {
  constexpr std::string_view kA = "b,0,A,BM1,100,\ng,00,15000,3000,,,,BM1,1\ni,00,10000,3000,,,,BM2,1\n";
  constexpr std::string_view kB = "b,0,B,BM2,100.499,\ng,00,10000,3000,,,,BM2,1\ni,00,14990,3000,,,,BM1,1\n";
  for (const bool aFirst : {true, false}) {
    SCOPED_TRACE(aFirst ? "A, then B" : "B, then A");
    Survey survey;
    const auto files = TopconView::RecordFiles(aFirst ? std::vector{kA, kB} : std::vector{kB, kA}, survey);
    const auto& a = files[aFirst ? 0 : 1].runs[0].end.checks;
    const auto& b = files[aFirst ? 1 : 0].runs[0].end.checks;
    ASSERT_TRUE(a.closure);
    ASSERT_TRUE(b.closure);
    EXPECT_EQ(a.closure->knownBy, aFirst ? "run 1 of file2.txt" : "run 1 of file1.txt");
    EXPECT_EQ(b.closure->knownBy, aFirst ? "run 1 of file1.txt" : "run 1 of file2.txt");
    EXPECT_NEAR(a.closure->misclosure, 1.0, 1e-6);
    EXPECT_NEAR(b.closure->misclosure, 0.0, 1e-6);
    EXPECT_TRUE(files[0].totals.closures.empty() && files[1].totals.closures.empty()) << "nothing waits";
    EXPECT_EQ(survey.tally.closed, 2);
  }
}

// The pass that reads the keyed heights before the reduction sees only the run start
// records, and numbers runs and lines as the whole journal does: a sight before any run
// start record opens run 1; "b" BM1 150 m (mode 2, millimetres) is run 2 at line 3; the
// "c" record's P9 123.4567 m run 3 at line 6, without the run's name in front; a zero
// height keys nothing; a second height of BM1 later in the file leaves the first.
TEST(KeyedHeights, TheRunStartRecordsAsTheJournalHasThem) {
  constexpr std::string_view kText =
      "g,00,15000,3000,,,,X,1\n"
      "a,1,Job,Part,\n"
      "b,2,L1,BM1,150000,\n"
      "g,00,14235,3012,0,0,0,BM1,1\n"
      "i,40,12108,2987,0,0,0,TP1,1\n"
      "c,3,L2,2,,P9,1234567,\n"
      "b,0,L3,BM3,0,\n"
      "b,0,L4,BM1,99,\n"
      "b,0,L5,bm7,5,\n";
  for (const bool ignoreCase : {false, true}) {
    SCOPED_TRACE(ignoreCase ? "names in upper case" : "names as read");
    TopconView::KnownHeights known;
    known.BeginFile(0, "day.txt");
    TopconView::KeyedHeights keyed(ignoreCase);
    Topcon::ParseText(kText, keyed.Target());
    keyed.Finish();
    keyed.AddTo(known);
    EXPECT_EQ(known.Size(), 3u);
    const TopconView::KnownHeight* bm1 = known.Find("BM1");
    ASSERT_NE(bm1, nullptr);
    EXPECT_EQ(bm1->height, 150.0);
    EXPECT_EQ(bm1->run, 2);
    EXPECT_EQ(bm1->line, 3);
    const TopconView::KnownHeight* p9 = known.Find("P9");
    ASSERT_NE(p9, nullptr);
    EXPECT_EQ(p9->height, 123.4567);
    EXPECT_EQ(p9->run, 3);
    EXPECT_EQ(p9->line, 6);
    EXPECT_EQ(known.Find("BM3"), nullptr);
    EXPECT_EQ(known.Find("X"), nullptr);
    EXPECT_EQ(known.Find("TP1"), nullptr);
    EXPECT_NE(known.Find(ignoreCase ? "BM7" : "bm7"), nullptr);
    // The whole journal numbers them alike.
    const TopconView::RecordingSink journal = TopconView::Record(kText);
    ASSERT_EQ(journal.runs.size(), 6u);
    EXPECT_EQ(journal.runs[1].header.number, bm1->run);
    EXPECT_EQ(journal.runs[1].header.line, bm1->line);
    EXPECT_EQ(journal.runs[2].header.startPoint, "P9");
    EXPECT_EQ(journal.runs[2].header.number, p9->run);
  }
}

TEST(KnownHeights, TwoHeightsOfOnePointAreReportedWithBothSourcesAndTheControlListWins) {
  struct Case {
    const char* start;
    std::size_t findings;
  };
  for (const Case& c : {Case{"100.0005", 1}, Case{"100.00005", 0}}) {
    SCOPED_TRACE(c.start);
    Survey survey;
    Control(survey, "# benchmarks\nBM1;100.0000\n");
    const std::string text =
        std::string("b,0,L,BM1,") + c.start + ",\ng,00,15000,3000,,,,BM1,1\ni,00,15000,3000,,,,BM1,1\n";
    const auto files = TopconView::RecordFiles({text}, survey);
    const auto& checks = files[0].runs[0].end.checks;
    ASSERT_EQ(checks.findings.size(), c.findings);
    if (c.findings > 0) {
      EXPECT_EQ(
          checks.findings[0].text,
          "BM1 given 100.0005 m by run 1 and 100.0000 m by control list line 2; the run is reduced from 100.0000 m");
      EXPECT_FALSE(checks.findings[0].fails);
    }
    EXPECT_EQ(*checks.startHeight, 100.0);
    EXPECT_EQ(checks.startFrom, "control list line 2");
  }
}

TEST(ControlList, EachSeparatorHeaderCommentsAndLineEnds) {
  const char* lists[] = {
      "point;height\r\nBM1;100.0\r\nBM2;100.5\r\n",
      "# office list\nBM1\t100.0\t\"corner of the school\"\nBM2\t100.5\n",
      "name,height m\nBM1,100.0,kerb\n\nBM2,100.5\n",
      "BM1   100.0\n  BM2 100.50  \n",
      "\xEF\xBB\xBFpoint height\nBM1 +100\nBM2 100.5",
      // A Ctrl-Z ends the list, as old DOS tools write it, at a line's end or within one.
      "BM1;100.0\r\nBM2;100.5\r\n\x1A",
      "BM1;100.0\r\nBM2;100.5\x1A\x1A\x1A",
      "BM1;100.0\nBM2;100.5\n\x1A\nBM3;x\n",
  };
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    TopconView::KnownHeights known;
    ASSERT_TRUE(TopconView::ReadControlList(list, TopconView::Encoding::kLatin1, known));
    ASSERT_EQ(known.Size(), 2u);
    EXPECT_EQ(known.Find("BM1")->height, 100.0);
    EXPECT_EQ(known.Find("BM2")->height, 100.5);
  }
}

TEST(ControlList, LineEndsOfEveryKindInPiecesOfEverySize) {
  // One list with LF, CR LF and CR alone, fed whole and in pieces of 1 to 7 bytes, so that a
  // CR LF falls across two pieces too: the same four points with their lines. It ends at
  // its Ctrl-Z, whichever piece holds what follows.
  const std::string list =
      "# office\r\npoint;height\rBM1;100.0\nBM2;100.5\r\n\rBM3;99.25\rBM4;98.0\x1A\r\nBM5;x\r\n\x1A";
  for (std::size_t piece = 1; piece <= 8; ++piece) {
    SCOPED_TRACE(piece);
    TopconView::KnownHeights known;
    TopconView::ControlListReader reader(TopconView::Encoding::kLatin1, known);
    for (std::size_t at = 0; at < list.size(); at += piece) ASSERT_TRUE(reader.Feed(list.substr(at, piece)));
    EXPECT_EQ(known.Size(), 0u) << "nothing known before the end";
    ASSERT_TRUE(reader.End());
    ASSERT_EQ(known.Size(), 4u);
    EXPECT_EQ(known.Find("BM1")->line, 3);
    EXPECT_EQ(known.Find("BM2")->line, 4);
    EXPECT_EQ(known.Find("BM3")->line, 6);
    EXPECT_EQ(known.Find("BM4")->line, 7);
    EXPECT_EQ(known.Find("BM3")->height, 99.25);
  }
}

TEST(ControlList, ALineLongerThanTheBoundIsBadWhateverItHolds) {
  const std::size_t longest = TopconView::ControlListReader::kLongestLine;
  // A remark that makes the line exactly as long as the bound is kept; one byte more is not.
  const std::string fits = "BM1;100;" + std::string(longest - 8, 'r') + "\n";
  TopconView::KnownHeights known;
  ASSERT_TRUE(TopconView::ReadControlList(fits, TopconView::Encoding::kLatin1, known));
  EXPECT_EQ(known.Size(), 1u);
  const std::string over = "BM2;100\nBM1;100;" + std::string(longest - 7, 'r') + "\r\nBM3;1\n";
  for (const std::size_t piece : {std::size_t{1000}, over.size()}) {
    SCOPED_TRACE(piece);
    TopconView::KnownHeights none;
    TopconView::ControlListReader reader(TopconView::Encoding::kLatin1, none);
    TopconView::Status read;
    for (std::size_t at = 0; at < over.size() && read; at += piece) read = reader.Feed(over.substr(at, piece));
    if (read) read = reader.End();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.Reason(), "line 2: longer than 65536 bytes");
    EXPECT_EQ(none.Size(), 0u);
  }
}

// Without regard to case, a name the list gives twice in two cases is one point: its
// second height, if another, is named with the line of the first.
TEST(ControlList, WithoutRegardToCaseANameGivenTwiceIsOnePoint) {
  const struct {
    const char* list;
    const char* problem;  // none: read
  } cases[] = {
      {"BM1;100\nbm1;101\n", "line 2: bm1 is given another height on line 1"},
      {"bm1;100\nBm1;100.5\n", "line 2: Bm1 is given another height on line 1"},
      {"BM1;100\nbm1;100\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    TopconView::KnownHeights known;
    known.IgnoreCase();
    const TopconView::Status read = TopconView::ReadControlList(c.list, TopconView::Encoding::kLatin1, known);
    if (c.problem == nullptr) {
      ASSERT_TRUE(read) << read.Reason();
      ASSERT_EQ(known.Size(), 1u);
      EXPECT_EQ(known.Find("BM1")->height, 100.0);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.Reason(), c.problem);
    }
  }
}

TEST(ControlList, NamesInUtf8MatchTheFilesCodePage) {
  TopconView::KnownHeights known;
  ASSERT_TRUE(TopconView::ReadControlList("\xD0\xA0\xD0\xA0\x31;12.5\n", TopconView::Encoding::kWindows1251, known));
  EXPECT_NE(known.Find("\xD0\xD0\x31"), nullptr) << "RR1 in Cyrillic, as Windows-1251 bytes";
}

// Whether a list is UTF-8 is decided once, by its first line with a byte from 0x80 up. In
// windows-1251 the name "Р№5" is the bytes D0 B9 35, which are also the UTF-8 of "й5":
// after a first line of Windows-1251 ("# Репер": D0 E5 EF E5 F0) it stays those bytes;
// in a UTF-8 list "Рй5" (D0 A0 D0 B9 35) becomes the Windows-1251 bytes D0 E9 35.
TEST(ControlList, ItsEncodingIsDecidedOnceForTheList) {
  const struct {
    const char* name;
    const char* list;
    const char* point;  // the name as the data files' bytes
  } cases[] = {
      {"code page, decided by a comment", "# \xD0\xE5\xEF\xE5\xF0\n\xD0\xB9\x35;12.5\n", "\xD0\xB9\x35"},
      {"code page, decided by a name", "BM1;1\n\xCF\xD0;2\n\xD0\xB9\x35;12.5\n", "\xD0\xB9\x35"},
      {"UTF-8, decided by a comment", "# \xD0\xA0\xD0\xB5\xD0\xBF\n\xD0\xA0\xD0\xB9\x35;12.5\n", "\xD0\xE9\x35"},
      {"UTF-8, by its byte order mark", "\xEF\xBB\xBFpoint;height\n\xD0\xA0\xD0\xB9\x35;12.5\n", "\xD0\xE9\x35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TopconView::KnownHeights known;
    ASSERT_TRUE(TopconView::ReadControlList(c.list, TopconView::Encoding::kWindows1251, known));
    const TopconView::KnownHeight* found = known.Find(c.point);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->height, 12.5);
  }
  // A UTF-8 list with a name that is not: a bad line, named with the line that decided.
  TopconView::KnownHeights known;
  const TopconView::Status read =
      TopconView::ReadControlList("# \xD0\xA0\n\xCF\xD0;2\n", TopconView::Encoding::kWindows1251, known);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.Reason(), "line 2: \\xCF\\xD0 is not UTF-8, as line 1 is");
  EXPECT_EQ(known.Size(), 0u);
}

TEST(ControlList, ABadLineIsNamedWithItsNumberAndNothingIsKept) {
  const std::string huge = "1" + std::string(309, '0');  // 1e309, beyond a double
  const std::string hugeList = "BM1;" + huge + "\n";
  const std::string hugeProblem = "line 1: height \"" + huge + "\" is not a number in metres";
  struct Case {
    const char* list;
    const char* problem;
  };
  const Case cases[] = {
      {"BM1;100\nBM2;abc\n", "line 2: height \"abc\" is not a number in metres"},
      {"BM1;100\nBM2;100,5\n", "line 2: height \"100,5\" is not a number in metres"},
      {"BM1;100\nBM2\n", "line 2: no height for BM2"},
      {"BM1;100\n;100\n", "line 2: no point name"},
      {"BM1;100\n# a comment\nBM1;101\n", "line 3: BM1 is given another height on line 1"},
      {"BM1;100\nBM2;nan\n", "line 2: height \"nan\" is not a number in metres"},
      // A first line is a header only when its height field holds no digit and no number
      // word: otherwise a bad one is named, never dropped.
      {"BM1;100,0500\nBM2;100\n", "line 1: height \"100,0500\" is not a number in metres"},
      {"BM1;100.05x\n", "line 1: height \"100.05x\" is not a number in metres"},
      {"BM1;1e2\n", "line 1: height \"1e2\" is not a number in metres"},
      {"# list\n\nBM1;NaN\n", "line 3: height \"NaN\" is not a number in metres"},
      {"BM1;-inf\n", "line 1: height \"-inf\" is not a number in metres"},
      {"point;height\nname;height\n", "line 2: height \"height\" is not a number in metres"},
      // CR alone ends a line as LF and CR LF do.
      {"point;height\rBM1;100\rBM2;x\r", "line 3: height \"x\" is not a number in metres"},
      {"BM1;100\r\nBM2;100\rBM3;x\n", "line 3: height \"x\" is not a number in metres"},
      // Heights no point on the earth has, and a number beyond a double.
      {"BM1;10000000.5\n", "line 1: height 10000000.5 m is beyond any point on the earth"},
      {"BM1;-20000000\n", "line 1: height -20000000 m is beyond any point on the earth"},
      {hugeList.c_str(), hugeProblem.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    TopconView::KnownHeights known;
    const TopconView::Status read = TopconView::ReadControlList(c.list, TopconView::Encoding::kLatin1, known);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.Reason(), c.problem);
    EXPECT_EQ(known.Size(), 0u);
  }
}

// A station: backsight on BM1 1.5000 m at 30.00 m, foresights on TP1 1.5000 m and 1.5050 m
// (a spread of 5.0 mm) at 29.00 m: an imbalance of 1.00 m; a second station from TP1
// back to BM1 the same, accumulated 2.00 m. The lowest reading is 1.5000 m, the longest
// sight 30.00 m. The loop closes -5.0 mm, with no tolerance asked for.
constexpr std::string_view kStations =
    "b,0,L,BM1,100,\n"
    "g,00,15000,3000,,,,BM1,1\n"
    "i,00,15000,2900,,,,TP1,1\n"
    "i,00,15050,2900,,,,TP1,1\n"
    "g,00,15000,3000,,,,TP1,1\n"
    "i,00,15000,2900,,,,BM1,1\n"
    "i,00,15050,2900,,,,BM1,1\n";

TEST(StationLimits, JustInsideAndJustOutside) {
  struct Case {
    const char* name;
    void (*set)(CheckSettings&);
    const char* finding;  // the first; none: within the limit
  };
  const Case cases[] = {
      {"sight 30.00", [](CheckSettings& s) { s.maxSight = 30.00; }, nullptr},
      {"sight 29.99", [](CheckSettings& s) { s.maxSight = 29.99; }, "sight 30.00 m, longer than 29.99 m"},
      {"imbalance 1.00", [](CheckSettings& s) { s.maxImbalance = 1.00; }, nullptr},
      {"imbalance 0.99", [](CheckSettings& s) { s.maxImbalance = 0.99; },
       "station imbalance 1.00 m (backsight 30.00 m, foresight 29.00 m), more than 0.99 m"},
      {"accumulated 2.00", [](CheckSettings& s) { s.maxTotalImbalance = 2.00; }, nullptr},
      {"accumulated 1.99", [](CheckSettings& s) { s.maxTotalImbalance = 1.99; },
       "accumulated imbalance 2.00 m, more than 1.99 m"},
      {"spread 5.0", [](CheckSettings& s) { s.maxSpreadMm = 5.0; }, nullptr},
      {"spread 4.9", [](CheckSettings& s) { s.maxSpreadMm = 4.9; }, "readings of TP1 spread 5.0 mm, more than 4.9 mm"},
      {"reading 1.5000", [](CheckSettings& s) { s.minReading = 1.5; }, nullptr},
      {"reading 1.5001", [](CheckSettings& s) { s.minReading = 1.5001; }, "reading 1.5000 m, below 1.5001 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Survey survey;
    c.set(survey.settings);
    const auto files = TopconView::RecordFiles({kStations}, survey);
    const auto& checks = files[0].runs[0].end.checks;
    if (c.finding == nullptr) {
      EXPECT_TRUE(checks.findings.empty()) << checks.findings[0].text;
      EXPECT_EQ(checks.verdict.kind, Verdict::kClosed);
      EXPECT_EQ(survey.tally.failed, 0);
    } else {
      ASSERT_FALSE(checks.findings.empty());
      EXPECT_EQ(checks.findings[0].text, c.finding);
      EXPECT_EQ(checks.verdict.kind, Verdict::kOutside);
      EXPECT_EQ(survey.tally.failed, 1);
    }
  }
}

// Readings in hundredths of a millimetre (scale code 3): foresights on TP1 1.50000 and
// 1.50023 m, a spread of 0.23 mm; on BM1 1.50000 and 1.50030 m, 0.30 mm. A station read
// B F F B: differences 1.50000 - 1.00000 = +0.5000 m and 1.50040 - 1.00000 = +0.5004 m,
// 0.40 mm apart. A limit is compared as it was given; the value is shown with as many
// decimals as the limit, and at least the finding's own (0.1 mm), so the value shown decides.
TEST(StationLimits, AreComparedAsGiven) {
  constexpr std::string_view kSpreads =
      "b,0,L,BM1,100,\n"
      "g,03,150000,30000,,,,BM1,1\n"
      "i,03,150000,30000,,,,TP1,1\n"
      "i,03,150023,30000,,,,TP1,1\n"
      "g,03,150000,30000,,,,TP1,1\n"
      "i,03,150000,30000,,,,BM1,1\n"
      "i,03,150030,30000,,,,BM1,1\n";
  constexpr std::string_view kTwice =
      "b,0,L,BM1,100,\n"
      "g,03,150000,30000,,,,BM1,1\n"
      "i,03,100000,30000,,,,TP1,1\n"
      "i,03,100000,30000,,,,TP1,1\n"
      "g,03,150040,30000,,,,BM1,1\n";
  struct Case {
    const char* name;
    std::string_view text;
    void (*set)(CheckSettings&);
    std::vector<std::string> findings;
  };
  const std::string tp1 = "readings of TP1 spread ";
  const std::string bm1 = "readings of BM1 spread ";
  const std::string twice = "station differences +0.5000 m and +0.5004 m part by ";
  const Case cases[] = {
      {"spread 0.22",
       kSpreads,
       [](CheckSettings& s) { s.maxSpreadMm = 0.22; },
       {tp1 + "0.23 mm, more than 0.22 mm", bm1 + "0.30 mm, more than 0.22 mm"}},
      {"spread 0.23", kSpreads, [](CheckSettings& s) { s.maxSpreadMm = 0.23; }, {bm1 + "0.30 mm, more than 0.23 mm"}},
      {"spread 0.25", kSpreads, [](CheckSettings& s) { s.maxSpreadMm = 0.25; }, {bm1 + "0.30 mm, more than 0.25 mm"}},
      {"spread 0.26", kSpreads, [](CheckSettings& s) { s.maxSpreadMm = 0.26; }, {bm1 + "0.30 mm, more than 0.26 mm"}},
      {"spread 0.29", kSpreads, [](CheckSettings& s) { s.maxSpreadMm = 0.29; }, {bm1 + "0.30 mm, more than 0.29 mm"}},
      {"spread 0.3: 0.30 is not beyond", kSpreads, [](CheckSettings& s) { s.maxSpreadMm = 0.3; }, {}},
      // In tenths, as before: 0.23 is shown 0.2, not beyond 0.2.
      {"spread 0.2", kSpreads, [](CheckSettings& s) { s.maxSpreadMm = 0.2; }, {bm1 + "0.3 mm, more than 0.2 mm"}},
      {"spread 0.225",
       kSpreads,
       [](CheckSettings& s) { s.maxSpreadMm = 0.225; },
       {tp1 + "0.230 mm, more than 0.225 mm", bm1 + "0.300 mm, more than 0.225 mm"}},
      {"station difference 0.35",
       kTwice,
       [](CheckSettings& s) { s.maxStationDifferenceMm = 0.35; },
       {twice + "0.40 mm, more than 0.35 mm"}},
      {"station difference 0.39",
       kTwice,
       [](CheckSettings& s) { s.maxStationDifferenceMm = 0.39; },
       {twice + "0.40 mm, more than 0.39 mm"}},
      {"station difference 0.4", kTwice, [](CheckSettings& s) { s.maxStationDifferenceMm = 0.4; }, {}},
      {"station difference 0.3",
       kTwice,
       [](CheckSettings& s) { s.maxStationDifferenceMm = 0.3; },
       {twice + "0.4 mm, more than 0.3 mm"}},
      // Metres: a sight of 30.000 m against 29.995 m, a reading of 1.00000 m against 1.00001 m.
      {"sight 29.995",
       kTwice,
       [](CheckSettings& s) { s.maxSight = 29.995; },
       {"sight 30.000 m, longer than 29.995 m", "sight 30.000 m, longer than 29.995 m",
        "sight 30.000 m, longer than 29.995 m", "sight 30.000 m, longer than 29.995 m"}},
      {"reading 1.00001",
       kTwice,
       [](CheckSettings& s) { s.minReading = 1.00001; },
       {"reading 1.00000 m, below 1.00001 m", "reading 1.00000 m, below 1.00001 m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Survey survey;
    c.set(survey.settings);
    const auto files = TopconView::RecordFiles({c.text}, survey);
    const auto& checks = files[0].runs[0].end.checks;
    std::vector<std::string> found;
    for (const auto& finding : checks.findings) found.push_back(finding.text);
    EXPECT_EQ(found, c.findings);
    EXPECT_EQ(checks.verdict.kind == Verdict::kOutside, !c.findings.empty());
  }
}

// Each kind of judgement by its one function. A station limit of 1.5 in its unit, given
// with fewer decimals than its row shows: a value off it by 0.4 of the row's last decimal
// is shown as 1.5 and keeps to it; one off by 0.6 is shown a last decimal beyond and
// breaks it (above for a most, below for the least, the lowest reading). A misclosure is
// judged as printed to 0.1 mm against its allowed value printed so.
TEST(Judgements, EachKindByItsOneFunction) {
  for (const TopconView::StationLimitInfo& limit : TopconView::StationLimits()) {
    SCOPED_TRACE(std::string(limit.option));
    const double step = std::pow(10.0, -limit.decimals) * (limit.least ? -1 : 1);
    CheckSettings settings;
    EXPECT_FALSE(TopconView::Breaks(settings, limit.limit, 1e6)) << "a limit not given is never broken";
    settings.*limit.setting = 1.5;
    EXPECT_FALSE(TopconView::Breaks(settings, limit.limit, 1.5));
    EXPECT_FALSE(TopconView::Breaks(settings, limit.limit, 1.5 + 0.4 * step));
    EXPECT_TRUE(TopconView::Breaks(settings, limit.limit, 1.5 + 0.6 * step));
    EXPECT_FALSE(TopconView::Breaks(settings, limit.limit, 1.5 - step)) << "the other side is no breach";
  }
  const struct {
    double misclosureMm;
    std::optional<double> allowedMm;
    bool within;
  } closures[] = {
      {1.04, 1.0, true},            // shown 1.0 against 1.0
      {1.06, 1.0, false},           // shown 1.1
      {-1.04, 1.0, true},           // its size
      {0.95, 0.96, true},           // both shown 1.0
      {0.94, 0.96, true},           // 0.9 against 1.0
      {0.96, 0.94, false},          // 1.0 against 0.9
      {250.0, std::nullopt, true},  // no tolerance: nothing to be outside
  };
  for (const auto& c : closures) {
    SCOPED_TRACE(c.misclosureMm);
    EXPECT_EQ(TopconView::WithinAllowed(c.misclosureMm, c.allowedMm), c.within);
  }
}

// A loop of one station on BM1 (100 m) read in scale code 3 (hundredths of a millimetre):
// backsight 1.50000 m, foresight 1.5 m less the misclosure. --tolerance-stations 1 allows
// 1 mm * sqrt(1 station) = 1.0 mm.
TEST(Tolerance, TheVerdictComparesTheValuesAsPrinted) {
  struct Case {
    const char* foresight;  // hundredths of a millimetre
    double misclosure;      // 150000 - foresight, in millimetres
    bool within;
  };
  const Case cases[] = {
      {"149896", 1.04, true},   // shown +1.0 against 1.0
      {"149894", 1.06, false},  // shown +1.1
      {"150104", -1.04, true},  // shown -1.0: its size 1.0 is not beyond 1.0
      {"150100", -1.00, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.foresight);
    Survey survey;
    survey.settings.tolerance = 1.0;
    survey.settings.per = CheckSettings::Per::kStation;
    const std::string text =
        std::string("b,0,L,BM1,100,\ng,03,150000,30000,,,,BM1,1\ni,03,") + c.foresight + ",30000,,,,BM1,1\n";
    const auto files = TopconView::RecordFiles({text}, survey);
    const auto& closure = files[0].runs[0].end.checks.closure;
    ASSERT_TRUE(closure);
    EXPECT_NEAR(closure->misclosure, c.misclosure, 1e-6);
    EXPECT_EQ(*closure->tolerance, 1.0);
    EXPECT_EQ(closure->Within(), c.within);
  }
}

// What a closure says of itself, which the listing, the closing line, the report's tables,
// chart and profile all show: a closure that cannot be judged is never outside, even
// with an allowed value worked out for it.
TEST(Tolerance, AClosureStandsNotCheckedClosedWithinOrOutside) {
  struct Case {
    const char* what;
    double misclosure;  // mm
    std::optional<double> allowed;
    const char* unchecked;
    Verdict::Kind standing;
  };
  const Case cases[] = {
      {"1.04 mm against 1.0, shown 1.0", 1.04, 1.0, "", Verdict::kWithin},
      {"1.06 mm against 1.0, shown 1.1", 1.06, 1.0, "", Verdict::kOutside},
      {"no tolerance", 250.0, std::nullopt, "", Verdict::kClosed},
      {"unjudged, with an allowed value", 9.0, 1.0, "distance missing at line 7", Verdict::kNotChecked},
      {"a misclosure that is no number", std::nan(""), std::nullopt, "", Verdict::kNotChecked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TopconView::Closure closure;
    closure.misclosure = c.misclosure;
    closure.tolerance = c.allowed;
    closure.unchecked = c.unchecked;
    EXPECT_EQ(closure.Standing(), c.standing);
  }
}

TEST(Tolerance, ANegativeOrMissingDistanceIsAFindingAndNeverANumberInAVerdict) {
  for (const char* distance : {"-3000", "nan"}) {
    SCOPED_TRACE(distance);
    Survey survey;
    survey.settings.tolerance = 12;
    const std::string text =
        std::string("b,0,L,BM1,100,\ng,00,15000,") + distance + ",,,,BM1,1\ni,00,15000,3000,,,,BM1,1\n";
    const auto files = TopconView::RecordFiles({text}, survey);
    const auto& checks = files[0].runs[0].end.checks;
    ASSERT_EQ(checks.findings.size(), 1u);
    EXPECT_EQ(checks.findings[0].line, 2);
    EXPECT_EQ(checks.findings[0].text, *distance == '-' ? "negative distance -30.00 m" : "distance missing");
    ASSERT_TRUE(checks.closure);
    EXPECT_EQ(checks.closure->unchecked, "distance missing or negative at line 2");
    EXPECT_EQ(checks.verdict.kind, Verdict::kNotChecked);
    EXPECT_EQ(survey.tally.notChecked, 1);
  }
}

// A sight no level makes (beyond 1 km) must not widen the tolerance with the length it
// gives: it is a note, as a negative one is, and the section is not checked. At 1 km
// exactly it is a length like any other. Distances are in hundredths of a metre.
TEST(Tolerance, ASightBeyondOneKilometreIsANoteAndItsSectionIsNotChecked) {
  const struct {
    const char* distance;
    const char* note;  // none: the distance is used
  } cases[] = {
      {"100000", nullptr},
      {"100001", "distance 1000.01 m, longer than any sight (1 km)"},
      {"30000000000000", "distance 300000000000.00 m, longer than any sight (1 km)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    Survey survey;
    survey.settings.tolerance = 12;
    const std::string text =
        std::string("b,0,L,BM1,100,\ng,00,15000,3000,,,,BM1,1\ni,00,15100,") + c.distance + ",,,,BM1,1\n";
    const auto files = TopconView::RecordFiles({text}, survey);
    const auto& checks = files[0].runs[0].end.checks;
    ASSERT_TRUE(checks.closure);
    if (c.note == nullptr) {
      EXPECT_TRUE(checks.findings.empty());
      EXPECT_EQ(checks.closure->unchecked, "");
      // -10.0 mm against 12 mm * sqrt(1.030 km) = 12.2 mm
      EXPECT_EQ(checks.verdict.kind, Verdict::kWithin);
      EXPECT_NEAR(checks.closure->lengthKm, 1.03, 1e-9);
      continue;
    }
    ASSERT_EQ(checks.findings.size(), 1u);
    EXPECT_EQ(checks.findings[0].line, 3);
    EXPECT_EQ(checks.findings[0].text, c.note);
    EXPECT_FALSE(checks.findings[0].fails);
    EXPECT_EQ(checks.closure->unchecked, "distance beyond 1 km at line 3");
    EXPECT_EQ(checks.verdict.kind, Verdict::kNotChecked);
    EXPECT_EQ(survey.tally.notChecked, 1);
  }
}

}  // namespace
