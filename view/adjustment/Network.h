// A leveling network as the adjustment takes it: the points held fixed and the sections
// between network points, each with what was observed along it. It knows nothing of files
// or runs beyond the text that says where a section comes from.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace TopconView {

// A point whose height is held fixed.
struct FixedHeight {
  std::string point;
  double height = 0;   // metres
  std::string source;  // where the height comes from: "control list", "first known height"...
};

// Where a section was levelled, for the report.
struct SectionOrigin {
  std::string file;
  std::int64_t run = 0;  // 1-based within the file
  std::int64_t firstLine = 0, lastLine = 0;
};

// The leveling between two network points along one run: the sum of its stations.
struct Section {
  std::string from, to;
  double difference = 0;      // metres: height of `to` minus height of `from`, as observed
  double lengthKm = 0;        // sum of its sight distances
  std::int64_t stations = 0;  // instrument stations
  SectionOrigin origin;
};

// How a section's observation is weighted.
enum class Weighting {
  kLength,    // 1 / length: the a-priori sigma is per square root of a kilometre
  kStations,  // 1 / stations: per square root of a station
};

struct Network {
  std::vector<FixedHeight> fixed;  // a point given twice keeps its first height
  std::vector<Section> sections;
};

struct AdjustmentSettings {
  Weighting weighting = Weighting::kLength;
  // A-priori standard deviation of unit weight: millimetres per square root of a
  // kilometre (or of a station).
  double sigma = 1.0;
  // Once set (by Ctrl-C), the adjustment ends early and its result means nothing.
  const volatile std::sig_atomic_t* stop = nullptr;
};

// The section length below which a section counts as this long for its weight (10 m): a
// section whose sights have no distances must not weigh without limit.
inline constexpr double kShortestSectionKm = 0.01;

}  // namespace TopconView
