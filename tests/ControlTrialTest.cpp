// Each control height on trial, held on the others: worked out by hand on the site
// check's loop with BM5 listed 6 mm too high, and against a new adjustment of each
// network with that height left out of the fixed ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/NetworkFixtures.h"
#include "tests/support/Adjusted.h"
#include "view/adjustment/Adjustment.h"

namespace TopconView {
namespace {

const NetworkPoint& PointNamed(const Adjustment& adjustment, const std::string& name) {
  for (const NetworkPoint& point : adjustment.points) {
    if (point.name == name) return point;
  }
  static const NetworkPoint none;
  ADD_FAILURE() << name;
  return none;
}

TEST(ControlTrial, TheLoopOfTheSiteCheckByHand) {
  // BM1 -> BM4 -1.2357 m (0.1346 km), BM4 -> BM5 +1.3468 (0.1178), BM5 -> BM1 -0.1118
  // (0.1516); listed BM1 100, BM4 98.765, BM5 100.1178. Held on the others, each is the
  // weighted (1 / km) mean of its two ways:
  //   BM5: 98.765 + 1.3468 = 100.1118 and 100 + 0.1118 = 100.1118: -6.0 mm; weight
  //        1 / 0.1178 + 1 / 0.1516 = 15.085, s.d. 4 / sqrt 15.085 = 1.030 mm, test -5.83;
  //   BM4: 98.7643 (7.429) and 100.1178 - 1.3468 = 98.7710 (8.489): 98.76787, +2.87 mm,
  //        s.d. 4 / sqrt 15.918 = 1.003, test +2.87;
  //   BM1: 100.0007 (7.429) and 100.0060 (6.596): 100.00319, +3.19 mm, s.d. 4 / sqrt
  //        14.025 = 1.068, test +2.99.
  Network network;
  network.fixed = {{"BM1", 100.0, "list"}, {"BM4", 98.765, "list"}, {"BM5", 100.1178, "list"}};
  network.sections = {S("BM1", "BM4", -1.2357, 0.1346), S("BM4", "BM5", 1.3468, 0.1178),
                      S("BM5", "BM1", -0.1118, 0.1516)};
  AdjustmentSettings settings;
  settings.sigma = 4;
  const Adjustment adjustment = Adjusted(network, settings);
  const struct {
    const char* point;
    double fromOthers, differenceMm, sigmaMm, test;
    bool suspect;
  } expected[] = {
      {"BM1", 100.00319, 3.19, 1.068, 2.99, false},
      {"BM4", 98.76787, 2.87, 1.003, 2.87, false},
      {"BM5", 100.1118, -6.0, 1.030, -5.83, true},
  };
  EXPECT_EQ(adjustment.trials, 3);
  EXPECT_EQ(adjustment.trialSuspects, 1);
  ASSERT_TRUE(adjustment.largestTrial);
  EXPECT_EQ(adjustment.points[*adjustment.largestTrial].name, "BM5");
  for (const auto& e : expected) {
    SCOPED_TRACE(e.point);
    const NetworkPoint& point = PointNamed(adjustment, e.point);
    ASSERT_TRUE(point.trial);
    EXPECT_NEAR(point.trial->fromOthers, e.fromOthers, 0.00001);
    EXPECT_NEAR(point.trial->difference, e.differenceMm, 0.01);
    EXPECT_NEAR(point.trial->sigma, e.sigmaMm, 0.001);
    EXPECT_NEAR(point.trial->standardised, e.test, 0.01);
    EXPECT_EQ(point.trial->suspect, e.suspect);
  }
}

TEST(ControlTrial, AsANewAdjustmentWithoutThatHeightAndNoneForWhatTheOthersCannotDetermine) {
  // A grid held on four corners and its middle: each control height on trial is the
  // height a new adjustment held on the other four gives it. C, held alone at the end of
  // a spur, is determined by nothing else: no trial; with one held height, none at all.
  Network network;
  network.sections = GridSections(5, 6);
  network.sections.push_back(S(GridPoint(4, 5).c_str(), "P", 0.2, 0.3));
  network.sections.push_back(S("P", "C", 0.1, 0.2));
  network.fixed = {{GridPoint(0, 0), 10.0, "list"},
                   {GridPoint(0, 5), 10.152, "list"},
                   {GridPoint(4, 0), 10.203, "list"},
                   {GridPoint(4, 5), 10.349, "list"},
                   {GridPoint(2, 3), 10.187, "list"}};
  Network withSpur = network;
  withSpur.sections.back() = S("P", "C", 0.1, 0.2);
  withSpur.sections.erase(withSpur.sections.end() - 2);
  withSpur.sections.push_back(S("Q", "C", 0.1, 0.2));
  withSpur.fixed.push_back({"C", 20.0, "list"});
  const AdjustmentSettings settings;
  const Adjustment adjustment = Adjusted(withSpur, settings);
  EXPECT_EQ(adjustment.trials, 5);
  EXPECT_FALSE(PointNamed(adjustment, "C").trial);
  for (std::size_t k = 0; k < network.fixed.size(); ++k) {
    const std::string& name = network.fixed[k].point;
    SCOPED_TRACE(name);
    Network others = withSpur;
    others.fixed.erase(others.fixed.begin() + static_cast<std::ptrdiff_t>(k));
    const Adjustment again = Adjusted(others, settings);
    const NetworkPoint& freed = PointNamed(again, name);
    ASSERT_TRUE(freed.height);
    const NetworkPoint& point = PointNamed(adjustment, name);
    ASSERT_TRUE(point.trial);
    EXPECT_NEAR(point.trial->fromOthers, *freed.height, 1e-9);
    EXPECT_NEAR(point.trial->difference, (*freed.height - network.fixed[k].height) * 1000, 1e-6);
    // The a-priori s.d. of the freed height: its cofactor, as the new adjustment scales it
    // by s0.
    ASSERT_TRUE(freed.sigma && again.test.sigma);
    EXPECT_NEAR(point.trial->sigma, *freed.sigma / *again.test.sigma * settings.sigma, 1e-9);
  }
  Network one = network;
  one.fixed.resize(1);
  EXPECT_EQ(Adjusted(one, settings).trials, 0);
}

}  // namespace
}  // namespace TopconView
