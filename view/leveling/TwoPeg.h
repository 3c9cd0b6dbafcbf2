// The two-peg test of a level's collimation: two stations on the same two pegs A and B,
// one midway and one close to a peg, in one run or in two, in either order. Each gives the
// difference of its readings on A and B,
//
//   D = (reading on A) - (reading on B) = H(B) - H(A) + (dA - dB) tan c + (1 - k)(dA^2 - dB^2) / 2R
//
// so that two stations of different imbalance give the collimation angle c, the
// inclination of the line of sight (positive when it rises, so that a reading is too high
// by d tan c, as --collimation takes it):
//
//   tan c = (D1 - D2 - (1 - k)((dA1^2 - dB1^2) - (dA2^2 - dB2^2)) / 2R) / ((dA1 - dB1) - (dA2 - dB2))
//
// once without the curvature term and once with it (R = 6 371 000 m, k the coefficient of
// refraction). Stations whose imbalances are equal (both midway) cannot give it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/leveling/Station.h"

namespace TopconView {

// One station of the test, its readings taken on A and B whichever it read first.
struct TwoPegStation {
  std::int64_t run = 0, line = 0;  // the run in the file, the line of its last reading
  double toA = 0, toB = 0;         // metres: its distances to A and B
  double difference = 0;           // metres: reading on A - reading on B
};

struct TwoPegTest {
  std::string file;                     // as named
  std::int64_t run = 0;                 // the run named; 0: every run of the file
  std::string pegA, pegB;               // A: the first station's backsight
  std::vector<TwoPegStation> stations;  // the first two; more make the test unfit
  std::int64_t stationCount = 0;
  std::string problem;                 // why there is no c: empty when there is one
  std::optional<double> arcsec;        // c without curvature and refraction
  std::optional<double> curvedArcsec;  // c with them
  double refraction = 0.13;
};

// Adds `station` of run `run` to the test: the first two on the same two pegs count.
void AddTwoPegStation(TwoPegTest& test, std::int64_t run, const Station& station);
// Works out c from the test's stations, or says why it cannot.
void SolveTwoPeg(TwoPegTest& test);

}  // namespace TopconView
