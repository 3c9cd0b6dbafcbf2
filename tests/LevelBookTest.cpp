// The level book: each station's height of collimation, each sight's rise or fall, the
// full arithmetic check that covers intermediate sights, the two differences of a station
// read twice against their limit, and the corrections of the readings for collimation
// and for the earth's curvature and refraction. Every figure is worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "tests/support/RecordingSink.h"
#include "view/leveling/ReadingCorrection.h"

namespace {

using TopconView::CheckSettings;
using TopconView::Point;
using TopconView::RecordingSink;
using TopconView::Survey;
using TopconView::Verdict;

// Readings in scale code 0 are tenths of a millimetre, distances centimetres. Two
// stations with backsights of 20 m and foresights of 50 m, an intermediate sight (a kerb,
// 35 m) in the first:
//
//   line  point  back   inter  fore   dist   rise   fall   collim   reduced
//    2    BM1    1.4000               20.00                101.4000 100.0000
//    3    S1            0.9000        35.00  0.5000               100.5000
//    4    TP1                  1.1000 50.00         0.2000        100.3000
//    5    TP1    1.6000               20.00                101.9000 100.3000
//    6    BM2                  1.3000 50.00  0.3000               100.6000
//
// Rises 0.8 - falls 0.2 = 0.6 = backsights 3.0 - foresights 2.4 = 100.6 - 100.0. By heights
// of collimation: 101.4 x 2 + 101.9 x 1 = 304.7; - intermediates 0.9 - foresights 2.4 =
// 301.4 = 100.5 + 100.3 + 100.6, the reduced levels of the sights taken from them.
constexpr std::string_view kUnbalanced =
    "b,0,L,BM1,100,\n"
    "g,00,14000,2000,,,,BM1,1\n"
    "k,00,9000,3500,,,,S1 kerb,1\n"
    "i,00,11000,5000,,,,TP1,1\n"
    "g,00,16000,2000,,,,TP1,1\n"
    "i,00,13000,5000,,,,BM2,1\n";

const TopconView::RecordedPoint& AtLine(const TopconView::RecordedRun& run, std::int64_t line) {
  for (const TopconView::RecordedPoint& point : run.points) {
    if (point.line == line) return point;
  }
  throw std::runtime_error("no point at line " + std::to_string(line));
}

TEST(LevelBook, StationsRisesAndFallsAndHeightsOfCollimation) {
  const RecordingSink journal = TopconView::Record(kUnbalanced);
  ASSERT_EQ(journal.runs.size(), 1u);
  const auto& run = journal.runs[0];
  // Places along the run: a foresight at its station's end (20 + 50 m, then 70 + 20 + 50 m),
  // the kerb at the instrument's distance plus its own (20 + 35 m); a backsight has none.
  using Role = TopconView::PointReduction::Role;
  struct Row {
    std::int64_t line, station;
    std::optional<double> collimation, rise, reduced, alongKm;
    double sightKm;
    Role role;
  };
  const Row rows[] = {
      {2, 1, 101.4, std::nullopt, 100.0, std::nullopt, 0, Role::kBack},
      {3, 1, 101.4, 0.5, 100.5, 0.055, 0.035, Role::kSide},
      {4, 1, 101.4, -0.2, 100.3, 0.07, 0, Role::kTurning},
      {5, 2, 101.9, std::nullopt, 100.3, std::nullopt, 0, Role::kBack},
      {6, 2, 101.9, 0.3, 100.6, 0.14, 0, Role::kTurning},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("line " + std::to_string(row.line));
    const TopconView::RecordedPoint& point = AtLine(run, row.line);
    EXPECT_EQ(point.reduction.station, row.station);
    ASSERT_TRUE(point.reduction.collimation);
    EXPECT_NEAR(*point.reduction.collimation, *row.collimation, 1e-9);
    ASSERT_EQ(point.reduction.rise.has_value(), row.rise.has_value());
    if (row.rise) EXPECT_NEAR(*point.reduction.rise, *row.rise, 1e-9);
    EXPECT_NEAR(*point.reduction.height, *row.reduced, 1e-9);
    ASSERT_EQ(point.reduction.alongKm.has_value(), row.alongKm.has_value());
    if (row.alongKm) EXPECT_NEAR(*point.reduction.alongKm, *row.alongKm, 1e-12);
    EXPECT_NEAR(point.reduction.sightKm, row.sightKm, 1e-12);
    EXPECT_EQ(point.reduction.role, row.role);
  }
  EXPECT_EQ(AtLine(run, 1).reduction.role, Role::kStart);
  EXPECT_FALSE(AtLine(run, 3).reduction.afterForesight);  // the kerb, read before the foresight
  EXPECT_EQ(AtLine(run, 1).reduction.station, 0);         // the start point is in no station
  EXPECT_FALSE(AtLine(run, 1).reduction.collimation);

  ASSERT_EQ(run.stations.size(), 2u);
  // The turning point's height: 101.4 - 1.1 and 101.9 - 1.3; the chainage at the
  // foresight: 20 + 50 m, then 70 + 20 + 50 m.
  struct StationRow {
    std::int64_t number, line, intermediates;
    double collimation, difference, imbalance, accumulated, turning, chainageKm;
  };
  const StationRow stations[] = {{1, 4, 1, 101.4, 0.3, -30, -30, 100.3, 0.07},
                                 {2, 6, 0, 101.9, 0.3, -30, -60, 100.6, 0.14}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("station " + std::to_string(i + 1));
    const auto& station = run.stations[i];
    EXPECT_EQ(station.number, stations[i].number);
    EXPECT_EQ(station.line, stations[i].line);
    EXPECT_EQ(station.intermediates, stations[i].intermediates);
    EXPECT_NEAR(*station.collimation, stations[i].collimation, 1e-9);
    EXPECT_NEAR(station.difference, stations[i].difference, 1e-9);
    EXPECT_NEAR(station.imbalance, stations[i].imbalance, 1e-9);
    EXPECT_NEAR(station.accumulated, stations[i].accumulated, 1e-9);
    ASSERT_TRUE(station.foresightHeight);
    EXPECT_NEAR(*station.foresightHeight, stations[i].turning, 1e-9);
    EXPECT_NEAR(station.chainageKm, stations[i].chainageKm, 1e-12);
    EXPECT_FALSE(station.firstDifference);  // each point read once
    EXPECT_FALSE(station.DifferencesApartMm());
  }

  const auto& checks = run.end.checks;
  EXPECT_NEAR(checks.intermediateSum, 0.9, 1e-9);
  EXPECT_NEAR(checks.riseSum, 0.8, 1e-9);
  EXPECT_NEAR(checks.fallSum, 0.2, 1e-9);
  EXPECT_NEAR(checks.collimationSum, 101.4 * 2 + 101.9, 1e-9);
  EXPECT_NEAR(checks.reducedSum, 100.5 + 100.3 + 100.6, 1e-9);
  // Rises 0.8 - falls 0.2, backsights 3.0 - foresights 2.4, BM2 100.6 - BM1 100.0; the
  // backsight distances 2 x 20 m less the foresight ones 2 x 50 m.
  EXPECT_NEAR(checks.RisesLessFalls(), 0.6, 1e-9);
  EXPECT_NEAR(checks.Difference(), 0.6, 1e-9);
  ASSERT_TRUE(checks.HeightGained());
  EXPECT_NEAR(*checks.HeightGained(), 0.6, 1e-9);
  EXPECT_NEAR(checks.Imbalance(), -60, 1e-9);
  EXPECT_TRUE(checks.RiseFallHolds());
  EXPECT_TRUE(checks.CollimationHolds());
  EXPECT_TRUE(checks.findings.empty());
}

// An intermediate sight read after the foresight (B F I) is written before the change point,
// as a level book has it: B 1.4 -> S1 0.9 is a rise of 0.5, S1 -> TP1 1.1 a fall of 0.2,
// and the station's rises and falls add up to B - F = +0.3.
TEST(LevelBook, AnIntermediateSightReadAfterTheForesightComesBeforeItInTheBook) {
  const RecordingSink journal = TopconView::Record(
      "b,0,L,BM1,100,\n"
      "g,00,14000,2000,,,,BM1,1\n"
      "i,00,11000,5000,,,,TP1,1\n"
      "k,00,9000,3500,,,,S1,1\n");
  const auto& run = journal.runs[0];
  EXPECT_NEAR(*AtLine(run, 3).reduction.rise, -0.2, 1e-9);
  EXPECT_NEAR(*AtLine(run, 4).reduction.rise, 0.5, 1e-9);
  EXPECT_NEAR(*AtLine(run, 4).reduction.height, 100.5, 1e-9);
  EXPECT_TRUE(AtLine(run, 4).reduction.afterForesight);
  EXPECT_FALSE(AtLine(run, 3).reduction.afterForesight);  // the foresight itself
  const auto& checks = run.end.checks;
  EXPECT_NEAR(checks.riseSum, 0.5, 1e-9);
  EXPECT_NEAR(checks.fallSum, 0.2, 1e-9);
  EXPECT_TRUE(checks.RiseFallHolds());
  EXPECT_TRUE(checks.CollimationHolds());
  EXPECT_TRUE(checks.findings.empty());
}

// The two forms of the full check fail on sums that disagree by more than rounding.
TEST(LevelBook, TheFullArithmeticCheckFailsOnSumsThatDisagree) {
  TopconView::RunChecks checks;
  checks.stations = 2;
  checks.backsightSum = 3.0;
  checks.foresightSum = 2.4;
  checks.startHeight = 100.0;
  checks.endHeight = 100.6;
  checks.riseSum = 0.8;
  checks.fallSum = 0.2;
  checks.intermediateSum = 0.9;
  checks.collimationSum = 304.7;
  checks.reducedSum = 301.4;
  EXPECT_TRUE(checks.RiseFallHolds());
  EXPECT_TRUE(checks.CollimationHolds());
  struct Case {
    const char* name;
    void (*spoil)(TopconView::RunChecks&);
    bool riseFall, collimation;
  };
  const Case cases[] = {
      {"an intermediate sight read 1 mm wrong", [](auto& c) { c.intermediateSum += 0.001; }, true, false},
      {"a rise 1 mm too much", [](auto& c) { c.riseSum += 0.001; }, false, true},
      {"the end height 1 mm off", [](auto& c) { c.endHeight = 100.601; }, false, true},
      {"a reduced level 1 mm off", [](auto& c) { c.reducedSum += 0.001; }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopconView::RunChecks spoilt = checks;
    c.spoil(spoilt);
    EXPECT_EQ(spoilt.RiseFallHolds(), c.riseFall);
    EXPECT_EQ(spoilt.CollimationHolds(), c.collimation);
  }
}

// B F F B: backsight 1.5000, foresights 1.0000 and 1.0005, backsight again 1.5014. The
// first difference is 1.5000 - 1.0000 = +0.5000 m, the second 1.5014 - 1.0005 = +0.5009 m:
// they part by 0.9 mm. B B F F pairs the readings in the same order.
TEST(LevelBook, AStationReadTwiceComparesItsTwoDifferences) {
  constexpr std::string_view kBffb =
      "b,0,L,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,TP1,1\n"
      "i,00,10005,3000,,,,TP1,1\n"
      "g,00,15014,3000,,,,BM1,1\n";
  constexpr std::string_view kBbff =
      "b,0,L,BM1,100,\n"
      "g,00,15000,3000,,,,BM1,1\n"
      "g,00,15014,3000,,,,BM1,1\n"
      "i,00,10000,3000,,,,TP1,1\n"
      "i,00,10005,3000,,,,TP1,1\n";
  // What each reading of lines 2 to 5 is to the run: the foresight's first reading is where
  // the station turns, its second repeats it.
  using Role = TopconView::PointReduction::Role;
  using Roles = std::array<Role, 4>;
  const Roles bffb = {Role::kBack, Role::kTurning, Role::kTurningAgain, Role::kBack};
  const Roles bbff = {Role::kBack, Role::kBack, Role::kTurning, Role::kTurningAgain};
  struct Case {
    const char* name;
    std::string_view text;
    std::optional<double> limitMm;
    const char* finding;  // none: within the limit
    Roles roles;
  };
  const char* kFinding = "station differences +0.5000 m and +0.5009 m part by 0.9 mm, more than 0.5 mm";
  const Case cases[] = {
      {"B F F B, no limit", kBffb, std::nullopt, nullptr, bffb},
      {"B F F B, limit 0.5 mm", kBffb, 0.5, kFinding, bffb},
      {"B F F B, limit 0.9 mm: equal as printed", kBffb, 0.9, nullptr, bffb},
      {"B F F B, limit 1.0 mm", kBffb, 1.0, nullptr, bffb},
      {"B B F F, limit 0.5 mm", kBbff, 0.5, kFinding, bbff},
      {"B B F F, limit 1.0 mm", kBbff, 1.0, nullptr, bbff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Survey survey;
    survey.settings.maxStationDifferenceMm = c.limitMm;
    const auto files = TopconView::RecordFiles({c.text}, survey);
    const auto& run = files[0].runs[0];
    ASSERT_EQ(run.stations.size(), 1u);
    EXPECT_NEAR(*run.stations[0].firstDifference, 0.5, 1e-9);
    EXPECT_NEAR(*run.stations[0].secondDifference, 0.5009, 1e-9);
    ASSERT_TRUE(run.stations[0].DifferencesApartMm());
    EXPECT_NEAR(*run.stations[0].DifferencesApartMm(), 0.9, 1e-9);
    for (std::int64_t line = 2; line <= 5; ++line) {
      EXPECT_EQ(AtLine(run, line).reduction.role, c.roles[static_cast<std::size_t>(line - 2)]) << "line " << line;
    }
    const auto& checks = run.end.checks;
    if (c.finding == nullptr) {
      EXPECT_TRUE(checks.findings.empty()) << checks.findings[0].text;
      EXPECT_NE(checks.verdict.kind, Verdict::kOutside);
    } else {
      ASSERT_EQ(checks.findings.size(), 1u);
      EXPECT_EQ(checks.findings[0].line, 5);  // the station's last reading
      EXPECT_EQ(checks.findings[0].text, c.finding);
      EXPECT_TRUE(checks.findings[0].fails);
      EXPECT_EQ(checks.verdict.kind, Verdict::kOutside);
      EXPECT_EQ(survey.tally.failed, 1);
    }
  }
}

// The corrections move BM2 of kUnbalanced. Each station's backsight is 20 m, its
// foresight 50 m.
//   collimation c: each reading less d tan(c); a station's difference B - F grows by
//     (50 - 20) tan(c), two stations by 60 m x tan(c): 2.909 mm for c = 10".
//   curvature: each reading less (1 - k) d^2 / 2R; two stations grow by
//     2 (1 - k)(50^2 - 20^2) / (2 x 6 371 000 m): 0.287 mm with k = 0.13, 0.330 mm with k = 0.
//   the kerb S1 (35 m) lies 35 - 20 = 15 m further than the backsight: 15 m x tan(c).
TEST(LevelBook, CorrectionsOfTheReadingsMoveTheHeights) {
  const double tan10 = std::tan(10.0 / 3600 * std::numbers::pi / 180);
  const double curvature = 2 * 2100.0 / (2 * 6371000.0);  // without refraction
  struct Case {
    const char* name;
    void (*set)(CheckSettings&);
    double endMm;   // BM2 above 100.6 m
    double kerbMm;  // S1 above 100.5 m
    const char* named;
  };
  const Case cases[] = {
      {"none", [](CheckSettings&) {}, 0, 0, ""},
      {"collimation 10\"", [](CheckSettings& s) { s.collimationArcsec = 10; }, 60 * tan10 * 1000, 15 * tan10 * 1000,
       "collimation +10\" (-d tan c)"},
      {"collimation -10\"", [](CheckSettings& s) { s.collimationArcsec = -10; }, -60 * tan10 * 1000, -15 * tan10 * 1000,
       "collimation -10\" (-d tan c)"},
      {"curvature, k 0.13", [](CheckSettings& s) { s.curvature = true; }, 0.87 * curvature * 1000,
       0.87 * (35.0 * 35 - 20 * 20) / (2 * 6371000.0) * 1000, "curvature and refraction (k 0.13, -(1 - k) d^2 / 2R)"},
      {"curvature, k 0",
       [](CheckSettings& s) {
         s.curvature = true;
         s.refraction = 0;
       },
       curvature * 1000, (35.0 * 35 - 20 * 20) / (2 * 6371000.0) * 1000,
       "curvature and refraction (k 0, -(1 - k) d^2 / 2R)"},
  };
  // The hand figures themselves, to 0.001 mm.
  EXPECT_NEAR(cases[1].endMm, 2.909, 0.0005);
  EXPECT_NEAR(cases[3].endMm, 0.287, 0.0005);
  EXPECT_NEAR(cases[4].endMm, 0.330, 0.0005);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Survey survey;
    c.set(survey.settings);
    const auto files = TopconView::RecordFiles({kUnbalanced}, survey);
    const auto& run = files[0].runs[0];
    EXPECT_NEAR((*AtLine(run, 6).reduction.height - 100.6) * 1000, c.endMm, 1e-6);
    EXPECT_NEAR((*AtLine(run, 3).reduction.height - 100.5) * 1000, c.kerbMm, 1e-6);
    const auto& checks = run.end.checks;
    EXPECT_NEAR((*checks.endHeight - 100.6) * 1000, c.endMm, 1e-6);
    EXPECT_EQ(checks.corrections, c.named);
    // The sums and both forms of the full check use the corrected readings.
    EXPECT_TRUE(checks.ArithmeticHolds());
    EXPECT_TRUE(checks.RiseFallHolds());
    EXPECT_TRUE(checks.CollimationHolds());
    // The reading as read stays; the corrected one is beside it.
    EXPECT_NEAR(*AtLine(run, 2).reading, 1.4, 1e-12);
    EXPECT_EQ(AtLine(run, 2).reduction.corrected.has_value(), *c.named != '\0');
  }
}

// A reading whose distance the checks reject is used as read: a foresight at 1500 m
// (beyond any sight) and one at a negative distance are not corrected; the backsights at 20 m are
// (curvature: 0.87 x 20^2 / (2 x 6 371 000) m = 0.0273 mm less).
TEST(LevelBook, NoCorrectionAtADistanceTheChecksReject) {
  Survey survey;
  survey.settings.curvature = true;
  const auto files = TopconView::RecordFiles({"b,0,L,BM1,100,\n"
                                              "g,00,14000,2000,,,,BM1,1\ni,00,11000,150000,,,,TP1,1\n"
                                              "g,00,16000,2000,,,,TP1,1\ni,00,13000,-2000,,,,BM2,1\n"},
                                             survey);
  const auto& run = files[0].runs[0];
  ASSERT_TRUE(AtLine(run, 2).reduction.corrected.has_value());
  EXPECT_NEAR((*AtLine(run, 2).reduction.corrected - 1.4) * 1000, -0.87 * 400 / (2 * 6371000.0) * 1000, 1e-9);
  EXPECT_FALSE(AtLine(run, 3).reduction.corrected.has_value());
  EXPECT_FALSE(AtLine(run, 5).reduction.corrected.has_value());
}

// The tangent of the collimation correction, by its series, against the C library's to
// its last bits, up to the largest angle taken (600" = 0.002908882086657216 rad).
TEST(LevelBook, TheSeriesOfTheTangentAgreesWithTheLibrary) {
  for (const double arcsec : {0.001, 0.5, 4.5, 10.0, 60.0, 123.456, 300.0, 599.9, 600.0}) {
    SCOPED_TRACE(arcsec);
    const double x = arcsec / 3600 * std::numbers::pi / 180;
    EXPECT_NEAR(TopconView::SmallTangent(x), std::tan(x), 2.5e-16 * std::tan(x));
    EXPECT_EQ(TopconView::SmallTangent(-x), -TopconView::SmallTangent(x));
  }
}

}  // namespace
