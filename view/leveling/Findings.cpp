#include "view/leveling/Findings.h"

#include "view/text/NumberText.h"

namespace TopconView {
namespace {

std::string Fixed(double value, int decimals, const char* unit) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text + unit;
}

std::string Signed(double value, int decimals, const char* unit) {
  std::string text = value >= 0 ? "+" : "";
  AppendFixed(text, value, decimals);
  return text + unit;
}

constexpr bool Fails(FindingKind kind) {
  switch (kind) {
#define FINDING(kind, name, fails) \
  case FindingKind::kind:          \
    return fails;
#include "view/leveling/Findings.def"
  }
  return true;
}

Finding Make(FindingKind kind, std::int64_t line, std::optional<double> value = std::nullopt,
             std::optional<double> limit = std::nullopt) {
  Finding finding;
  finding.kind = kind;
  finding.line = line;
  finding.value = value;
  finding.limit = limit;
  finding.fails = Fails(kind);
  return finding;
}

}  // namespace

const char* FindingName(FindingKind kind) {
  switch (kind) {
#define FINDING(kind, name, fails) \
  case FindingKind::kind:          \
    return name;
#include "view/leveling/Findings.def"
  }
  return "?";
}

Finding DistanceMissing(std::int64_t line) {
  Finding finding = Make(FindingKind::kDistanceMissing, line);
  finding.text = "distance missing";
  return finding;
}

Finding NegativeDistance(std::int64_t line, double distance) {
  Finding finding = Make(FindingKind::kNegativeDistance, line, distance);
  finding.text = "negative distance " + Fixed(distance, 2, " m");
  return finding;
}

Finding ImpossibleDistance(std::int64_t line, double distance, double longest) {
  Finding finding = Make(FindingKind::kImpossibleDistance, line, distance, longest);
  finding.text = "distance " + Fixed(distance, 2, " m") + ", longer than any sight (1 km)";
  return finding;
}

Finding LongSight(std::int64_t line, double distance, double limit) {
  Finding finding = Make(FindingKind::kLongSight, line, distance, limit);
  finding.text = "sight " + Fixed(distance, 2, " m") + ", longer than " + Fixed(limit, 2, " m");
  return finding;
}

Finding LowReading(std::int64_t line, double reading, double limit) {
  Finding finding = Make(FindingKind::kLowReading, line, reading, limit);
  finding.text = "reading " + Fixed(reading, 4, " m") + ", below " + Fixed(limit, 4, " m");
  return finding;
}

Finding Spread(std::int64_t line, std::string_view point, double spreadMm, double limitMm) {
  Finding finding = Make(FindingKind::kSpread, line, spreadMm, limitMm);
  finding.point = point;
  finding.text = "readings of " + finding.point + " spread " + Fixed(spreadMm, 1, " mm") + ", more than " +
                 Fixed(limitMm, 1, " mm");
  return finding;
}

Finding Imbalance(std::int64_t line, double imbalance, double backsight, double foresight, double limit) {
  Finding finding = Make(FindingKind::kImbalance, line, imbalance, limit);
  finding.text = "station imbalance " + Fixed(imbalance, 2, " m") + " (backsight " + Fixed(backsight, 2, " m") +
                 ", foresight " + Fixed(foresight, 2, " m") + "), more than " + Fixed(limit, 2, " m");
  return finding;
}

Finding TotalImbalance(std::int64_t line, double total, double limit) {
  Finding finding = Make(FindingKind::kTotalImbalance, line, total, limit);
  finding.text = "accumulated imbalance " + Fixed(total, 2, " m") + ", more than " + Fixed(limit, 2, " m");
  return finding;
}

Finding StationDifference(std::int64_t line, double first, double second, double apartMm, double limitMm) {
  Finding finding = Make(FindingKind::kStationDifference, line, apartMm, limitMm);
  finding.text = "station differences " + Signed(first, 4, " m") + " and " + Signed(second, 4, " m") + " part by " +
                 Fixed(apartMm, 1, " mm") + ", more than " + Fixed(limitMm, 1, " mm");
  return finding;
}

Finding RiseFallCheck(std::int64_t line, double rises, double falls, double difference) {
  Finding finding = Make(FindingKind::kRiseFallCheck, line, rises - falls, difference);
  finding.text = "arithmetic check fails: rises " + Fixed(rises, 4, " m") + " - falls " + Fixed(falls, 4, " m") +
                 " is not backsights - foresights " + Signed(difference, 4, " m");
  return finding;
}

Finding CollimationCheck(std::int64_t line, double collimations, double intermediates, double foresights,
                         double reduced) {
  Finding finding = Make(FindingKind::kCollimationCheck, line, collimations - intermediates - foresights, reduced);
  finding.text = "arithmetic check fails: heights of collimation " + Fixed(collimations, 4, " m") +
                 " - intermediate sights " + Fixed(intermediates, 4, " m") + " - foresights " +
                 Fixed(foresights, 4, " m") + " is not the reduced levels " + Fixed(reduced, 4, " m");
  return finding;
}

Finding TwoHeights(std::int64_t line, std::string_view point, double given, std::string_view givenBy, double used,
                   std::string_view usedBy) {
  Finding finding = Make(FindingKind::kTwoHeights, line, given);
  finding.point = point;
  finding.text = finding.point + " given " + Fixed(given, 4, " m") + " by " + std::string(givenBy) + " and " +
                 Fixed(used, 4, " m") + " by " + std::string(usedBy) + "; the run is reduced from " +
                 Fixed(used, 4, " m");
  return finding;
}

Finding NearMiss(std::int64_t line, std::string_view point, std::string_view known, bool control) {
  Finding finding = Make(FindingKind::kNearMiss, line);
  finding.point = point;
  finding.text = finding.point + " is no known point: " + (control ? "the control list has " : "a run keyed ") +
                 std::string(known);
  return finding;
}

}  // namespace TopconView
