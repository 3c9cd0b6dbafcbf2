// Small leveling networks for the adjustment's tests: a section written in one call, and a
// grid whose factor fills in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/adjustment/Network.h"

namespace TopconView {

inline Section S(const char* from, const char* to, double difference, double lengthKm, std::int64_t stations = 1) {
  Section section;
  section.from = from;
  section.to = to;
  section.difference = difference;
  section.lengthKm = lengthKm;
  section.stations = stations;
  return section;
}

// The name of the grid's point in row `r` and column `c`: "P2_3".
inline std::string GridPoint(int r, int c) { return "P" + std::to_string(r) + "_" + std::to_string(c); }

// The sections of a grid of `rows` x `columns` points, to the right and down and along both
// diagonals of each cell, so that the factor of the normal equations fills in. The k-th
// section's difference is the one of heights 0.05 m a row and 0.03 m a column, with
// (7k mod 5 - 2) mm of noise; its length 0.3 + 0.1 (k mod 17) km, from 0.3 to 1.9 km.
inline std::vector<Section> GridSections(int rows, int columns) {
  std::vector<Section> sections;
  int k = 0;
  const auto add = [&](int r1, int c1, int r2, int c2) {
    ++k;
    const double difference = 0.05 * (r2 - r1) + 0.03 * (c2 - c1) + 0.001 * ((k * 7) % 5 - 2);
    sections.push_back(S(GridPoint(r1, c1).c_str(), GridPoint(r2, c2).c_str(), difference, 0.3 + 0.1 * (k % 17)));
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c + 1 < columns) add(r, c, r, c + 1);
      if (r + 1 < rows) add(r, c, r + 1, c);
      if (r + 1 < rows && c + 1 < columns) add(r, c, r + 1, c + 1);
      if (r + 1 < rows && c > 0) add(r, c, r + 1, c - 1);
    }
  }
  return sections;
}

}  // namespace TopconView
