/*
 * Gathers the stations of a two-peg test and turns them into a collimation angle in arcseconds.
 * AddTwoPegStation puts each station it keeps on a common A-to-B footing, and SolveTwoPeg works
 * from the two kept. Both report through test.problem: once it holds text, no angle is worked out.
 */
#include "view/leveling/TwoPeg.h"

#include <cmath>

namespace TopconView {
namespace {

constexpr double kEarthRadius = 6371000;                 // metres, as the curvature correction takes it
constexpr double kArcsecPerRadian = 206264.80624709636;  // 180 x 3600 / pi

}  // namespace

void AddTwoPegStation(TwoPegTest& test, std::int64_t run, const Station& station) {
  // Counted before the limit below, so that a third station, though not kept, makes SolveTwoPeg
  // refuse the test.
  ++test.stationCount;
  if (test.stations.size() >= 2) return;
  if (test.stations.empty()) {
    test.pegA = station.backsight.str();
    test.pegB = station.foresight.str();
  }
  TwoPegStation kept;
  kept.run = run;
  kept.line = station.line;
  if (station.backsight == test.pegA && station.foresight == test.pegB) {
    kept.toA = station.backsightDistance;
    kept.toB = station.foresightDistance;
    kept.difference = station.backsightReading - station.foresightReading;
  } else if (station.backsight == test.pegB && station.foresight == test.pegA) {
    // Read from B to A: distances and readings change places, so the difference stays A minus B.
    kept.toA = station.foresightDistance;
    kept.toB = station.backsightDistance;
    kept.difference = station.foresightReading - station.backsightReading;
  } else {
    test.problem = "its station at line " + std::to_string(station.line) + " is not on the pegs " + test.pegA +
                   " and " + test.pegB;
    return;
  }
  test.stations.push_back(kept);
}

void SolveTwoPeg(TwoPegTest& test) {
  if (!test.problem.empty()) return;
  if (test.stationCount != 2) {
    test.problem = "a two-peg test has two stations on the same two pegs, not " + std::to_string(test.stationCount);
    return;
  }
  // Both entries exist: a count of two with no problem means neither station was turned away.
  const TwoPegStation& one = test.stations[0];
  const TwoPegStation& two = test.stations[1];
  // Stations at 30 and 30 m, then 5 and 55 m: 0 - (-50) = 50 m. Differences 0.005 m apart then
  // give atan(0.0001), about 20.6 arcseconds.
  const double imbalance = (one.toA - one.toB) - (two.toA - two.toB);
  // Distances as printed to 0.01 m: equal imbalances leave c out of both differences.
  if (std::round(std::abs(imbalance) * 100) == 0) {
    test.problem = "its two stations are as unbalanced as each other (equal distances), so that c cancels";
    return;
  }
  const double squares = (one.toA * one.toA - one.toB * one.toB) - (two.toA * two.toA - two.toB * two.toB);
  const double curvature = (1 - test.refraction) * squares / (2 * kEarthRadius);
  const double apart = one.difference - two.difference;
  test.arcsec = std::atan(apart / imbalance) * kArcsecPerRadian;
  test.curvedArcsec = std::atan((apart - curvature) / imbalance) * kArcsecPerRadian;
}

}  // namespace TopconView
