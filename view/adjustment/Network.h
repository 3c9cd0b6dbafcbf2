// A leveling network as the adjustment takes it: the points held fixed and the sections
// between network points, each with what was observed along it. It knows nothing of files
// or runs beyond the text that says where a section comes from.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/base/SharedText.h"
#include "view/base/Tolerance.h"

namespace TopconView {

// A point whose height is held fixed.
struct FixedHeight {
  std::string point;
  double height = 0;   // metres
  std::string source;  // where the height comes from: "control list", "first known height"...
};

// Where a section was levelled, for the report.
struct SectionOrigin {
  SharedText file;       // one text for every section of the file
  std::int64_t run = 0;  // 1-based within the file
  std::int64_t firstLine = 0, lastLine = 0;
  // Where along its run it lies, for the points inside it: the run's index among the runs
  // of the invocation in the order they were read (from 0), the stations and kilometres
  // from the run's start to the section's start, and the reduced height of that start.
  std::size_t runIndex = 0;
  std::int64_t firstStation = 0;
  double startKm = 0, startHeight = 0;
};

// The leveling between two network points along one run: the sum of its stations.
struct Section {
  // Shared with every other section and point of the name: a name can be as long as a record.
  SharedText from, to;
  double difference = 0;      // metres: height of `to` minus height of `from`, as observed
  double lengthKm = 0;        // sum of its sight distances
  std::int64_t stations = 0;  // instrument stations
  SectionOrigin origin;
  // Every distance of its sights known and possible: a tolerance per kilometre can judge it.
  bool lengthKnown = true;
};

// How a section's observation is weighted.
enum class Weighting {
  kLength,    // 1 / length: the a-priori sigma is per square root of a kilometre
  kStations,  // 1 / stations: per square root of a station
};

// Leveling that is not in the network, and why: a section whose sums are no numbers, or a
// run excluded on request (its start and end point, its lines).
struct LeftOut {
  SharedText from, to;
  SectionOrigin origin;
  std::string reason;  // "its height difference is no number", "excluded on request"
};

struct Network {
  std::vector<FixedHeight> fixed;  // a point given twice keeps its first height
  std::vector<Section> sections;
  std::vector<LeftOut> leftOut;
};

// The critical value of the standardised residual beyond which a section is suspect: the
// normal quantile of 1 - 0.001 / 2, data snooping at the 0.1 % level.
inline constexpr double kCriticalStandardised = 3.29;

// What the factor of the normal equations and its selected inverse may take, in bytes: a
// quarter of the 2 GiB that a 32-bit process has, so that a network that would not fit
// is refused before its factor is made.
inline constexpr std::uint64_t kAdjustmentMemoryBound = 512ull << 20;

struct AdjustmentSettings {
  Weighting weighting = Weighting::kLength;
  // A-priori standard deviation of unit weight: millimetres per square root of a
  // kilometre (or of a station).
  double sigma = 1.0;
  // Where it comes from, for the output: "the default", "--sigma", "--tolerance 12 / 3".
  std::string sigmaFrom = "the default";
  // A section whose standardised residual is beyond this, either way, is suspect; so is a
  // control height of a free adjustment whose difference over its standard deviation is.
  double critical = kCriticalStandardised;
  // A free adjustment: the fixed heights are not held each but by their mean, each part of
  // the network by the mean of its own, so that every one shows its difference from the
  // network with its standard deviation and is tested before it is held.
  bool free = false;
  // The tolerance of the run checks, for the pairs leveled forward and back: millimetres
  // per square root of a km, or of a station.
  std::optional<double> tolerance;
  TolerancePer tolerancePer = TolerancePer::kKilometre;
  // Asked now and then while the adjustment works, in every phase: true ends it (Ctrl-C);
  // once true, it stays true. None: never.
  std::function<bool()> stopped;
  // Told how far it is, now and then: the phase ("ordering", "factorising", "standard
  // deviations") and the share of it done, from 0 to 1.
  std::function<void(std::string_view phase, double done)> progress;
  // The memory that the factor of the normal equations and its selected inverse may take.
  std::uint64_t memoryBound = kAdjustmentMemoryBound;

  // For a loop over the sections or the points: asks `stopped` every few thousand steps,
  // so that Ctrl-C ends any phase within a small fraction of a second.
  bool StopsAt(std::size_t step) const { return step % 4096 == 0 && stopped && stopped(); }
};

// The section length below which a section counts as this long for its weight (10 m): a
// section whose sights have no distances must not weigh without limit.
inline constexpr double kShortestSectionKm = 0.01;

}  // namespace TopconView
