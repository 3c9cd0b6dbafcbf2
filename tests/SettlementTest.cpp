// Settlement between epochs: earlier epochs' point lists read back, and the present
// adjustment's heights compared with them. The expected changes, standard deviations,
// tests and rates are worked out by hand in each case.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "view/output/CsvWriter.h"
#include "view/output/SettlementText.h"
#include "view/settlement/Epoch.h"
#include "view/settlement/Settlement.h"
#include "view/text/OutputBuffer.h"
#include "view/text/TextOutput.h"
#include "view/text/TextSink.h"

namespace {

using TopconView::Alarm;
using TopconView::CompareEpochs;
using TopconView::Epoch;
using TopconView::EpochDate;
using TopconView::MovementVerdict;
using TopconView::ParseEpochDate;
using TopconView::PresentPoint;
using TopconView::ReadEpoch;
using TopconView::Settlement;

Epoch Read(const std::string& text, const std::string& file) {
  TopconView::Result<Epoch> epoch = ReadEpoch(text);
  EXPECT_TRUE(static_cast<bool>(epoch)) << epoch.Reason();
  if (!epoch) return {};
  epoch->file = file;
  return std::move(*epoch);
}

TEST(EpochDate, DaysOfTheCalendar) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> day;  // since 1970-01-01
  };
  const Case cases[] = {
      {"1970-01-01", 0},
      {"1970-03-01", 31 + 28},
      // 30 years of 365 days and 7 leap days (1972 to 1996): 10957, then 31 + 29 (2000 is one)
      {"2000-03-01", 11017},
      // 56 years of 365 days and 14 leap days (1972 to 2024): 20454, then the 304 days of
      // January to October and one
      {"2026-11-02", 20759},
      {"2024-02-29", 19782},
      {"2023-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},  // a century that is no leap year
      {"2026-13-01", std::nullopt},
      {"2026-04-31", std::nullopt},
      {"2026-4-30", std::nullopt},
      {"2026-04-30x", std::nullopt},
      {"26-04-2030", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<EpochDate> date = ParseEpochDate(c.text);
    ASSERT_EQ(date.has_value(), c.day.has_value());
    if (date) EXPECT_EQ(date->day, *c.day);
  }
  // Differences a calendar shows: October has 31 days, 2024 is a leap year.
  EXPECT_EQ(ParseEpochDate("2026-11-02")->day - ParseEpochDate("2026-10-02")->day, 31);
  EXPECT_EQ(ParseEpochDate("2025-01-01")->day - ParseEpochDate("2024-01-01")->day, 366);
  EXPECT_EQ(ParseEpochDate("2026-01-01")->day - ParseEpochDate("2025-01-01")->day, 365);
}

TEST(EpochFile, ReadsThePointListAsTheToolWritesIt) {
  // The date line, the point list's columns and one more, a fixed point of no s.d., a name
  // guarded against spreadsheets, a quoted one, a change point of one run (no mark: read
  // past), a point of no height, CR LF line ends.
  const Epoch epoch = Read(
      "# epoch 2026-11-02\r\n"
      "name,height_m,sd_mm,point,determined,determinations,spread_mm,run,kind\r\n"
      "BM1,100.0000,,network,fixed,1,,,benchmark\r\n"
      "S1,99.8761,0.41,intermediate,distributed,2,0.35,,stud\r\n"
      "'-S2,99.9000,0.50,network,adjusted,1,,,stud\r\n"
      "TP1@1,100.5786,0.26,change,distributed,1,,day1.txt:1,\r\n"
      "\"S,3\",98.1000,0.60,network,spur,1,,,\r\n"
      "TP4,,,network,none,0,,,\r\n",
      "epoch.csv");
  ASSERT_TRUE(epoch.date);
  EXPECT_EQ(epoch.date->text, "2026-11-02");
  ASSERT_EQ(epoch.points.size(), 5u);
  EXPECT_EQ(epoch.points[0].name, "BM1");
  EXPECT_EQ(epoch.points[0].height, 100.0);
  EXPECT_FALSE(epoch.points[0].sigmaMm);
  EXPECT_EQ(epoch.points[1].sigmaMm, 0.41);
  EXPECT_EQ(epoch.points[1].line, 4);
  EXPECT_EQ(epoch.points[2].name, "-S2");
  EXPECT_EQ(epoch.points[3].name, "S,3");
  EXPECT_FALSE(epoch.points[4].height);
  ASSERT_NE(epoch.Find("S,3"), nullptr);
  EXPECT_EQ(epoch.Find("S,3")->height, 98.1);
  EXPECT_EQ(epoch.Find("TP1@1"), nullptr);
  // An older list's header names the height "height".
  const Epoch older = Read("name,height,sd_mm,determined\nBM1,100.0000,,fixed\nS1,99.8761,0.41,adjusted\n", "old.csv");
  ASSERT_EQ(older.points.size(), 2u);
  EXPECT_EQ(older.points[1].height, 99.8761);
  EXPECT_EQ(older.points[1].sigmaMm, 0.41);
  // The apostrophe comes off what the point list guards, a one-character name too, and
  // stays on what it does not guard (a sign alone, a name that looks like no formula).
  const Epoch guarded = Read("name,height\n'=,1.0\n'-,2.0\n'x,3.0\n'@A,4.0\n", "guarded.csv");
  ASSERT_EQ(guarded.points.size(), 4u);
  EXPECT_EQ(guarded.points[0].name, "=");
  EXPECT_EQ(guarded.points[1].name, "'-");
  EXPECT_EQ(guarded.points[2].name, "'x");
  EXPECT_EQ(guarded.points[3].name, "@A");
  // Columns in another order, LF alone, no s.d. column, no date.
  const Epoch other = Read("height,name\n12.5,A\n", "other.csv");
  EXPECT_FALSE(other.date);
  ASSERT_EQ(other.points.size(), 1u);
  EXPECT_EQ(other.points[0].name, "A");
  EXPECT_EQ(other.points[0].height, 12.5);
}

TEST(EpochFile, ReadsBackEveryNameAsTheCsvFieldWritesIt) {
  // Names that a spreadsheet takes as formulas, a sign alone, a comma, a quote.
  const std::string names[] = {"=", "=SUM(A1)", "-", "+", "-1", "@A", "\tA", "x", "S,1", "S\"2", "'q"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TopconView::OutputBuffer row;
    row += "name,height\n";
    TopconView::AppendCsvField(row, name, true);
    row += ",1.0\n";
    const Epoch epoch = Read(std::string(row.view()), "names.csv");
    ASSERT_EQ(epoch.points.size(), 1u);
    EXPECT_EQ(epoch.points[0].name, name);
  }
}

TEST(EpochFile, RefusesABadLineWithItsNumber) {
  struct Case {
    const char* what;
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"a height with a decimal comma", "name,height,sd_mm\nA,1.0,\nB,\"98,765\",\n",
       "line 3: height \"98,765\" is not a number in metres"},
      {"a height in exponent notation", "name,height\nA,1e2\n", "line 2: height \"1e2\" is not a number in metres"},
      {"a height beyond the earth", "name,height\nA,12345678.0\n", "line 2: height 12345678.0 m is beyond any point"},
      {"a negative s.d.", "name,height,sd_mm\nA,1.0,-0.5\n", "line 2: s.d. \"-0.5\" is not a number of millimetres"},
      {"a point twice", "name,height\nA,1.0\nB,2.0\nA,1.0\n", "line 4: A is listed again (first on line 2)"},
      {"too few fields", "name,height,sd_mm\nA\n", "line 2: 1 fields, the header names 3"},
      {"no name", "name,height\n,1.0\n", "line 2: no point name"},
      {"an open quote", "name,height\n\"A,1.0\n", "line 2: a quoted field is not closed"},
      {"no header", "# a list\nA,1.0\n", "line 2: no header of a point list"},
      {"a control list, not a point list", "point;height m\nBM1;100.0\n", "line 1: no header of a point list"},
      {"a bad date", "# epoch 2026-02-30\nname,height\n", "line 1: the epoch's date \"2026-02-30\" is no day"},
      {"nothing", "", "no header of a point list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TopconView::Result<Epoch> epoch = ReadEpoch(c.text);
    ASSERT_FALSE(static_cast<bool>(epoch));
    EXPECT_EQ(epoch.Reason().rfind(c.reason, 0), 0u) << epoch.Reason();
  }
}

// A small settlement job: BM1 held fixed, studs S1 to S3. Epoch 1 (2026-10-02) and epoch 2
// (2026-11-01) are earlier lists; the present is 2026-12-01, 60 and 30 days later.
class SettlementJob : public testing::Test {
 protected:
  std::vector<PresentPoint> present = {
      {"BM1", "BM1", 100.0000, std::nullopt, true},
      {"S1", "S1", 99.8760, 0.30, false},  // settled since epoch 1
      {"S2", "S2", 99.9003, 0.30, false},  // barely moved
      {"S3", "S3", 98.0000, 0.20, false},  // set after epoch 1
  };
  Epoch first =
      Read("# epoch 2026-10-02\nname,height,sd_mm\nBM1,100.0000,\nS1,99.8800,0.40\nS2,99.9000,0.40\n", "first.csv");
  Epoch second = Read(
      "# epoch 2026-11-01\nname,height,sd_mm\nBM1,100.0000,\nS1,99.8790,0.40\nS2,99.9001,0.40\n"
      "S3,98.0010,0.10\n",
      "second.csv");
  TopconView::SettlementSettings settings{ParseEpochDate("2026-12-01"), "95", TopconView::kMovementCritical, 3.0};
};

TEST_F(SettlementJob, EachMovementWithItsStandardDeviationAndTest) {
  // Given in the wrong order, the epochs are put in the order of their dates.
  const Settlement settlement = CompareEpochs(present, {second, first}, settings);
  ASSERT_EQ(settlement.epochs.size(), 2u);
  EXPECT_EQ(settlement.epochs[0].file, "first.csv");
  ASSERT_EQ(settlement.points.size(), 4u);

  // BM1 is held fixed: not compared.
  EXPECT_TRUE(settlement.points[0].movements.empty());
  EXPECT_TRUE(settlement.points[0].missing.empty());
  EXPECT_EQ(settlement.fixed, 1);

  struct Expected {
    std::size_t point, epoch;
    double change, sd, test;
    MovementVerdict verdict;
    double perDay, perYear;
  };
  // S1 since epoch 1: 99.8760 - 99.8800 = -4.0 mm, s.d. sqrt(0.3^2 + 0.4^2) = 0.5 mm,
  // test -8.0, beyond 1.96: moved; over 60 days -0.0667 mm a day, -24.35 mm a year.
  // S1 since epoch 2: -3.0 mm, 0.5, -6.0, moved; 30 days: -0.1 a day, -36.525 a year.
  // S2 since epoch 1: +0.3 mm, 0.5, +0.6: not significant; +0.005 a day, +1.826 a year.
  // S2 since epoch 2: +0.2 mm, 0.5, +0.4: not significant; 0.00667 a day, 2.435 a year.
  // S3 since epoch 2: -1.0 mm, sqrt(0.2^2 + 0.1^2) = 0.2236, -4.472: moved.
  const Expected expected[] = {
      {1, 0, -4.0, 0.5, -8.0, MovementVerdict::kMoved, -4.0 / 60, -4.0 / 60 * 365.25},
      {1, 1, -3.0, 0.5, -6.0, MovementVerdict::kMoved, -0.1, -36.525},
      {2, 0, 0.3, 0.5, 0.6, MovementVerdict::kNotSignificant, 0.005, 1.82625},
      {2, 1, 0.2, 0.5, 0.4, MovementVerdict::kNotSignificant, 0.2 / 30, 0.2 / 30 * 365.25},
      {3, 0, -1.0, 0.223607, -4.472136, MovementVerdict::kMoved, -1.0 / 30, -1.0 / 30 * 365.25},
  };
  std::vector<std::size_t> seen(settlement.points.size());
  for (const Expected& e : expected) {
    SCOPED_TRACE(settlement.points[e.point].present.name + " movement " + std::to_string(seen[e.point]));
    const auto& movements = settlement.points[e.point].movements;
    ASSERT_LT(seen[e.point], movements.size());
    const TopconView::Movement& m = movements[seen[e.point]++];
    EXPECT_NEAR(m.changeMm, e.change, 1e-6);
    ASSERT_TRUE(m.sigmaMm && m.standardised && m.perDayMm && m.perYearMm);
    EXPECT_NEAR(*m.sigmaMm, e.sd, 1e-6);
    EXPECT_NEAR(*m.standardised, e.test, 1e-5);
    EXPECT_EQ(m.verdict, e.verdict);
    EXPECT_NEAR(*m.perDayMm, e.perDay, 1e-6);
    EXPECT_NEAR(*m.perYearMm, e.perYear, 1e-5);
  }
  // S3 is missing from epoch 1: named, not compared.
  EXPECT_EQ(settlement.points[3].movements.size(), 1u);
  EXPECT_EQ(settlement.points[3].movements[0].epoch, 1u);
  EXPECT_EQ(settlement.points[3].missing, std::vector<std::size_t>{0});
  EXPECT_EQ(settlement.compared, 3);
  EXPECT_EQ(settlement.moved, 2);  // S1 and S3
}

TEST_F(SettlementJob, TheAlarmLooksAtTheMovementSinceTheEarliestEpoch) {
  struct Case {
    const char* what;
    double alarm;
    Alarm s1, s2, s3;
    bool alarmed;
  };
  const Case cases[] = {
      // S1's -4.0 mm since epoch 1 is beyond 3 mm and significant: the alarm sounds.
      {"3 mm", 3.0, Alarm::kSounds, Alarm::kNone, Alarm::kNone, true},
      // Beyond 4.0 mm as shown it is not: 4.0 is no more than 4.
      {"4 mm", 4.0, Alarm::kNone, Alarm::kNone, Alarm::kNone, false},
      // S2's +0.3 mm is beyond 0.2 mm but not significant (test 0.6): named, no alarm;
      // S3's earliest epoch is epoch 2: -1.0 mm, significant.
      {"0.2 mm", 0.2, Alarm::kSounds, Alarm::kNotSignificant, Alarm::kSounds, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.alarmMm = c.alarm;
    const Settlement settlement = CompareEpochs(present, {first, second}, settings);
    EXPECT_EQ(settlement.points[0].alarm, Alarm::kNone);  // fixed
    EXPECT_EQ(settlement.points[1].alarm, c.s1);
    EXPECT_EQ(settlement.points[2].alarm, c.s2);
    EXPECT_EQ(settlement.points[3].alarm, c.s3);
    EXPECT_EQ(settlement.Alarmed(), c.alarmed);
  }
}

TEST_F(SettlementJob, TheSeriesOfEachPointSettlesFromItsFirstEpoch) {
  const Settlement settlement = CompareEpochs(present, {first, second}, settings);
  struct Entry {
    std::optional<std::size_t> epoch;
    double height, settlement;
  };
  struct Case {
    std::size_t point;
    std::vector<Entry> series;
  };
  // S1: 99.8800, 99.8790 (-1.0 mm), now 99.8760 (-4.0 mm); S2: +0.1 mm, then +0.3 mm; S3
  // from epoch 2, 98.0010, now 98.0000 (-1.0 mm); BM1, held fixed, has none.
  const Case cases[] = {
      {0, {}},
      {1, {{0, 99.8800, 0}, {1, 99.8790, -1.0}, {std::nullopt, 99.8760, -4.0}}},
      {2, {{0, 99.9000, 0}, {1, 99.9001, 0.1}, {std::nullopt, 99.9003, 0.3}}},
      {3, {{1, 98.0010, 0}, {std::nullopt, 98.0000, -1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(settlement.points[c.point].present.name);
    const auto& series = settlement.points[c.point].series;
    ASSERT_EQ(series.size(), c.series.size());
    for (std::size_t i = 0; i < series.size(); ++i) {
      EXPECT_EQ(series[i].epoch, c.series[i].epoch);
      EXPECT_DOUBLE_EQ(series[i].height, c.series[i].height);
      EXPECT_NEAR(series[i].settlementMm, c.series[i].settlement, 1e-6);
    }
  }
}

TEST_F(SettlementJob, AMarkThisSurveyLacksIsNamedAndAChangePointIsNoMark) {
  // S9 in both lists, S8 in the first alone, S7 of no height; none of them levelled now.
  // TP1, a turning point now and then (or a point levelled outside the network), is neither
  // compared nor missing.
  present.push_back({"TP1", "TP1", 98.5, 0.3, false, true});
  first = Read("name,height,sd_mm\nS9,97.0000,0.4\nTP1,98.0,0.3\nS8,97.5000,0.4\nS1,99.8800,0.40\n", "first.csv");
  second = Read("name,height,sd_mm\nS7,,\nS9,97.0001,0.4\nS1,99.8790,0.40\n", "second.csv");
  first.date = ParseEpochDate("2026-10-02");
  second.date = ParseEpochDate("2026-11-01");
  const Settlement settlement = CompareEpochs(present, {second, first}, settings);
  ASSERT_EQ(settlement.absent.size(), 2u);
  EXPECT_EQ(settlement.absent[0].name, "S9");
  EXPECT_EQ(settlement.absent[0].epoch, 1u);
  EXPECT_EQ(settlement.absent[1].name, "S8");
  EXPECT_EQ(settlement.absent[1].epoch, 0u);
  EXPECT_EQ(settlement.points.size(), 4u);  // BM1, S1, S2, S3
  EXPECT_EQ(settlement.compared, 1);        // S1: S2 and S3 are in neither list
}

TEST_F(SettlementJob, WithoutDatesTheEpochsKeepTheirOrderAndHaveNoRates) {
  first.date.reset();
  settings.present.reset();
  const Settlement settlement = CompareEpochs(present, {second, first}, settings);
  EXPECT_EQ(settlement.epochs[0].file, "second.csv");
  const TopconView::Movement& m = settlement.points[1].movements[0];
  EXPECT_NEAR(m.changeMm, -3.0, 1e-6);  // since second.csv, now the earliest
  EXPECT_FALSE(m.perDayMm);
  EXPECT_FALSE(m.perYearMm);
  // An s.d. neither list gives: the change is not tested.
  present[1].sigmaMm.reset();
  second.points[1].sigmaMm.reset();
  const Settlement untested = CompareEpochs(present, {second}, settings);
  EXPECT_EQ(untested.points[1].movements[0].verdict, MovementVerdict::kUntested);
  EXPECT_FALSE(untested.points[1].movements[0].standardised);
}

// The settlement block with a point of a name far longer than a piece of output: it is
// measured and written a piece at a time, and says what it says of the short name, its
// column as wide as the long name and two blanks.
TEST_F(SettlementJob, ALongNameIsWrittenAsAShortOneIs) {
  const auto block = [&](const std::string& name) {
    std::vector<PresentPoint> points = present;
    points[1].name = points[1].key = name;
    const std::string lists[] = {"# epoch 2026-10-02\nname,height,sd_mm\nBM1,100.0000,\n" + name + ",99.8800,0.40\n",
                                 "# epoch 2026-11-01\nname,height,sd_mm\nBM1,100.0000,\n" + name + ",99.8790,0.40\n"};
    std::string text;
    {
      TopconView::StringSink sink(text);
      TopconView::TextOutput out(sink);
      const Settlement settlement =
          CompareEpochs(points, {Read(lists[0], "first.csv"), Read(lists[1], "second.csv")}, settings);
      TopconView::AppendSettlementBlock(out.Buffer(), settlement, std::nullopt, &out);
      out.Flush();
    }
    return text;
  };
  const std::string longName(300000, 'L');
  const std::string shortBlock = block("S1"), longBlock = block(longName);
  // Row by row: a row that begins with a name's cell (7 wide for the short names) begins
  // with the long name's column instead; S1 becomes the long name wherever it stands.
  std::istringstream shortLines(shortBlock);
  std::string expected;
  for (std::string line; std::getline(shortLines, line);) {
    const std::string cell = line.size() >= 9 && line.starts_with("  ") ? line.substr(2, 7) : std::string();
    std::string first = cell.substr(0, cell.find(' '));
    if (first == "point" || first == "BM1" || first == "S1" || first == "S2" || first == "S3") {
      if (first == "S1") first = longName;
      line = "  " + first + std::string(longName.size() + 2 - first.size(), ' ') + line.substr(9);
    } else {
      for (std::size_t at = line.find(" S1 "); at != std::string::npos; at = line.find(" S1 ", at + 1)) {
        line.replace(at + 1, 2, longName);
      }
    }
    expected += line + '\n';
  }
  ASSERT_NE(shortBlock.find("ALARM: S1 "), std::string::npos) << shortBlock;
  ASSERT_EQ(longBlock.size(), expected.size());
  EXPECT_TRUE(longBlock == expected);  // (not printed: each is megabytes long)
}

TEST(MovementLevels, EachCriticalValueIsTheTwoSidedNormalQuantile) {
  // P(|Z| > c) = erfc(c / sqrt 2) is what the level leaves out.
  for (const TopconView::MovementLevel& level : TopconView::kMovementLevels) {
    SCOPED_TRACE(level.percent);
    EXPECT_NEAR(std::erfc(level.critical / std::sqrt(2.0)), 1 - std::stod(level.percent) / 100, 1e-12);
  }
  // A change of 1.1 mm of s.d. 0.5 mm (sqrt(0.3^2 + 0.4^2)): test 2.2, beyond 1.645 and 1.96,
  // within 2.576 and 3.291.
  const std::vector<PresentPoint> present = {{"S1", "S1", 100.0011, 0.3, false}};
  const Epoch earlier = Read("name,height,sd_mm\nS1,100.0000,0.4\n", "earlier.csv");
  struct Case {
    std::size_t level;
    MovementVerdict verdict;
  };
  const Case cases[] = {{0, MovementVerdict::kMoved},
                        {1, MovementVerdict::kMoved},
                        {2, MovementVerdict::kNotSignificant},
                        {3, MovementVerdict::kNotSignificant}};
  for (const Case& c : cases) {
    const TopconView::MovementLevel& level = TopconView::kMovementLevels[c.level];
    SCOPED_TRACE(level.percent);
    const Settlement settlement = CompareEpochs(present, {earlier}, {std::nullopt, level.percent, level.critical, {}});
    ASSERT_EQ(settlement.points[0].movements.size(), 1u);
    EXPECT_NEAR(*settlement.points[0].movements[0].standardised, 2.2, 1e-6);
    EXPECT_EQ(settlement.points[0].movements[0].verdict, c.verdict);
  }
}

TEST(EpochDates, AnEpochNotBeforeThePresentIsFound) {
  std::vector<Epoch> epochs(2);
  epochs[0].date = ParseEpochDate("2026-10-01");
  epochs[1].date = ParseEpochDate("2026-12-01");
  EXPECT_EQ(TopconView::EpochNotEarlier(epochs, ParseEpochDate("2026-12-01")), 1u);
  EXPECT_EQ(TopconView::EpochNotEarlier(epochs, ParseEpochDate("2026-12-02")), std::nullopt);
  EXPECT_EQ(TopconView::EpochNotEarlier(epochs, std::nullopt), std::nullopt);
}

}  // namespace
