// The leveling reduction of runs: heights by the height of collimation, the station rules,
// the run checks, and closures on heights the file gives.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/support/RecordingSink.h"

namespace {

using TopconView::Record;
using TopconView::RecordingSink;

// Readings in scale code 0: tenths of a millimetre; distances in centimetres.
struct RunCase {
  const char* name;
  const char* text;
  std::map<std::int64_t, double> heights;  // reduced height by line; a line absent: unknown
  std::int64_t stations;
  double backsightSum;
  double foresightSum;
  double length;
  std::int64_t notUnderstood;
  std::optional<double> misclosureMm;  // of a closure known at the run's end
};

const RunCase kRuns[] = {
    {"plain line",
     "b,0,L,BM1,100,\n"
     "g,00,15000,3000,,,,BM1,1\n"
     "i,00,10000,2900,,,,TP1,1\n"
     "g,00,12000,2500,,,,TP1,1\n"
     "i,00,14000,2600,,,,BM2,1\n",
     {{1, 100.0}, {2, 100.0}, {3, 100.5}, {4, 100.5}, {5, 100.3}},
     2,
     2.7,
     2.4,
     110.0,
     0,
     std::nullopt},
    {"loop with a misclosure of +0.8 mm",
     "b,0,L,BM1,100,\n"
     "g,00,15234,3000,,,,BM1,1\n"
     "i,00,12102,3000,,,,TP1,1\n"
     "g,00,14021,3000,,,,TP1,1\n"
     "i,00,17145,3000,,,,BM1,1\n",
     {{1, 100.0}, {2, 100.0}, {3, 100.3132}, {4, 100.3132}, {5, 100.0008}},
     2,
     2.9255,
     2.9247,
     120.0,
     0,
     0.8},
    {"double readings in B F F B order are averaged per point",
     "b,0,L,BM1,100,\n"
     "g,00,15000,3000,,,,BM1,1\n"
     "i,00,10000,2000,,,,TP1,1\n"
     "i,00,10002,2200,,,,TP1,1\n"
     "g,00,15004,3200,,,,BM1,1\n"
     "g,00,11000,1000,,,,TP1,1\n"
     "i,00,12000,1000,,,,TP2,1\n",
     {{1, 100.0}, {2, 100.0}, {3, 100.5001}, {4, 100.5001}, {5, 100.0}, {6, 100.5001}, {7, 100.4001}},
     2,
     1.5002 + 1.1,
     1.0001 + 1.2,
     31.0 + 21.0 + 10.0 + 10.0,
     0,
     std::nullopt},
    {"B B F F order",
     "b,0,L,BM1,100,\n"
     "g,00,15000,3000,,,,BM1,1\n"
     "g,00,15002,3000,,,,BM1,1\n"
     "i,00,10000,3000,,,,TP1,1\n"
     "i,00,10004,3000,,,,TP1,1\n",
     {{1, 100.0}, {2, 100.0}, {3, 100.0}, {4, 100.4999}, {5, 100.4999}},
     1,
     1.5001,
     1.0002,
     60.0,
     0,
     std::nullopt},
    {"intermediates take the instrument's height minus their reading",
     "b,0,L,BM1,100,\n"
     "g,00,15000,3000,,,,BM1,1\n"
     "k,00,20000,1500,,,,S1,1\n"
     "k,00,5000,1500,,,,S2,1\n"
     "i,00,10000,3000,,,,TP1,1\n",
     {{1, 100.0}, {2, 100.0}, {3, 99.5}, {4, 101.0}, {5, 100.5}},
     1,
     1.5,
     1.0,
     60.0,  // intermediate sights are no part of the length
     0,
     std::nullopt},
    {"a backsight on another point than the last foresight",
     "b,0,L,BM1,100,\n"
     "g,00,15000,3000,,,,BM1,1\n"
     "i,00,10000,3000,,,,TP1,1\n"
     "g,00,12000,3000,,,,TP9,1\n"  // line 4
     "i,00,14000,3000,,,,TP2,1\n",
     {{1, 100.0}, {2, 100.0}, {3, 100.5}},
     1,
     1.5,
     1.0,
     60.0,
     4,
     std::nullopt},
    {"a foresight before any backsight",
     "b,0,L,BM1,100,\n"
     "i,00,10000,3000,,,,TP1,1\n"
     "g,00,12000,3000,,,,TP1,1\n",
     {{1, 100.0}},
     0,
     0,
     0,
     0,
     2,
     std::nullopt},
    {"a first backsight on another point than the start point",
     "b,0,L,BM1,100,\n"
     "g,00,15000,3000,,,,BM7,1\n"
     "i,00,10000,3000,,,,TP1,1\n",
     {{1, 100.0}},
     0,
     0,
     0,
     0,
     2,
     std::nullopt},
    {"a foresight on a second point within the station",
     "b,0,L,BM1,100,\n"
     "g,00,15000,3000,,,,BM1,1\n"
     "i,00,10000,3000,,,,TP1,1\n"
     "i,00,10000,3000,,,,TP2,1\n",  // line 4
     {{1, 100.0}, {2, 100.0}, {3, 100.5}},
     1,
     1.5,
     1.0,
     60.0,
     4,
     std::nullopt},
    {"a run without sights", "b,0,L,BM1,100,\n", {{1, 100.0}}, 0, 0, 0, 0, 0, std::nullopt},
    {"sights that were not committed take no part",
     "b,0,L,BM1,100,\n"
     "g,00,15000,3000,,,,BM1,1\n"
     "g,00,19999,3000,,,,XX\n"  // the record ends before its commit
     "i,00,10000,3000,,,,TP1,1\n",
     {{1, 100.0}, {2, 100.0}, {4, 100.5}},
     1,
     1.5,
     1.0,
     60.0,
     0,
     std::nullopt},
    {"a start point without a height gives differences but no heights",
     "b,0,L,BM1,0,\n"
     "g,00,15000,3000,,,,BM1,1\n"
     "i,00,10000,3000,,,,TP1,1\n",
     {},
     1,
     1.5,
     1.0,
     60.0,
     0,
     std::nullopt},
};

TEST(Reduction, RunsOfEveryKind) {
  for (const RunCase& c : kRuns) {
    SCOPED_TRACE(c.name);
    const RecordingSink journal = Record(c.text);
    ASSERT_EQ(journal.runs.size(), 1u);
    const TopconView::RecordedRun& run = journal.runs[0];
    // Every point comes out once, in the order of the file, held or not.
    std::int64_t previous = 0;
    for (const TopconView::RecordedPoint& point : run.points) {
      EXPECT_GT(point.line, previous);
      previous = point.line;
      const auto expected = c.heights.find(point.line);
      if (expected == c.heights.end()) {
        EXPECT_FALSE(point.reduction.height) << "line " << point.line << ": " << *point.reduction.height;
      } else {
        ASSERT_TRUE(point.reduction.height) << "line " << point.line;
        EXPECT_NEAR(*point.reduction.height, expected->second, 1e-9) << "line " << point.line;
      }
    }
    EXPECT_EQ(static_cast<std::int64_t>(run.points.size()), run.end.points);
    const TopconView::RunChecks& checks = run.end.checks;
    EXPECT_EQ(checks.stations, c.stations);
    EXPECT_NEAR(checks.backsightSum, c.backsightSum, 1e-9);
    EXPECT_NEAR(checks.foresightSum, c.foresightSum, 1e-9);
    EXPECT_NEAR(checks.Length(), c.length, 1e-9);
    EXPECT_EQ(checks.notUnderstood, c.notUnderstood);
    if (c.notUnderstood != 0) {
      EXPECT_EQ(checks.problem, "sequence not understood at line " + std::to_string(c.notUnderstood));
    }
    EXPECT_TRUE(checks.ArithmeticHolds());
    ASSERT_EQ(checks.closure.has_value(), c.misclosureMm.has_value());
    if (c.misclosureMm) EXPECT_NEAR(checks.closure->misclosure, *c.misclosureMm, 1e-6);
  }
}

TEST(Reduction, ARunEndsOnAnotherRunsStartPoint) {
  const RecordingSink journal = Record(
      "b,0,A,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,BM2,1\n"  // BM2 at 100.5000; the file gives 100.4990 below
      "c,3,B,1,,BM2,1004990,\n"     // a "c" record names its start point after the run
      "h,00,12000,3000,,,,BM2,1\n"
      "j,00,12500,3000,,,,BM1,1\n");  // BM1 at 100.4990 + 1.2 - 1.25 = 100.4490
  ASSERT_EQ(journal.runs.size(), 2u);
  // Run 1 ends on BM2, whose height comes only with run 2: its closure is told at the end.
  EXPECT_FALSE(journal.runs[0].end.checks.closure);
  ASSERT_EQ(journal.totals.closures.size(), 1u);
  const TopconView::Closure& late = journal.totals.closures[0];
  EXPECT_EQ(late.run, 1);
  EXPECT_EQ(late.point, "BM2");
  EXPECT_EQ(late.knownFrom, 2);
  EXPECT_NEAR(late.misclosure, 1.0, 1e-6);
  EXPECT_NEAR(late.lengthKm, 0.06, 1e-12);
  // Run 2 ends on BM1, given by run 1: its closure is known at once.
  const auto& closure = journal.runs[1].end.checks.closure;
  ASSERT_TRUE(closure);
  EXPECT_EQ(closure->knownFrom, 1);
  EXPECT_NEAR(closure->computed, 100.449, 1e-9);
  EXPECT_NEAR(closure->misclosure, 449.0, 1e-6);
}

// Runs waiting for heights given later are kept by the point they wait for; told, they
// still come in the order of the runs, whichever height was given first.
TEST(Reduction, RunsWaitingForLaterHeightsAreToldInTheirOrder) {
  const RecordingSink journal = Record(
      "b,0,A,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,X,1\n"  // X at 100 + 1.5 - 1.0 = 100.5
      "b,0,B,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,12000,3000,,,,Y,1\n"  // Y at 100.3
      "b,0,C,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,14000,3000,,,,X,1\n"  // X at 100.1
      "b,0,D,Y,100.3,\n"          // Y given first
      "b,0,E,X,100.2,\n");
  struct Expected {
    std::int64_t run;
    const char* point;
    double misclosureMm;
  };
  const Expected expected[] = {{1, "X", 300.0}, {2, "Y", 0.0}, {3, "X", -100.0}};
  ASSERT_EQ(journal.totals.closures.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].run);
    const TopconView::Closure& late = journal.totals.closures[i];
    EXPECT_EQ(late.run, expected[i].run);
    EXPECT_EQ(late.point, expected[i].point);
    EXPECT_EQ(late.from, "BM1");
    EXPECT_NEAR(late.misclosure, expected[i].misclosureMm, 1e-6);
  }
  EXPECT_EQ(journal.totals.waiting, 0);
}

TEST(Reduction, ToleranceGrowsWithTheSquareRootOfTheLength) {
  // A loop of 4 km (two sights of 1000 m each way) misclosing by 5 mm.
  const char* text =
      "b,0,L,BM1,100,\n"
      "g,00,15000,100000,,,,BM1,1\n"
      "i,00,10000,100000,,,,TP1,1\n"
      "g,00,10000,100000,,,,TP1,1\n"
      "i,00,14950,100000,,,,BM1,1\n";
  for (const auto& [tolerance, within] : {std::pair{2.6, true}, std::pair{2.4, false}}) {
    SCOPED_TRACE(tolerance);
    const RecordingSink journal = Record(text, tolerance);
    const auto& closure = journal.runs[0].end.checks.closure;
    ASSERT_TRUE(closure);
    EXPECT_NEAR(closure->misclosure, 5.0, 1e-6);
    EXPECT_NEAR(*closure->tolerance, tolerance * 2, 1e-9) << "sqrt(4 km) = 2";
    EXPECT_EQ(closure->Within(), within);
  }
}

TEST(Reduction, AStationTooLongToHoldEndsTheReduction) {
  std::string text = "b,0,L,BM1,100,\ng,00,15000,3000,,,,BM1,1\n";
  for (std::size_t i = 0; i < TopconView::RunReduction::kMaxStationPoints; ++i) text += "k,00,1,1,,,,S,1\n";
  const RecordingSink journal = Record(text);
  const TopconView::RecordedRun& run = journal.runs[0];
  EXPECT_EQ(run.points.size(), TopconView::RunReduction::kMaxStationPoints + 2);
  EXPECT_EQ(run.end.checks.problem, "station of more than 10000 sights at line 10002");
}

// A run's reduction is whole when only a missing check height keeps it from a verdict: the
// loops may then check it. Every other fault of the reduction makes it not whole; a
// distance the checks cannot count leaves its section's length unknown as well.
TEST(Reduction, AWholeReductionIsOneOfEveryStationUnderstoodAndMeasured) {
  struct Case {
    const char* name;
    const char* sights;  // after "b,0,L,BM1,100,"; readings in tenths of a millimetre, distances in centimetres
    bool whole, lengthKnown;
  };
  const Case cases[] = {
      {"one station to a point of no known height", "g,00,15000,3000,,,,BM1,1\ni,00,14000,3000,,,,BM2,1\n", true, true},
      {"no stations", "", false, true},
      {"a foresight distance negative", "g,00,15000,3000,,,,BM1,1\ni,00,14000,-3000,,,,BM2,1\n", false, false},
      {"a sight not understood", "g,00,15000,3000,,,,BM1,1\ni,00,14000,3000,,,,BM2,1\ng,00,15000,3000,,,,BM7,1\n",
       false, true},
      {"a station left unfinished", "g,00,15000,3000,,,,BM1,1\ni,00,14000,3000,,,,BM2,1\ng,00,15000,3000,,,,BM2,1\n",
       false, true},
      {"a sight longer than the limit (20 m)", "g,00,15000,3000,,,,BM1,1\ni,00,14000,3000,,,,BM2,1\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopconView::Survey survey;
    survey.settings.tolerance = 3;
    if (std::string_view(c.name).find("limit") != std::string_view::npos) survey.settings.maxSight = 20;
    const std::string text = std::string("b,0,L,BM1,100,\n") + c.sights;
    const auto files = TopconView::RecordFiles({text}, survey);
    const TopconView::RunChecks& checks = files[0].runs[0].end.checks;
    EXPECT_EQ(checks.Whole(), c.whole);
    EXPECT_EQ(checks.LengthKnown(), c.lengthKnown);
  }
}

}  // namespace
