// The least-squares adjustment of leveling networks: small networks whose results are
// worked out by hand (in the comments), the chi-square quantile against tabled values,
// and a network with fill-in against its normal equations inverted densely.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tests/support/Adjusted.h"
#include "tests/support/DenseLeastSquares.h"
#include "tests/support/NetworkFixtures.h"
#include "view/adjustment/Adjustment.h"
#include "view/adjustment/MinimumDegree.h"
#include "view/adjustment/PortableMath.h"
#include "view/adjustment/SparseLdl.h"
#include "view/adjustment/Statistics.h"

namespace {

using TopconView::Adjust;
using TopconView::Adjusted;
using TopconView::Adjustment;
using TopconView::AdjustmentSettings;
using TopconView::Determination;
using TopconView::FixedHeight;
using TopconView::Network;
using TopconView::NetworkPoint;
using TopconView::Section;
using TopconView::Weighting;

constexpr double kMetres = 1e-7;  // heights to 0.0001 mm
constexpr double kMm = 1e-6;      // residuals and standard deviations to 0.000001 mm

using TopconView::S;

const NetworkPoint* Find(const Adjustment& adjustment, const std::string& name) {
  for (const NetworkPoint& point : adjustment.points) {
    if (point.name == name) return &point;
  }
  return nullptr;
}

struct ExpectedPoint {
  const char* name;
  Determination how;
  std::optional<double> height;  // metres
  std::optional<double> sigma;   // millimetres
};

struct ExpectedSection {
  bool adjusted;
  double residual;  // millimetres
  double redundancy;
  std::optional<double> standardised;
};

struct NetworkCase {
  const char* name;
  Network network;
  AdjustmentSettings settings;
  std::vector<ExpectedPoint> points;
  std::vector<ExpectedSection> sections;
  std::int64_t degreesOfFreedom;
  std::optional<double> sigma;      // a-posteriori, mm per square root of a km
  std::optional<double> statistic;  // v'Pv / sigma²
  bool passed;
  std::optional<std::size_t> largest;
  std::int64_t undetermined;
};

// Each case's arithmetic is in its comment. v is the correction to the observed
// difference; qvv = qll - a Qxx a'; r = qvv p; w = v / (sigma sqrt(qvv)); the test
// compares v'Pv / sigma² with the chi-square quantile at 95 %.
const NetworkCase kNetworks[] = {
    // A single closed run from BM1 back to BM1, 3 km, that comes back 6 mm high: the loop's
    // one equation has no unknown, v = -6 mm, dof = 1, v'Pv = 36 / 3 = 12, sigma0 = sqrt(12)
    // = 3.464102; qvv = qll = 3, r = 1, w = -6 / (2 sqrt 3) = -1.732051; 12 / 4 = 3 <= 3.841.
    {"single closed run",
     {{{"BM1", 100.0, "control"}}, {S("BM1", "BM1", 0.006, 3.0)}},
     {Weighting::kLength, 2.0},
     {{"BM1", Determination::kFixed, 100.0, std::nullopt}},
     {{true, -6.0, 1.0, -1.7320508}},
     1,
     3.4641016,
     3.0,
     true,
     0,
     0},
    // A line from BM1 (100) over P to BM2 (102): 1 km +1.203, 3 km +0.801. It arrives
    // 2.004 - 2.000 = 4 mm high; the 4 mm go back in proportion to length: v = -1, -3 mm.
    // P = 100 + 1.203 - 0.001 = 101.202. N = 1/1 + 1/3 = 4/3, Qxx = 0.75; dof = 2 - 1 = 1;
    // v'Pv = 1 + 9/3 = 4, sigma0 = 2, sigma(P) = 2 sqrt(0.75) = 1.732051. qvv = 1 - 0.75 =
    // 0.25 and 3 - 0.75 = 2.25, r = 0.25, 0.75; w = -1 / 0.5 = -2 and -3 / 1.5 = -2 (the
    // first of equals is the largest). 4 / 1 > 3.841: the test fails.
    {"line between two fixed benchmarks",
     {{{"BM1", 100.0, "control"}, {"BM2", 102.0, "control"}}, {S("BM1", "P", 1.203, 1.0), S("P", "BM2", 0.801, 3.0)}},
     {Weighting::kLength, 1.0},
     {{"BM1", Determination::kFixed, 100.0, std::nullopt},
      {"BM2", Determination::kFixed, 102.0, std::nullopt},
      {"P", Determination::kAdjusted, 101.202, 1.7320508}},
     {{true, -1.0, 0.25, -2.0}, {true, -3.0, 0.75, -2.0}},
     1,
     2.0,
     4.0,
     false,
     0,
     0},
    // Day one levels from BM1 (50) to a new benchmark N1 and back, 2 km each way: +2.345,
    // -2.341. Day two levels from N1 to N2 and back, 1 km each way: +1.100, -1.098.
    // Normal equations, unknowns N1, N2:
    //   (1/2 + 1/2 + 1 + 1) N1 - 2 N2 = (2.345 + 2.341) / 2 + 50 - 1.100 - 1.098
    //   -2 N1 + 2 N2                  = 1.100 + 1.098
    // so N2 - N1 = 1.099 and N1 = 50 + 2.343 = 52.343, N2 = 53.442. v = -2, -2, -1, -1 mm;
    // dof = 4 - 2 = 2; v'Pv = 4/2 + 4/2 + 1 + 1 = 6, sigma0 = sqrt(3) = 1.732051.
    // Qxx(N1) = 1, Qxx(N2) = 1 + 1/2 = 1.5, Qxx(N1,N2) = 1: sigma = 1.732051, 2.121320.
    // qvv = 2 - 1 = 1 on day one (r = 0.5, w = -2 / 1 = -2), 1 - (1 + 1.5 - 2) = 0.5 on day
    // two (r = 0.5, w = -1 / sqrt(0.5) = -1.414214). 6 > 5.991: the test fails, narrowly.
    {"two days sharing a new benchmark",
     {{{"BM1", 50.0, "control"}},
      {S("BM1", "N1", 2.345, 2.0), S("N1", "BM1", -2.341, 2.0), S("N1", "N2", 1.100, 1.0), S("N2", "N1", -1.098, 1.0)}},
     {Weighting::kLength, 1.0},
     {{"BM1", Determination::kFixed, 50.0, std::nullopt},
      {"N1", Determination::kAdjusted, 52.343, 1.7320508},
      {"N2", Determination::kAdjusted, 53.442, 2.1213203}},
     {{true, -2.0, 0.5, -2.0}, {true, -2.0, 0.5, -2.0}, {true, -1.0, 0.5, -1.4142136}, {true, -1.0, 0.5, -1.4142136}},
     2,
     1.7320508,
     6.0,
     false,
     0,
     0},
    // A (10) to B 1 km +1.000, B to C 2 km +0.500, C to D 1 km +0.300, and one redundant
    // section A to C 1 km +1.503. The loop A B C A misses by 1.000 + 0.500 - 1.503 = -3 mm:
    // +3 mm spread over its 4 km: v(AB) = +0.75, v(BC) = +1.5, v(AC) = -0.75 (against the
    // loop's direction); the spur to D takes none. B = 11.00075, C = 11.50225, D = 11.80225.
    // dof = 4 - 3 = 1; v'Pv = 0.5625 + 2.25/2 + 0.5625 = 2.25, sigma0 = 1.5. Qxx: B and C
    // each 1 * 3 / 4 = 0.75 (two paths in parallel): sigma = 1.5 sqrt 0.75 = 1.299038. In a
    // single loop r = length / 4, w = misclosure / (sigma0 sqrt 4) = 3 / (1 * 2) = 1.5 in the
    // loop's direction; the spur C-D has r = 0 and no w, and D is a spur: C's variance
    // as adjusted plus the a-priori 1 mm over its 1 km, sqrt(1.5^2 0.75 + 1) = sqrt 2.6875
    // = 1.639360. 2.25 <= 3.841: passes.
    {"one redundant section",
     {{{"A", 10.0, "control"}},
      {S("A", "B", 1.000, 1.0), S("B", "C", 0.500, 2.0), S("C", "D", 0.300, 1.0), S("A", "C", 1.503, 1.0)}},
     {Weighting::kLength, 1.0},
     {{"A", Determination::kFixed, 10.0, std::nullopt},
      {"B", Determination::kAdjusted, 11.00075, 1.2990381},
      {"C", Determination::kAdjusted, 11.50225, 1.2990381},
      {"D", Determination::kSpur, 11.80225, 1.6393596}},
     {{true, 0.75, 0.25, 1.5}, {true, 1.5, 0.5, 1.5}, {true, 0.0, 0.0, std::nullopt}, {true, -0.75, 0.25, -1.5}},
     1,
     1.5,
     2.25,
     true,
     0,
     0},
    // The same by stations: A-B 4, B-C 8, C-D 3, A-C 4 stations; the loop has 16 stations:
    // v = +3 * 4/16, +3 * 8/16, 0, -3 * 4/16 = 0.75, 1.5, 0, -0.75 (the same shares).
    // Qxx(B) = 4 * 12 / 16 = 3, Qxx(C) = 12 * 4 / 16 = 3; v'Pv = 0.5625/4 + 2.25/8 +
    // 0.5625/4 = 0.5625, sigma0 = 0.75: sigma = 0.75 sqrt 3 = 1.299038, 1.299038; the spur D,
    // sqrt(0.75^2 3 + 0.5^2 3) = sqrt 2.4375 = 1.561249; w = 3 / (0.5 * sqrt 16) = 1.5 with
    // sigma 0.5 per station; 0.5625 / 0.25 = 2.25 <= 3.841.
    {"one redundant section weighted by stations",
     {{{"A", 10.0, "control"}},
      {S("A", "B", 1.000, 1.0, 4), S("B", "C", 0.500, 2.0, 8), S("C", "D", 0.300, 1.0, 3), S("A", "C", 1.503, 1.0, 4)}},
     {Weighting::kStations, 0.5},
     {{"B", Determination::kAdjusted, 11.00075, 1.2990381},
      {"C", Determination::kAdjusted, 11.50225, 1.2990381},
      {"D", Determination::kSpur, 11.80225, 1.5612495}},
     {{true, 0.75, 0.25, 1.5}, {true, 1.5, 0.5, 1.5}, {true, 0.0, 0.0, std::nullopt}, {true, -0.75, 0.25, -1.5}},
     1,
     0.75,
     2.25,
     true,
     0,
     0},
    // A (10) to B, 1 km +1; and a loop X Y Z of its own that reaches no fixed point: B is
    // A + 1 with no redundancy, a spur (dof 1 - 1 = 0, sigma from the a-priori 1.5: 1.5 sqrt 1);
    // X, Y and Z are not determined, their sections not adjusted, nothing is tested.
    {"a disconnected component",
     {{{"A", 10.0, "control"}},
      {S("A", "B", 1.0, 1.0), S("X", "Y", 2.0, 1.0), S("Y", "Z", 1.0, 1.0), S("Z", "X", -3.004, 1.0)}},
     {Weighting::kLength, 1.5},
     {{"A", Determination::kFixed, 10.0, std::nullopt},
      {"B", Determination::kSpur, 11.0, 1.5},
      {"X", Determination::kNotDetermined, std::nullopt, std::nullopt},
      {"Y", Determination::kNotDetermined, std::nullopt, std::nullopt},
      {"Z", Determination::kNotDetermined, std::nullopt, std::nullopt}},
     {{true, 0.0, 0.0, std::nullopt},
      {false, 0.0, 0.0, std::nullopt},
      {false, 0.0, 0.0, std::nullopt},
      {false, 0.0, 0.0, std::nullopt}},
     0,
     std::nullopt,
     std::nullopt,
     true,
     std::nullopt,
     3},
    // A tree from A (0): B 2 km +1.234, C from B 0.5 km -0.234, D from B 1 km +0.100. Each
    // point is the sum along its one path, a spur that nothing checks; dof = 3 - 3 = 0;
    // sigma with the a-priori 1: B sqrt 2 = 1.414214, C sqrt 2.5 = 1.581139, D sqrt 3 =
    // 1.732051.
    {"a network without redundancy",
     {{{"A", 0.0, "control"}}, {S("A", "B", 1.234, 2.0), S("B", "C", -0.234, 0.5), S("B", "D", 0.100, 1.0)}},
     {Weighting::kLength, 1.0},
     {{"B", Determination::kSpur, 1.234, 1.4142136},
      {"C", Determination::kSpur, 1.000, 1.5811388},
      {"D", Determination::kSpur, 1.334, 1.7320508}},
     {{true, 0.0, 0.0, std::nullopt}, {true, 0.0, 0.0, std::nullopt}, {true, 0.0, 0.0, std::nullopt}},
     0,
     std::nullopt,
     std::nullopt,
     true,
     std::nullopt,
     0},
    // One section between two fixed points, 4 mm off over 1 km: no unknowns, v = -4,
    // dof = 1, v'Pv = 16, sigma0 = 4; r = 1, w = -4 / 2 = -2 with sigma 2; 16/4 = 4 > 3.841.
    {"a section between two fixed points",
     {{{"A", 0.0, "control"}, {"B", 1.0, "control"}}, {S("A", "B", 1.004, 1.0)}},
     {Weighting::kLength, 2.0},
     {{"A", Determination::kFixed, 0.0, std::nullopt}, {"B", Determination::kFixed, 1.0, std::nullopt}},
     {{true, -4.0, 1.0, -2.0}},
     1,
     4.0,
     4.0,
     false,
     0,
     0},
};

TEST(Adjustment, SmallNetworksAsWorkedOutByHand) {
  for (const NetworkCase& test : kNetworks) {
    SCOPED_TRACE(test.name);
    const Adjustment result = Adjusted(test.network, test.settings);
    for (const ExpectedPoint& expected : test.points) {
      SCOPED_TRACE(expected.name);
      const NetworkPoint* point = Find(result, expected.name);
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->how, expected.how);
      ASSERT_EQ(point->height.has_value(), expected.height.has_value());
      if (expected.height) EXPECT_NEAR(*point->height, *expected.height, kMetres);
      ASSERT_EQ(point->sigma.has_value(), expected.sigma.has_value());
      if (expected.sigma) EXPECT_NEAR(*point->sigma, *expected.sigma, kMm);
    }
    ASSERT_EQ(result.sections.size(), test.sections.size());
    for (std::size_t s = 0; s < test.sections.size(); ++s) {
      SCOPED_TRACE("section " + std::to_string(s));
      const auto& section = result.sections[s];
      const ExpectedSection& expected = test.sections[s];
      EXPECT_EQ(section.adjusted, expected.adjusted);
      EXPECT_NEAR(section.residual, expected.residual, kMm);
      EXPECT_NEAR(section.redundancy, expected.redundancy, 1e-9);
      ASSERT_EQ(section.standardised.has_value(), expected.standardised.has_value());
      if (expected.standardised) EXPECT_NEAR(*section.standardised, *expected.standardised, 1e-6);
    }
    EXPECT_EQ(result.test.degreesOfFreedom, test.degreesOfFreedom);
    EXPECT_EQ(result.Redundant(), test.degreesOfFreedom > 0);
    ASSERT_EQ(result.test.sigma.has_value(), test.sigma.has_value());
    if (test.sigma) EXPECT_NEAR(*result.test.sigma, *test.sigma, 1e-6);
    ASSERT_EQ(result.test.statistic.has_value(), test.statistic.has_value());
    if (test.statistic) EXPECT_NEAR(*result.test.statistic, *test.statistic, 1e-6);
    EXPECT_EQ(result.test.passed, test.passed);
    EXPECT_EQ(result.Failed(), !test.passed);
    EXPECT_EQ(result.largest, test.largest);
    EXPECT_EQ(result.undetermined, test.undetermined);
    EXPECT_FALSE(result.singular);
    for (const NetworkPoint& point : result.points) {
      if (point.height) EXPECT_TRUE(std::isfinite(*point.height)) << point.name;
      if (point.sigma) EXPECT_TRUE(std::isfinite(*point.sigma)) << point.name;
    }
  }
}

TEST(Adjustment, FixedPointGivenTwice) {
  // The first height is held and the second, different one reported as a failed check;
  // the same height twice is no conflict. The line A(10) to B 1 km +1.002 to A(10.000)...
  // with A held at 10: B = 11.002, no redundancy.
  Network network;
  network.fixed = {{"A", 10.0, "control list"}, {"A", 10.0, "control list"}, {"A", 10.010, "first known height"}};
  network.sections = {S("A", "B", 1.002, 1.0)};
  const Adjustment result = Adjusted(network, {});
  ASSERT_EQ(result.conflicts.size(), 1u);
  EXPECT_EQ(result.conflicts[0].point, "A");
  EXPECT_EQ(result.conflicts[0].held, 10.0);
  EXPECT_EQ(result.conflicts[0].other, 10.010);
  EXPECT_EQ(result.conflicts[0].heldSource, "control list");
  EXPECT_EQ(result.conflicts[0].otherSource, "first known height");
  EXPECT_TRUE(result.Failed());
  EXPECT_TRUE(result.test.passed);
  ASSERT_EQ(result.points.size(), 2u);
  EXPECT_EQ(result.points[0].source, "control list");
  EXPECT_NEAR(*Find(result, "B")->height, 11.002, kMetres);
}

TEST(Adjustment, EmptyNetworkAndFixedPointsAlone) {
  const Adjustment empty = Adjusted({}, {});
  EXPECT_TRUE(empty.points.empty());
  EXPECT_FALSE(empty.Redundant());
  EXPECT_FALSE(empty.Failed());

  Network network;
  network.fixed = {{"A", 5.0, "control"}};
  const Adjustment alone = Adjusted(network, {});
  ASSERT_EQ(alone.points.size(), 1u);
  EXPECT_EQ(alone.points[0].how, Determination::kFixed);
  EXPECT_EQ(alone.test.degreesOfFreedom, 0);
}

// Heights, standard deviations and redundancy numbers of `network` (weights by length,
// sigma 1) as its normal equations written out densely and inverted give them.
void ExpectAgreesWithTheDenseInverse(const Network& network) {
  const Adjustment result = Adjusted(network, {Weighting::kLength, 1.0});

  // Unknowns: every point but the fixed ones (adjusted, or on a spur), in the order of the
  // result's points.
  std::vector<int> unknown(result.points.size(), -1);
  int count = 0;
  for (std::size_t i = 0; i < result.points.size(); ++i) {
    if (result.points[i].how != Determination::kFixed) unknown[i] = count++;
  }
  ASSERT_EQ(static_cast<std::size_t>(count), result.points.size() - network.fixed.size());
  const auto rows = static_cast<Eigen::Index>(result.sections.size());
  TestSupport::DenseLeastSquares dense(rows, count);
  const auto end = [&](std::size_t point) {
    return unknown[point] >= 0 ? TestSupport::Column(unknown[point]) : TestSupport::Known(*result.points[point].height);
  };
  for (Eigen::Index s = 0; s < rows; ++s) {
    const auto& section = result.sections[static_cast<std::size_t>(s)];
    dense.Observe(s, end(section.from), end(section.to), section.observed.difference, section.observed.lengthKm);
  }
  const TestSupport::DenseSolution solution = dense.Solve();
  const Eigen::VectorXd& x = solution.x;
  const Eigen::VectorXd& v = solution.v;
  const Eigen::VectorXd& p = dense.Weights();
  const Eigen::MatrixXd& qxx = solution.qxx;
  const Eigen::MatrixXd& qvv = solution.qvv;
  const double sigma0 = solution.sigma0;

  ASSERT_TRUE(result.test.sigma.has_value());
  EXPECT_NEAR(*result.test.sigma, sigma0 * 1000, 1e-6);
  for (std::size_t i = 0; i < result.points.size(); ++i) {
    if (unknown[i] < 0) continue;
    SCOPED_TRACE(result.points[i].name);
    EXPECT_NEAR(*result.points[i].height, x[unknown[i]], 1e-9);
    EXPECT_NEAR(*result.points[i].sigma, sigma0 * 1000 * std::sqrt(qxx(unknown[i], unknown[i])), 1e-6);
  }
  for (Eigen::Index s = 0; s < rows; ++s) {
    SCOPED_TRACE("section " + std::to_string(s));
    const auto& section = result.sections[static_cast<std::size_t>(s)];
    EXPECT_NEAR(section.residual, v[s] * 1000, 1e-6);
    EXPECT_NEAR(section.redundancy, qvv(s, s) * p[s], 1e-9);
  }
}

// A network of `points` points, a ring through them in random order and `extra` sections
// more between points drawn at random, of random lengths from 0.3 to 1.9 km and
// differences of heights up to 10 m with up to 2 mm of noise, held at its first `fixed`
// points: no regular structure, so that the factor's columns overlap in every way, and
// no spur (every section is on a loop).
Network RandomNetwork(int points, int extra, int fixed, unsigned seed) {
  std::mt19937 random(seed);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<double> height(static_cast<std::size_t>(points));
  for (double& h : height) h = 100 + 0.001 * below(10000);
  Network network;
  const auto add = [&](int from, int to) {
    const std::string a = "R" + std::to_string(from), b = "R" + std::to_string(to);
    const double noise = 0.0001 * (below(41) - 20);
    network.sections.push_back(S(a.c_str(), b.c_str(),
                                 height[static_cast<std::size_t>(to)] - height[static_cast<std::size_t>(from)] + noise,
                                 0.3 + 0.1 * below(17)));
  };
  std::vector<int> ring(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) ring[static_cast<std::size_t>(i)] = i;
  for (std::size_t i = ring.size(); i > 1; --i)
    std::swap(ring[i - 1], ring[static_cast<std::size_t>(below(static_cast<int>(i)))]);
  for (std::size_t i = 0; i < ring.size(); ++i) add(ring[i], ring[(i + 1) % ring.size()]);
  for (int k = 0; k < extra;) {
    const int from = below(points), to = below(points);
    if (from == to) continue;
    add(from, to);
    ++k;
  }
  for (int i = 0; i < fixed; ++i) {
    network.fixed.push_back({"R" + std::to_string(i), height[static_cast<std::size_t>(i)], "control"});
  }
  return network;
}

// Networks whose factor fills in, against their normal equations inverted densely: a grid
// of 4 x 5 points with both diagonals in each cell and two fixed corners, and random
// networks, whose columns share rows unevenly.
TEST(Adjustment, SelectedInverseAgreesWithTheDenseInverse) {
  constexpr int kRows = 4, kColumns = 5;
  Network grid;
  grid.fixed = {{TopconView::GridPoint(0, 0), 100.0, "control"},
                {TopconView::GridPoint(kRows - 1, kColumns - 1), 101.0, "control"}};
  grid.sections = TopconView::GridSections(kRows, kColumns);
  const struct {
    const char* name;
    Network network;
  } cases[] = {
      {"grid", grid},
      {"random, sparse", RandomNetwork(60, 40, 2, 1)},
      {"random, dense", RandomNetwork(80, 240, 3, 2)},
      {"random, one fixed point", RandomNetwork(120, 150, 1, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectAgreesWithTheDenseInverse(c.network);
  }
}

// Data snooping on a network of two blunders: A (100) held, B, C, D on a square with both
// diagonals, 1 km sides and 1.5 km diagonals, every difference exact but A-B 12 mm too
// high and C-D 5 mm too low. The standardised residuals are worked out here from the
// normal equations written out densely, w = v / (sigma sqrt(qvv)), Qvv = P^-1 - A Qxx A'
// (-7.68 on A-B, +5.38 and -5.38 on the diagonals, which the blunders share, 2.46 on C-D
// itself); the suspects are exactly the sections beyond 3.29, three of them, and the
// largest is marked as such.
TEST(Adjustment, EverySectionBeyondTheCriticalValueIsSuspect) {
  Network network;
  network.fixed = {{"A", 100.0, "control"}};
  network.sections = {S("A", "B", 1.012, 1.0),  S("B", "C", 1.000, 1.0), S("C", "D", 0.995, 1.0),
                      S("D", "A", -3.000, 1.0), S("A", "C", 2.000, 1.5), S("B", "D", 2.000, 1.5)};
  const Adjustment result = Adjusted(network, {Weighting::kLength, 1.0});

  const char* unknowns[] = {"B", "C", "D"};
  const auto column = [&](const std::string& name) {
    for (int i = 0; i < 3; ++i) {
      if (name == unknowns[i]) return i;
    }
    return -1;
  };
  TestSupport::DenseLeastSquares dense(6, 3);
  const auto end = [&](const std::string& point) {
    return column(point) >= 0 ? TestSupport::Column(column(point)) : TestSupport::Known(100.0);
  };
  for (Eigen::Index s = 0; s < 6; ++s) {
    const Section& section = network.sections[static_cast<std::size_t>(s)];
    dense.Observe(s, end(section.from), end(section.to), section.difference, section.lengthKm);
  }
  const TestSupport::DenseSolution solution = dense.Solve();
  const Eigen::VectorXd& v = solution.v;
  const Eigen::MatrixXd& qvv = solution.qvv;
  std::vector<std::size_t> beyond;
  for (Eigen::Index s = 0; s < 6; ++s) {
    const double w = v[s] * 1000 / std::sqrt(qvv(s, s));
    SCOPED_TRACE("section " + std::to_string(s) + " w " + std::to_string(w));
    const auto& section = result.sections[static_cast<std::size_t>(s)];
    ASSERT_TRUE(section.standardised.has_value());
    EXPECT_NEAR(*section.standardised, w, 1e-6);
    EXPECT_EQ(section.suspect, std::abs(w) > 3.29);
    if (std::abs(w) > 3.29) beyond.push_back(static_cast<std::size_t>(s));
  }
  ASSERT_EQ(beyond.size(), 3u) << "the network is made so that three sections pass 3.29";
  EXPECT_EQ(result.suspects, 3);
  std::stable_sort(beyond.begin(), beyond.end(), [&](std::size_t x, std::size_t y) {
    return std::abs(*result.sections[x].standardised) > std::abs(*result.sections[y].standardised);
  });
  EXPECT_EQ(result.largest, beyond.front());
  EXPECT_EQ(result.critical, 3.29);

  // With a critical value of 10 nothing is suspect; the largest is still marked.
  AdjustmentSettings lenient{Weighting::kLength, 1.0};
  lenient.critical = 10;
  const Adjustment relaxed = Adjusted(network, lenient);
  EXPECT_EQ(relaxed.suspects, 0);
  EXPECT_EQ(relaxed.largest, beyond.front());
}

volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnTestInterrupt(int) { interrupted = 1; }

// A line of 600 points from a fixed benchmark: Ctrl-C (SIGINT, raised as the adjustment
// tells its progress) ends it with nothing of it holding; a memory bound below its factor
// refuses it before the factor is made, and names what the factor would take.
TEST(Adjustment, StoppedByASignalAndRefusedBeyondTheBound) {
  Network network;
  network.fixed = {{"P0", 100.0, "control"}};
  for (int i = 0; i < 600; ++i) {
    network.sections.push_back(S(("P" + std::to_string(i)).c_str(), ("P" + std::to_string(i + 1)).c_str(), 0.1, 0.5));
  }
  const struct {
    const char* phase;  // Ctrl-C while this phase is told
  } phases[] = {{"ordering"}, {"factorising"}, {"standard deviations"}};
  for (const auto& c : phases) {
    SCOPED_TRACE(c.phase);
    interrupted = 0;
    const auto previous = std::signal(SIGINT, OnTestInterrupt);
    AdjustmentSettings settings;
    settings.stopped = [] { return interrupted != 0; };
    // The ordering tells once that it is under way (a small one is found in place).
    const int raiseAt = std::string_view(c.phase) == "ordering" ? 1 : 10;
    int told = 0, toldAfter = 0;
    settings.progress = [&](std::string_view phase, double) {
      if (interrupted) ++toldAfter;
      if (phase == c.phase && ++told == raiseAt) std::raise(SIGINT);
    };
    const auto answer = Adjust(network, settings);
    std::signal(SIGINT, previous);
    EXPECT_EQ(interrupted, 1);
    ASSERT_FALSE(answer);
    EXPECT_TRUE(std::holds_alternative<TopconView::AdjustmentInterrupted>(answer.Failure()));
    EXPECT_EQ(TopconView::Shown(answer), nullptr) << "nothing of it is shown";
    EXPECT_EQ(told, raiseAt);
    EXPECT_EQ(toldAfter, 0) << "the adjustment stops at the next pivot or column";
  }
  {
    // The line's factor has 599 entries below the diagonal (each point's neighbour) and 600
    // columns: 599 (8 + 2 * 8) + 600 * 8 * 8 = 52 776 bytes, counted alike on 32 and 64 bits.
    AdjustmentSettings settings;
    settings.memoryBound = 52775;
    const auto answer = Adjust(network, settings);
    ASSERT_FALSE(answer);
    const auto* refused = std::get_if<TopconView::AdjustmentRefused>(&answer.Failure());
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->factorBytes, 52776u);
    EXPECT_EQ(refused->bound, 52775u);
    EXPECT_EQ(TopconView::Shown(answer), nullptr) << "nothing of it is shown";
    settings.memoryBound = 52776;  // the bound itself is allowed
    const auto allowed = Adjust(network, settings);
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->factorBytes, 52776u);
  }
  {
    // Counts beyond 2^32, which a 32-bit std::size_t would wrap: 4 295 000 000 entries of 24
    // bytes and 246 500 columns of 64 take 103 095 776 000 bytes (98 319 MiB), not the
    // 16 560 896 of a count wrapped to 32 704 entries; and a count no bound could hold
    // stays beyond every bound.
    EXPECT_EQ(TopconView::FactorBytes(4295000000u, 246500), 103095776000u);
    EXPECT_EQ(TopconView::FactorBytes(std::uint64_t{1} << 62, 1), ~std::uint64_t{0});
  }
  {
    const Adjustment result = Adjusted(network, {});
    EXPECT_NEAR(*result.points.back().height, 160.0, 1e-9);  // P600 = 100 + 600 * 0.1
  }
}

// Normal equations that cannot be factorised: a section of no weight (an endless length,
// 1 / infinity) is B's only one, so that B's pivot is 0. The answer is no adjustment but
// the network as it stands with every unknown height not determined (B's and C's, though
// C's section alone would fix it), and its sections to them not adjusted; the fixed point
// stays held. What the forms show is that network.
TEST(Adjustment, SingularNormalEquationsDetermineNoUnknown) {
  Network network;
  network.fixed = {{"A", 10.0, "control"}};
  network.sections = {S("A", "B", 1.0, std::numeric_limits<double>::infinity()), S("A", "C", 0.5, 1.0)};
  const auto answer = Adjust(network, {});
  ASSERT_FALSE(answer);
  const auto* singular = std::get_if<TopconView::AdjustmentSingular>(&answer.Failure());
  ASSERT_NE(singular, nullptr);
  EXPECT_EQ(TopconView::Shown(answer), &singular->unsolved);
  const Adjustment& unsolved = singular->unsolved;
  EXPECT_TRUE(unsolved.singular);
  ASSERT_EQ(unsolved.points.size(), 3u);
  EXPECT_EQ(unsolved.points[0].how, Determination::kFixed);
  EXPECT_EQ(*unsolved.points[0].height, 10.0);
  for (std::size_t i : {1u, 2u}) {
    SCOPED_TRACE(unsolved.points[i].name);
    EXPECT_EQ(unsolved.points[i].how, Determination::kNotDetermined);
    EXPECT_FALSE(unsolved.points[i].height.has_value());
  }
  EXPECT_EQ(unsolved.undetermined, 2);
  for (const TopconView::AdjustedSection& section : unsolved.sections) EXPECT_FALSE(section.adjusted);
  EXPECT_TRUE(unsolved.AdjustedNothing());
  EXPECT_THROW((void)TopconView::Solved(Adjust(network, {})), std::logic_error) << "a test that expects a solution";
}

// Which sections pair when several wait for their way back between the same two points:
// each back section takes the earliest waiting one of another run, and a section is in one
// pair at most. Runs 1 and 2 go A-B; run 1 comes back B-A and takes run 2's (its own run's
// is skipped); run 3 comes back and takes run 1's; run 4's B-A finds none left and waits,
// to be taken by run 5's A-B; the files differ for run 6, so that its B-A is not run 5's.
TEST(Adjustment, ForwardBackPairsAmongManyWaiting) {
  Network network;
  network.fixed = {{"A", 10.0, "control"}};
  const auto in = [](Section section, const char* file, std::int64_t run) {
    section.origin.file = file;
    section.origin.run = run;
    return section;
  };
  network.sections = {
      in(S("A", "B", 1.0, 1.0), "a.txt", 1),   // 0
      in(S("A", "B", 1.0, 1.0), "a.txt", 2),   // 1
      in(S("B", "C", 1.0, 1.0), "a.txt", 2),   // 2: no way back
      in(S("B", "A", -1.0, 1.0), "a.txt", 1),  // 3: takes 1
      in(S("B", "A", -1.0, 1.0), "a.txt", 3),  // 4: takes 0
      in(S("B", "A", -1.0, 1.0), "a.txt", 4),  // 5: waits
      in(S("A", "B", 1.0, 1.0), "a.txt", 5),   // 6: takes 5
      in(S("A", "A", 0.0, 1.0), "a.txt", 5),   // 7: a loop of its own, never a pair
      in(S("A", "B", 1.0, 1.0), "b.txt", 6),   // 8: waits
      in(S("B", "A", -1.0, 1.0), "a.txt", 6),  // 9: takes 8 (another file)
  };
  const Adjustment result = Adjusted(network, {});
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {{1, 3}, {0, 4}, {5, 6}, {8, 9}};
  ASSERT_EQ(result.pairs.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("pair " + std::to_string(i));
    EXPECT_EQ(result.pairs[i].forward, expected[i].first);
    EXPECT_EQ(result.pairs[i].back, expected[i].second);
  }
}

// Ctrl-C wherever the adjustment asks: a grid whose factor fills in, with a free datum
// (so that every phase runs), stopped at its first, second, ... question, to the last. Each
// time it ends as interrupted at once, telling no progress after the answer, and the
// questions are asked in every phase (a network of a few points asks a few times in each).
TEST(Adjustment, StoppedAtAnyQuestion) {
  Network network;
  network.fixed = {{TopconView::GridPoint(0, 0), 100.0, "control"}, {TopconView::GridPoint(2, 3), 100.2, "control"}};
  network.sections = TopconView::GridSections(3, 4);
  AdjustmentSettings settings;
  settings.free = true;
  int questions = 0;
  settings.stopped = [&] { return ++questions < 0; };
  ASSERT_TRUE(Adjust(network, settings));
  const int total = questions;
  // Questions of the factorisation and of the inverse (a column each, 11 unknowns in the
  // free datum's solution), before and after the ordering, and one at least between phases.
  EXPECT_GT(total, 3 * 11);
  for (int yes = 1; yes <= total; ++yes) {
    SCOPED_TRACE("Ctrl-C at question " + std::to_string(yes));
    int asked = 0, toldAfter = 0;
    settings.stopped = [&] { return ++asked >= yes; };
    settings.progress = [&](std::string_view, double) { toldAfter += asked >= yes; };
    const auto answer = Adjust(network, settings);
    ASSERT_FALSE(answer);
    EXPECT_TRUE(std::holds_alternative<TopconView::AdjustmentInterrupted>(answer.Failure()));
    EXPECT_EQ(toldAfter, 0);
  }
}

// Sections leveled forward and back: A-B (run 1, +1.0000, 1.0 km, 4 stations) and B-A
// (run 2, -0.9970, 1.2 km, 5 stations) are a pair: sum +3.0 mm over a mean 1.1 km, allowed
// 2 sqrt 1.1 = 2.1 mm at 2 mm per sqrt km: outside; per station at 1.5: 1.5 sqrt 4.5 =
// 3.2 mm: within. A-B again (run 3) has no way back but one of its own run, which is no
// pair.
TEST(Adjustment, SectionsLeveledForwardAndBack) {
  Network network;
  network.fixed = {{"A", 10.0, "control"}};
  const auto in = [](Section section, std::int64_t run) {
    section.origin.file = "a.txt";
    section.origin.run = run;
    return section;
  };
  network.sections = {in(S("A", "B", 1.0, 1.0, 4), 1), in(S("B", "A", -0.997, 1.2, 5), 2),
                      in(S("A", "B", 1.001, 1.0, 4), 3), in(S("B", "A", -1.001, 1.0, 4), 3)};
  const struct {
    const char* what;
    std::optional<double> tolerance;
    bool perStation;
    std::optional<double> allowed;
    bool within;
  } cases[] = {
      {"no tolerance", std::nullopt, false, std::nullopt, true},
      {"2 mm per sqrt km", 2.0, false, 2.0976177, false},
      {"1.5 mm per sqrt station", 1.5, true, 3.1819805, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdjustmentSettings settings;
    settings.tolerance = c.tolerance;
    settings.tolerancePer = c.perStation ? TopconView::TolerancePer::kStation : TopconView::TolerancePer::kKilometre;
    const Adjustment result = Adjusted(network, settings);
    ASSERT_EQ(result.pairs.size(), 1u);
    const TopconView::ForwardBack& pair = result.pairs[0];
    EXPECT_EQ(pair.forward, 0u);
    EXPECT_EQ(pair.back, 1u);
    EXPECT_NEAR(pair.sumMm, 3.0, 1e-9);
    EXPECT_NEAR(pair.meanKm, 1.1, 1e-12);
    EXPECT_EQ(pair.meanStations, 4.5);
    ASSERT_EQ(pair.allowedMm.has_value(), c.allowed.has_value());
    if (c.allowed) EXPECT_NEAR(*pair.allowedMm, *c.allowed, 1e-6);
    EXPECT_EQ(pair.within, c.within);
    EXPECT_EQ(result.Failed(), !c.within || !result.test.passed);
  }
}

// The logarithm, the exponential and ln Γ of plain arithmetic against the C library's, to a
// few units in the last place (ln Γ to a few of ln Γ(15) or of its own size): over the arguments the
// chi-square quantile takes, and Γ's own values, ln Γ(1/2) = ln √π and ln Γ(n) = ln (n - 1)!.
TEST(Adjustment, PortableMathAgreesWithTheLibrary) {
  for (const double x :
       {1e-300, 1e-10, 0.1, 0.5, 0.7071, 0.99999, 1.0, 1.00001, 2.0, 3.841458821, 10.0, 1074.68, 1e6, 1.7e308}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(TopconView::PortableLog(x), std::log(x), 4e-16 * std::max(1.0, std::abs(std::log(x))));
  }
  EXPECT_EQ(TopconView::PortableLog(1.0), 0.0);
  EXPECT_EQ(TopconView::PortableLog(0.0), -HUGE_VAL);
  EXPECT_TRUE(std::isnan(TopconView::PortableLog(-1.0)));
  for (const double x : {-745.0, -700.0, -30.5, -1.0, -1e-8, 0.0, 1e-8, 0.5, 1.0, 2.302585, 88.0, 709.0}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(TopconView::PortableExp(x), std::exp(x), 4e-16 * std::exp(x));
  }
  EXPECT_EQ(TopconView::PortableExp(0.0), 1.0);
  EXPECT_EQ(TopconView::PortableExp(-800.0), 0.0);
  EXPECT_EQ(TopconView::PortableExp(800.0), HUGE_VAL);
  for (const double a : {0.5, 1.0, 1.5, 2.0, 7.5, 14.5, 15.0, 22.0, 100.5, 5e5}) {
    SCOPED_TRACE(a);
    EXPECT_NEAR(TopconView::PortableLogGamma(a), std::lgamma(a), 4e-15 * std::max(25.0, std::abs(std::lgamma(a))));
  }
  EXPECT_NEAR(TopconView::PortableLogGamma(0.5), 0.5 * std::log(std::numbers::pi), 2e-16);
  EXPECT_NEAR(TopconView::PortableLogGamma(6.0), std::log(120.0), 2e-15);
  EXPECT_EQ(TopconView::PortableLogGamma(1.0), 0.0);
  EXPECT_EQ(TopconView::PortableLogGamma(2.0), 0.0);
}

TEST(Adjustment, ChiSquareQuantilesAsTabled) {
  struct Case {
    double probability, dof, quantile;
  };
  const Case kCases[] = {
      {0.95, 1, 3.841458821},   {0.95, 2, 5.991464547},  {0.95, 3, 7.814727903},   {0.95, 4, 9.487729037},
      {0.95, 10, 18.30703805},  {0.95, 30, 43.77297183}, {0.95, 100, 124.3421134}, {0.95, 1000, 1074.679449},
      {0.05, 1, 0.00393214000}, {0.05, 10, 3.940299136}, {0.99, 5, 15.08627247},   {0.5, 2, 1.386294361},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.probability) + " " + std::to_string(c.dof));
    EXPECT_NEAR(TopconView::ChiSquareQuantile(c.probability, c.dof), c.quantile, c.quantile * 1e-8);
  }
}

TEST(Adjustment, CorrectionInsideASectionInProportionToDistance) {
  struct Case {
    const char* name;
    double residual, distance, length, correction;
  };
  const Case kCases[] = {
      {"start", -6, 0, 3, 0},
      {"a third of the way", -6, 1, 3, -2},
      {"end", -6, 3, 3, -6},
      {"past the end (rounding) takes the whole", -6, 3.0000001, 3, -6},
      {"no length: the start", 4, 0, 0, 0},
      {"no length: the end", 4, 0.5, 0, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(TopconView::DistributedCorrection(c.residual, c.distance, c.length), c.correction);
  }
}

// A point inside a section, at a share t of its length, has the s.d. that the same point
// gets as a network point of its own, the section split in two there (a split adds an
// unknown and an observation, and changes no other height). Each split network is adjusted
// in full, so that the expected value is the adjustment's, not the formula's.
TEST(Adjustment, SigmaInsideASectionIsThatOfThePointSplittingIt) {
  // BM1 held; a loop BM1 -> A -> B -> BM1 that misses by 0.6 mm, and a spur B -> C.
  const std::vector<Section> loop = {S("BM1", "A", 1.0001, 1.0), S("A", "B", 0.5, 2.0), S("B", "BM1", -1.5007, 1.5),
                                     S("B", "C", 0.3, 0.8)};
  struct Case {
    const char* name;
    std::size_t section;
    double share;
  };
  const Case kCases[] = {
      {"from the fixed point", 0, 0.6},
      {"between two adjusted points", 1, 0.3},
      {"near the end", 2, 0.95},
      {"on the spur", 3, 0.5},
  };
  AdjustmentSettings settings;
  settings.sigma = 1.5;
  const Network network{{{"BM1", 100.0, "control"}}, loop, {}};
  const Adjustment whole = Adjusted(network, settings);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Network split = network;
    const Section& cut = loop[c.section];
    split.sections[c.section] = S(cut.from.str().c_str(), "P", cut.difference * c.share, cut.lengthKm * c.share);
    split.sections.push_back(
        S("P", cut.to.str().c_str(), cut.difference * (1 - c.share), cut.lengthKm * (1 - c.share)));
    const Adjustment adjusted = Adjusted(split, settings);
    const auto p = std::find_if(adjusted.points.begin(), adjusted.points.end(),
                                [](const NetworkPoint& point) { return point.name == "P"; });
    ASSERT_NE(p, adjusted.points.end());
    ASSERT_TRUE(p->sigma);
    EXPECT_NEAR(TopconView::DistributedSigma(whole, whole.sections[c.section], c.share), *p->sigma, 1e-9);
    // An intermediate sight of 0.04 km from an instrument standing there: a spur of that
    // length from the splitting point.
    split.sections.push_back(S("P", "I", -0.3, 0.04));
    const Adjustment side = Adjusted(split, settings);
    const auto i = std::find_if(side.points.begin(), side.points.end(),
                                [](const NetworkPoint& point) { return point.name == "I"; });
    ASSERT_NE(i, side.points.end());
    ASSERT_TRUE(i->sigma);
    EXPECT_EQ(i->how, Determination::kSpur);
    EXPECT_NEAR(TopconView::SideSightSigma(whole, whole.sections[c.section], c.share, 0.04), *i->sigma, 1e-9);
  }
}

// The normal equations' pattern of sections between the pairs given (a point's own entry
// and one for each pair), as the lower triangle.
Eigen::SparseMatrix<double> NormalPattern(int points, const std::vector<std::pair<int, int>>& pairs) {
  std::vector<Eigen::Triplet<double>> entries;
  for (int i = 0; i < points; ++i) entries.emplace_back(i, i, 1.0);
  for (const auto& [a, b] : pairs) entries.emplace_back(std::max(a, b), std::min(a, b), -1.0);
  Eigen::SparseMatrix<double> lower(points, points);
  lower.setFromTriplets(entries.begin(), entries.end());
  return lower;
}

// A large matrix is ordered on a thread of its own while the caller asks whether to stop:
// the order is AMD's as Eigen finds it, the same as in place; a stop asked while it works
// ends the wait (the caller leaves, its matrix let go: the thread orders on with its own
// share, which the sanitizers' builds check), and one asked before it orders nothing.
TEST(Adjustment, LargeOrderingFoundAsideAndLeftOnAStop) {
  constexpr int kSide = 300;  // 90 000 unknowns: longer to order than a question's wait
  static_assert(kSide * kSide >= TopconView::kOrderedAside);
  const auto pattern = [] {
    std::vector<std::pair<int, int>> pairs;
    for (int r = 0; r < kSide; ++r) {
      for (int c = 0; c < kSide; ++c) {
        if (c + 1 < kSide) pairs.emplace_back(r * kSide + c, r * kSide + c + 1);
        if (r + 1 < kSide) pairs.emplace_back(r * kSide + c, (r + 1) * kSide + c);
      }
    }
    return std::make_shared<const Eigen::SparseMatrix<double>>(NormalPattern(kSide * kSide, pairs));
  };
  TopconView::Ordering inPlace;
  Eigen::AMDOrdering<int>()(pattern()->selfadjointView<Eigen::Lower>(), inPlace);
  const struct {
    const char* when;
    int stopAt;  // the question answered yes; 0: none
    int asked;   // questions, when stopped
    bool told;   // told that the ordering is under way
  } cases[] = {
      {"not stopped", 0, 0, true},
      {"stopped before it orders", 1, 1, false},
      {"stopped while it orders", 2, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    int asked = 0, told = 0;
    double most = 0;
    const auto order = TopconView::MinimumDegreeOrder(
        pattern(), [&] { return ++asked == c.stopAt || (c.stopAt > 0 && asked > c.stopAt); },
        [&](double share) {
          ++told;
          most = std::max(most, share);
        });
    EXPECT_EQ(told > 0, c.told);
    EXPECT_EQ(most, 0.0) << "no share of the ordering is known";
    if (c.stopAt == 0) {
      ASSERT_TRUE(order);
      EXPECT_EQ(order->indices(), inPlace.indices());
    } else {
      EXPECT_FALSE(order);
      EXPECT_EQ(asked, c.asked);
    }
  }
}

// The factor's entries below the diagonal, column by column, as counted before it is made,
// against elimination carried out on the pattern written out densely in the factor's
// order (column k fills row i of column j for each pair j < i of its rows): networks of
// every shape, from a chain, whose factor has no fill, to random ones that fill in widely.
TEST(Adjustment, FactorCountedAsEliminationFillsIt) {
  std::mt19937 random(7);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto chain = [](int n) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 1; i < n; ++i) pairs.emplace_back(i - 1, i);
    return pairs;
  };
  const auto grid = [](int rows, int columns) {
    std::vector<std::pair<int, int>> pairs;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        if (c + 1 < columns) pairs.emplace_back(r * columns + c, r * columns + c + 1);
        if (r + 1 < rows) pairs.emplace_back(r * columns + c, (r + 1) * columns + c);
        if (r + 1 < rows && c + 1 < columns) pairs.emplace_back(r * columns + c, (r + 1) * columns + c + 1);
      }
    }
    return pairs;
  };
  const auto randomPairs = [&](int n, int extra) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 1; i < n; ++i) pairs.emplace_back(below(i), i);
    while (extra > 0) {
      const int a = below(n), b = below(n);
      if (a == b) continue;
      pairs.emplace_back(a, b);
      --extra;
    }
    return pairs;
  };
  std::vector<std::pair<int, int>> twoParts = grid(5, 5);  // and a second network beside it
  for (const auto& [a, b] : randomPairs(40, 60)) twoParts.emplace_back(a + 25, b + 25);
  const struct {
    const char* name;
    int points;
    std::vector<std::pair<int, int>> pairs;
  } cases[] = {
      {"one point", 1, {}},
      {"chain", 50, chain(50)},
      {"points apart", 10, {}},
      {"grid", 80, grid(8, 10)},
      {"random, sparse", 120, randomPairs(120, 30)},
      {"random, dense", 100, randomPairs(100, 400)},
      {"two networks", 65, twoParts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TopconView::SparseLdl factor(NormalPattern(c.points, c.pairs));
    const auto n = static_cast<std::size_t>(c.points);
    std::vector<std::vector<bool>> filled(n, std::vector<bool>(n, false));
    const std::vector<std::size_t>& order = factor.Order();
    for (const auto& [a, b] : c.pairs) {
      const std::size_t i = order[static_cast<std::size_t>(a)], j = order[static_cast<std::size_t>(b)];
      filled[std::max(i, j)][std::min(i, j)] = true;
    }
    std::size_t total = 0;
    for (std::size_t k = 0; k < n; ++k) {
      std::vector<std::size_t> rows;
      for (std::size_t i = k + 1; i < n; ++i) {
        if (filled[i][k]) rows.push_back(i);
      }
      for (std::size_t x = 0; x < rows.size(); ++x) {
        for (std::size_t y = 0; y < x; ++y) filled[rows[x]][rows[y]] = true;
      }
      SCOPED_TRACE("column " + std::to_string(k));
      EXPECT_EQ(factor.Starts()[k + 1] - factor.Starts()[k], rows.size());
      total += rows.size();
    }
    EXPECT_EQ(factor.FactorEntries(), total);
  }
}

}  // namespace
