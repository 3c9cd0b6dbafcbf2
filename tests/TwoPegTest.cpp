// The two-peg test worked out by hand: station 1 midway between P1 and P2 (30 m each),
// P1 - P2 read +0.2874 m; station 2 3 m from P1 and 57 m from P2, +0.2887 m. Without
// curvature tan c = (0.2874 - 0.2887) / ((30 - 30) - (3 - 57)) = -0.0013 / 54: c =
// -4.97"; with it, 0.87 (0 - (3^2 - 57^2)) / (2 x 6 371 000) = 0.000221 m comes off the
// 0.0013 m: tan c = -0.001521 / 54, c = -5.81".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/leveling/TwoPeg.h"

namespace TopconView {
namespace {

Station Sight(const char* back, double backReading, double backDistance, const char* fore, double foreReading,
              double foreDistance, std::int64_t line) {
  Station station;
  station.backsight = SharedName(std::string(back));
  station.foresight = SharedName(std::string(fore));
  station.backsightReading = backReading;
  station.foresightReading = foreReading;
  station.backsightDistance = backDistance;
  station.foresightDistance = foreDistance;
  station.line = line;
  return station;
}

TEST(TwoPeg, CollimationWorkedOutByHand) {
  const Station midway = Sight("P1", 1.5234, 30, "P2", 1.2360, 30, 4);
  // Close to P1, in one run: the backsight on P2, where the first station ended.
  const Station nearBack = Sight("P2", 1.1214, 57, "P1", 1.4101, 3, 6);
  // The same station in a run of its own, from P1.
  const Station nearForward = Sight("P1", 1.4101, 3, "P2", 1.1214, 57, 3);
  const Station elsewhere = Sight("P1", 1.4101, 3, "P3", 1.1214, 57, 3);
  struct Case {
    const char* what;
    std::vector<std::pair<std::int64_t, Station>> stations;
    std::optional<double> arcsec, curvedArcsec;
    const char* problem;
  };
  const Case cases[] = {
      {"one run, midway first", {{1, midway}, {1, nearBack}}, -4.97, -5.81, ""},
      {"two runs, the near station first", {{1, nearForward}, {2, midway}}, -4.97, -5.81, ""},
      {"both midway",
       {{1, midway}, {2, Sight("P1", 1.6234, 30, "P2", 1.3361, 30, 3)}},
       std::nullopt,
       std::nullopt,
       "its two stations are as unbalanced as each other (equal distances), so that c cancels"},
      {"three stations",
       {{1, midway}, {1, nearBack}, {1, midway}},
       std::nullopt,
       std::nullopt,
       "a two-peg test has two stations on the same two pegs, not 3"},
      {"another peg",
       {{1, midway}, {2, elsewhere}},
       std::nullopt,
       std::nullopt,
       "its station at line 3 is not on the pegs P1 and P2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoPegTest test;
    for (const auto& [run, station] : c.stations) AddTwoPegStation(test, run, station);
    SolveTwoPeg(test);
    EXPECT_EQ(test.problem, c.problem);
    ASSERT_EQ(test.arcsec.has_value(), c.arcsec.has_value());
    if (!c.arcsec) continue;
    EXPECT_NEAR(*test.arcsec, *c.arcsec, 0.005);
    EXPECT_NEAR(*test.curvedArcsec, *c.curvedArcsec, 0.005);
    EXPECT_EQ(test.pegA, c.stations[0].second.backsight.str());
  }
}

}  // namespace
}  // namespace TopconView
