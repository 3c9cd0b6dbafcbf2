// The free adjustment: the network held by the mean of its control heights, so that a
// disturbed benchmark shows as its difference from the network. Small networks worked out
// by hand (in the comments), and a grid against the bordered normal equations written out
// densely.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Adjusted.h"
#include "tests/support/DenseLeastSquares.h"
#include "tests/support/NetworkFixtures.h"
#include "tests/support/Written.h"
#include "view/adjustment/Adjustment.h"
#include "view/output/NetworkText.h"
#include "view/report/NetworkHtml.h"

namespace {

using TopconView::Adjusted;
using TopconView::Adjustment;
using TopconView::AdjustmentSettings;
using TopconView::Determination;
using TopconView::Network;
using TopconView::NetworkPoint;
using TopconView::Section;
using TopconView::Weighting;

constexpr double kMetres = 1e-7;  // heights to 0.0001 mm
constexpr double kMm = 1e-6;      // differences and standard deviations to 0.000001 mm

using TopconView::S;

const NetworkPoint* Find(const Adjustment& adjustment, const std::string& name) {
  for (const NetworkPoint& point : adjustment.points) {
    if (point.name == name) return &point;
  }
  return nullptr;
}

AdjustmentSettings Free(double sigma) {
  AdjustmentSettings settings{Weighting::kLength, sigma};
  settings.free = true;
  return settings;
}

struct ExpectedPoint {
  const char* name;
  Determination how;
  double height;                // metres
  std::optional<double> sigma;  // millimetres
};

struct ExpectedControl {
  const char* name;
  double difference;  // millimetres, adjusted minus listed
  double sigma;       // millimetres, a priori
  double standardised;
  bool suspect;
};

struct FreeCase {
  const char* name;
  Network network;
  AdjustmentSettings settings;
  std::vector<ExpectedPoint> points;
  std::vector<ExpectedControl> controls;
  std::optional<const char*> largest;
  std::vector<double> residuals;  // millimetres
  std::int64_t degreesOfFreedom;
};

// q' = q - 2 s / k + (sum of s) / k² (FreeDatum.h), s = Q 1 over the control points, with
// the network solved on its first control point; q' is the same for the difference of a
// control point from its listed height, whose s.d. is the a-priori sigma times sqrt q'.
const FreeCase kCases[] = {
    // A line A -> B -> C, 1 km each, exact: +1.000, +1.500; listed A 100, B 101.006 (6 mm
    // too high), C 102.500. Held on A: 100, 101, 102.5, minus listed 0, -6, 0 mm: the mean
    // is -2 mm, so every height goes up 2 mm: 100.002, 101.002, 102.502, differences +2,
    // -4, +2 mm. Q over A, B, C held on A: [0 0 0; 0 1 1; 0 1 2], s = 0, 2, 3, their sum
    // 5: q' = 5/9, 1 - 4/3 + 5/9 = 2/9, 2 - 2 + 5/9 = 5/9; s.d. 0.745356, 0.471405 mm;
    // tests 2 / 0.745356 = 2.683282, -4 / 0.471405 = -8.485281: B is suspect. No
    // redundancy: the heights' s.d. are the a-priori ones, the same.
    {"a line, its middle benchmark 6 mm high",
     {{{"A", 100.0, "control list line 1"}, {"B", 101.006, "control list line 2"}, {"C", 102.5, "control list line 3"}},
      {S("A", "B", 1.0, 1.0), S("B", "C", 1.5, 1.0)}},
     Free(1.0),
     {{"A", Determination::kAdjusted, 100.002, 0.7453560},
      {"B", Determination::kAdjusted, 101.002, 0.4714045},
      {"C", Determination::kAdjusted, 102.502, 0.7453560}},
     {{"A", 2.0, 0.7453560, 2.6832816, false},
      {"B", -4.0, 0.4714045, -8.4852814, true},
      {"C", 2.0, 0.7453560, 2.6832816, false}},
     "B",
     {0.0, 0.0},
     0},
    // A triangle A -> B -> C -> A, 1 km each: +1.000, +1.000, -1.997, which comes back 3 mm
    // high: v = -1 mm each, dof = 3 - (3 - 1) = 1, v'Pv = 3, s0 = sqrt 3 = 1.732051; with
    // sigma 2, 3 / 4 = 0.75 <= 3.84. Held on A: 100, 100.999, 101.998; listed A 100, B 101,
    // C 102.006 (6 mm too high): minus listed 0, -1, -8 mm, mean -3: 100.003, 101.002,
    // 102.001, differences +3, +2, -5 mm. Q over B, C held on A: [2 -1; -1 2]^-1 = [2 1;
    // 1 2] / 3, s = 0, 1, 1, sum 2: q' = 2/9, 2/3 - 2/3 + 2/9, the same: s.d. 2 sqrt(2/9) =
    // 0.942809 mm; tests 3.181981, 2.121320, -5.303301: C alone is suspect. The heights'
    // s.d. s0 sqrt(2/9) = 0.816497. The sections do not see the disturbed benchmark: their
    // residuals are the loop's alone. A spur C -> X, 1 km +0.500, hangs from C: X =
    // 102.501, s.d. sqrt(0.816497² + 2² 1) = 2.160247.
    {"a triangle with a misclosure, one benchmark 6 mm high, a spur from it",
     {{{"A", 100.0, "control list line 1"}, {"B", 101.0, "control list line 2"}, {"C", 102.006, "control list line 3"}},
      {S("A", "B", 1.0, 1.0), S("B", "C", 1.0, 1.0), S("C", "A", -1.997, 1.0), S("C", "X", 0.5, 1.0)}},
     Free(2.0),
     {{"A", Determination::kAdjusted, 100.003, 0.8164966},
      {"B", Determination::kAdjusted, 101.002, 0.8164966},
      {"C", Determination::kAdjusted, 102.001, 0.8164966},
      {"X", Determination::kSpur, 102.501, 2.1602469}},
     {{"A", 3.0, 0.9428090, 3.1819805, false},
      {"B", 2.0, 0.9428090, 2.1213203, false},
      {"C", -5.0, 0.9428090, -5.3033009, true}},
     "C",
     {-1.0, -1.0, -1.0, 0.0},
     1},
    // Two components: the line of the first case, and D (50) with a line to E (+0.250, 1
    // km), whose only control point D is held; F, a control point of no section, too. The
    // line is held by the mean of its own three.
    {"components with one control point each are held on it",
     {{{"A", 100.0, "control list line 1"},
       {"D", 50.0, "control list line 2"},
       {"B", 101.006, "control list line 3"},
       {"F", 70.0, "control list line 4"},
       {"C", 102.5, "control list line 5"}},
      {S("A", "B", 1.0, 1.0), S("D", "E", 0.25, 1.0), S("B", "C", 1.5, 1.0)}},
     Free(1.0),
     {{"A", Determination::kAdjusted, 100.002, 0.7453560},
      {"D", Determination::kFixed, 50.0, std::nullopt},
      {"E", Determination::kSpur, 50.25, 1.0},
      {"F", Determination::kFixed, 70.0, std::nullopt},
      {"B", Determination::kAdjusted, 101.002, 0.4714045}},
     {{"A", 2.0, 0.7453560, 2.6832816, false},
      {"B", -4.0, 0.4714045, -8.4852814, true},
      {"C", 2.0, 0.7453560, 2.6832816, false}},
     "B",
     {0.0, 0.0, 0.0},
     0},
    // One control point: nothing to compare, the network is held on it as without --free.
    // A to B and back, 1 km each, 2 mm high: B = 100.999, v = -1, -1 mm, v'Pv = 2, s0 =
    // sqrt 2, q(B) = 1/2: s.d. 1.
    {"one control point is held",
     {{{"A", 100.0, "first known height"}}, {S("A", "B", 1.0, 1.0), S("B", "A", -0.998, 1.0)}},
     Free(1.0),
     {{"A", Determination::kFixed, 100.0, std::nullopt}, {"B", Determination::kAdjusted, 100.999, 1.0}},
     {},
     std::nullopt,
     {-1.0, -1.0},
     1},
};

TEST(FreeAdjustment, SmallNetworksAsWorkedOutByHand) {
  for (const FreeCase& test : kCases) {
    SCOPED_TRACE(test.name);
    const Adjustment result = Adjusted(test.network, test.settings);
    EXPECT_TRUE(result.free);
    for (const ExpectedPoint& expected : test.points) {
      SCOPED_TRACE(expected.name);
      const NetworkPoint* point = Find(result, expected.name);
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->how, expected.how);
      ASSERT_TRUE(point->height.has_value());
      EXPECT_NEAR(*point->height, expected.height, kMetres);
      ASSERT_EQ(point->sigma.has_value(), expected.sigma.has_value());
      if (expected.sigma) EXPECT_NEAR(*point->sigma, *expected.sigma, kMm);
    }
    std::int64_t compared = 0, suspects = 0;
    for (const NetworkPoint& point : result.points) {
      compared += point.control.has_value();
      suspects += point.control && point.control->suspect;
    }
    EXPECT_EQ(compared, static_cast<std::int64_t>(test.controls.size()));
    EXPECT_EQ(result.compared, compared);
    for (const ExpectedControl& expected : test.controls) {
      SCOPED_TRACE(expected.name);
      const NetworkPoint* point = Find(result, expected.name);
      ASSERT_NE(point, nullptr);
      ASSERT_TRUE(point->control.has_value());
      const auto& control = *point->control;
      EXPECT_NEAR(control.difference, expected.difference, kMm);
      EXPECT_NEAR(control.listed + control.difference / 1000, *point->height, 1e-12);
      ASSERT_TRUE(control.sigma && control.standardised);
      EXPECT_NEAR(*control.sigma, expected.sigma, kMm);
      EXPECT_NEAR(*control.standardised, expected.standardised, 1e-6);
      EXPECT_EQ(control.suspect, expected.suspect);
    }
    EXPECT_EQ(result.controlSuspects, suspects);
    ASSERT_EQ(result.largestControl.has_value(), test.largest.has_value());
    if (test.largest) EXPECT_EQ(result.points[*result.largestControl].name, *test.largest);
    ASSERT_EQ(result.sections.size(), test.residuals.size());
    for (std::size_t s = 0; s < test.residuals.size(); ++s) {
      EXPECT_NEAR(result.sections[s].residual, test.residuals[s], kMm) << "section " << s;
    }
    EXPECT_EQ(result.test.degreesOfFreedom, test.degreesOfFreedom);
    EXPECT_TRUE(result.test.passed);
  }
}

// Held fixed at each control height, the triangle's sections take up the disturbed
// benchmark: B -> C and C -> A, which end at C, take its 6 mm besides the loop's own 3 mm,
// and the global test fails; the free network leaves the sections the loop's 3 mm.
TEST(FreeAdjustment, TheFixedAdjustmentSpreadsWhatTheFreeOneShows) {
  const Network network = kCases[1].network;
  AdjustmentSettings fixed = Free(2.0);
  fixed.free = false;
  const Adjustment held = Adjusted(network, fixed);
  const Adjustment free = Adjusted(network, Free(2.0));
  EXPECT_FALSE(held.free);
  // Fixed: v = H(to) - H(from) - difference with every height held: A -> B 1.000 - 1.000,
  // B -> C 1.006 - 1.000, C -> A -2.006 + 1.997 mm.
  EXPECT_NEAR(held.sections[0].residual, 0.0, kMm);
  EXPECT_NEAR(held.sections[1].residual, 6.0, kMm);
  EXPECT_NEAR(held.sections[2].residual, -9.0, kMm);
  EXPECT_EQ(held.test.degreesOfFreedom, 3);
  EXPECT_FALSE(held.test.passed);  // (36 + 81) / 4 = 29.25 > 7.81
  EXPECT_EQ(free.test.degreesOfFreedom, 1);
  EXPECT_TRUE(free.test.passed);
  for (const NetworkPoint& point : held.points) EXPECT_FALSE(point.control.has_value()) << point.name;
  EXPECT_EQ(held.compared, 0);
}

// A grid of 4 x 5 points with both diagonals in each cell and four control points at its
// corners, one of them 8 mm too low. The free solution must be that of the bordered normal
// equations of every height unknown and the one condition that the mean of the control
// points' heights is that of their listed ones, [N c; c' 0], whose inverse holds the
// cofactors of the heights on that datum in its upper left block.
TEST(FreeAdjustment, AgreesWithTheBorderedNormalEquations) {
  constexpr int kRows = 4, kColumns = 5;
  const auto name = TopconView::GridPoint;
  // The heights the grid's differences are made from, before their noise.
  const auto truth = [](int r, int c) { return 100.0 + 0.05 * r + 0.03 * c; };
  Network network;
  network.fixed = {{name(0, 0), truth(0, 0), "control"},
                   {name(0, kColumns - 1), truth(0, kColumns - 1), "control"},
                   {name(kRows - 1, 0), truth(kRows - 1, 0) - 0.008, "control"},
                   {name(kRows - 1, kColumns - 1), truth(kRows - 1, kColumns - 1), "control"}};
  network.sections = TopconView::GridSections(kRows, kColumns);
  constexpr double kSigma = 1.5;
  const Adjustment result = Adjusted(network, Free(kSigma));

  const auto points = static_cast<Eigen::Index>(result.points.size());
  ASSERT_EQ(points, kRows * kColumns);
  const auto rows = static_cast<Eigen::Index>(result.sections.size());
  TestSupport::DenseLeastSquares dense(rows, points);
  for (Eigen::Index s = 0; s < rows; ++s) {
    const auto& section = result.sections[static_cast<std::size_t>(s)];
    dense.Observe(s, TestSupport::Column(static_cast<Eigen::Index>(section.from)),
                  TestSupport::Column(static_cast<Eigen::Index>(section.to)), section.observed.difference,
                  section.observed.lengthKm);
  }
  // The condition: the mean of the control points' heights is the mean of their listed ones.
  Eigen::VectorXd c = Eigen::VectorXd::Zero(points);
  double listedMean = 0;
  for (const auto& fixed : network.fixed) {
    c[static_cast<Eigen::Index>(Find(result, fixed.point) - result.points.data())] = 0.25;
    listedMean += fixed.height / 4;
  }
  dense.Condition(c, listedMean);
  const TestSupport::DenseSolution solution = dense.Solve();
  const Eigen::VectorXd& x = solution.x;
  const Eigen::MatrixXd& q = solution.qxx;
  const Eigen::VectorXd& v = solution.v;
  const double sigma0 = solution.sigma0 * 1000;

  EXPECT_EQ(result.test.degreesOfFreedom, rows - (points - 1));
  ASSERT_TRUE(result.test.sigma.has_value());
  EXPECT_NEAR(*result.test.sigma, sigma0, 1e-6);
  std::optional<std::size_t> largest;
  double largestTest = 0;
  for (Eigen::Index i = 0; i < points; ++i) {
    const NetworkPoint& point = result.points[static_cast<std::size_t>(i)];
    SCOPED_TRACE(point.name);
    EXPECT_NEAR(*point.height, x[i], 1e-9);
    ASSERT_TRUE(point.sigma.has_value());
    EXPECT_NEAR(*point.sigma, sigma0 * std::sqrt(q(i, i)), 1e-6);
    ASSERT_EQ(point.control.has_value(), c[i] != 0);
    if (!point.control) continue;
    const double sd = kSigma * std::sqrt(q(i, i));
    for (const auto& fixed : network.fixed) {
      if (fixed.point == point.name) EXPECT_NEAR(point.control->difference, (x[i] - fixed.height) * 1000, 1e-6);
    }
    EXPECT_NEAR(*point.control->sigma, sd, 1e-6);
    EXPECT_NEAR(*point.control->standardised, point.control->difference / sd, 1e-6);
    if (std::abs(point.control->difference / sd) > largestTest) {
      largestTest = std::abs(point.control->difference / sd);
      largest = static_cast<std::size_t>(i);
    }
  }
  EXPECT_EQ(result.largestControl, largest);
  EXPECT_EQ(result.points[*largest].name, name(kRows - 1, 0)) << "the disturbed corner shows the largest test";
  for (Eigen::Index s = 0; s < rows; ++s) {
    EXPECT_NEAR(result.sections[static_cast<std::size_t>(s)].residual, v[s] * 1000, 1e-6) << "section " << s;
  }
}

// The forms of the line whose B is 6 mm high (the first case): the listing's table of
// control heights, JSON and JSON lines with their members, the report's table. Without
// --free none of it.
TEST(FreeAdjustment, TheFormsShowEveryControlHeightAgainstTheNetwork) {
  const Adjustment free = Adjusted(kCases[0].network, kCases[0].settings);
  std::string listing;
  listing = TestSupport::Written(
      [&](TopconView::OutputBuffer& out) { TopconView::AppendNetworkBlock(out, free, std::nullopt); });
  for (const char* line :
       {"Network adjustment: 3 points (0 fixed, 3 adjusted), 2 sections, weights 1/length, free: 3 control heights "
        "compared, held by their mean\n",
        "  A       100.0020     0.75  adjusted (control list line 1)\n",
        "  control heights against the free network: point, listed m, adjusted m, difference mm, s.d. mm a priori, "
        "test\n",
        "  A       100.0000  100.0020    +2.00   0.75   +2.68\n",
        "  B       101.0060  101.0020    -4.00   0.47   -8.49 *  SUSPECT\n",
        "  C       102.5000  102.5020    +2.00   0.75   +2.68\n",
        "  * the largest test of a control height (difference / s.d.)\n",
        "  SUSPECT: 1 control height beyond 3.29, the critical value of the test, the largest first:\n"
        "    -8.49  B, control list line 2: -4.00 mm from its listed height\n"}) {
    EXPECT_NE(listing.find(line), std::string::npos) << line << "in\n" << listing;
  }

  std::string json;
  json = TestSupport::Written([&](TopconView::OutputBuffer& out) {
    TopconView::AppendJsonAdjustment(out, free, TopconView::Encoding::kLatin1);
  });
  const nlohmann::json document = nlohmann::json::parse(json);
  EXPECT_EQ(document["free"], true);
  EXPECT_EQ(document["compared"], 3);
  EXPECT_EQ(document["largestControl"], 1);
  EXPECT_EQ(document["controlSuspects"], 1);
  EXPECT_EQ(document["controlSuspectsLargestFirst"], nlohmann::json::array({1}));
  const nlohmann::json& b = document["points"][1];
  EXPECT_EQ(b["name"], "B");
  EXPECT_EQ(b["determined"], "adjusted");
  EXPECT_EQ(b["source"], "control list line 2");
  EXPECT_EQ(b["listed"], 101.006);
  EXPECT_NEAR(b["differenceMm"].get<double>(), -4.0, kMm);
  EXPECT_NEAR(b["differenceSd"].get<double>(), std::sqrt(2.0 / 9), kMm);
  EXPECT_NEAR(b["test"].get<double>(), -4.0 / std::sqrt(2.0 / 9), 1e-6);
  EXPECT_EQ(b["largest"], true);
  EXPECT_EQ(b["suspect"], true);
  EXPECT_EQ(document["points"][0]["largest"], false);

  std::string lines;
  lines = TestSupport::Written([&](TopconView::OutputBuffer& out) {
    TopconView::AppendJsonLinesAdjustment(out, free, TopconView::Encoding::kLatin1);
  });
  std::istringstream stream(lines);
  std::string line;
  std::vector<nlohmann::json> objects;
  while (std::getline(stream, line)) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 3u + 2u + 1u);
  EXPECT_EQ(objects[1]["type"], "networkPoint");
  EXPECT_EQ(objects[1]["suspect"], true);
  EXPECT_EQ(objects.back()["type"], "adjustment");
  EXPECT_EQ(objects.back()["largestControl"], 1);

  std::string html;
  html = TestSupport::Written(
      [&](TopconView::OutputBuffer& out) { TopconView::AppendNetworkHtml(out, free, std::nullopt); });
  EXPECT_TRUE(std::regex_search(
      html, std::regex("<tr class=\"largest suspect\"><td>B</td><td>101.0060</td><td>101.0020</td><td>-4.00</td>"
                       "<td>0.47</td><td>-8.49 \\* SUSPECT</td></tr>")))
      << html;
  // The suspects' lines as lines, not as escaped line ends.
  EXPECT_NE(html.find("the largest first:\n    -8.49  B, control list line 2: -4.00 mm from its listed height\n</pre>"),
            std::string::npos)
      << html;

  AdjustmentSettings fixed = kCases[0].settings;
  fixed.free = false;
  const Adjustment held = Adjusted(kCases[0].network, fixed);
  std::string text, document2, page;
  text = TestSupport::Written(
      [&](TopconView::OutputBuffer& out) { TopconView::AppendNetworkBlock(out, held, std::nullopt); });
  document2 = TestSupport::Written([&](TopconView::OutputBuffer& out) {
    TopconView::AppendJsonAdjustment(out, held, TopconView::Encoding::kLatin1);
  });
  page = TestSupport::Written(
      [&](TopconView::OutputBuffer& out) { TopconView::AppendNetworkHtml(out, held, std::nullopt); });
  EXPECT_EQ(text.find(", free"), std::string::npos) << text;
  EXPECT_EQ(text.find("control heights against"), std::string::npos) << text;
  EXPECT_FALSE(nlohmann::json::parse(document2).contains("free"));
  EXPECT_EQ(page.find("network-controls"), std::string::npos);
}

}  // namespace
