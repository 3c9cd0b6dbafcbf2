// The findings of a run's checks as records: what kind, at which line, the value found and
// the limit it is held to, the point concerned; their words made once, from the kind, by
// the one function per kind below (a station limit's by Breach, from its row of
// CheckSettings.def). A printer shows the words; JSON gives the data too.
//
//   LongSight(9, 62.3, 50).text == "sight 62.30 m, longer than 50.00 m"
//   Spread(9, "TP1", 0.3, 0.25).text == "readings of TP1 spread 0.30 mm, more than 0.25 mm"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/leveling/CheckSettings.h"

namespace TopconView {

enum class FindingKind {
#define FINDING(kind, name, fails) kind,
#include "view/leveling/Findings.def"
};

// "longSight": the kind's name in JSON.
const char* FindingName(FindingKind kind);

// A station limit breached, a doubtful distance, a point given two heights, a name that
// misses a known point's by case or blanks.
struct Finding {
  FindingKind kind = FindingKind::kDistanceMissing;
  std::int64_t line = 0;
  std::optional<double> value;  // what was found: metres, or millimetres for a spread
  std::optional<double> limit;  // what it is held to, in the same unit
  std::string point;            // the point it concerns, where it concerns one
  std::string text;             // its words: "sight 62.30 m, longer than 50.00 m"
  bool fails = true;            // false: said, but the check does not fail for it (a note)
};

// The decimals a station limit's finding shows its value and limit with: `decimals`, the
// finding's own, or as many as the limit was given with, where more (the digits after the
// point of its shortest decimal text: 0.25 has 2, 5 has none). LimitDecimals(0.25, 1) == 2.
int LimitDecimals(double limit, int decimals);

Finding DistanceMissing(std::int64_t line);
Finding NegativeDistance(std::int64_t line, double distance);
// A distance longer than any sight of a level can be (`longest`, metres).
Finding ImpossibleDistance(std::int64_t line, double distance, double longest);
// The decimals `limit`'s breach is compared and shown with: LimitDecimals with its row's.
int ShownDecimals(StationLimit limit, double given);
// The station limit `limit` breached: `value` found against the limit `given`, in its
// unit, in the words of its row as "[subject ]said VALUE[ (detail)], beyond GIVEN":
// "sight 62.30 m, longer than 50.00 m".
Finding Breach(StationLimit limit, std::int64_t line, double value, double given, std::string_view subject = {},
               std::string_view detail = {});
Finding LongSight(std::int64_t line, double distance, double limit);
Finding LowReading(std::int64_t line, double reading, double limit);
// The spread of a point's repeated readings within a station, in millimetres.
Finding Spread(std::int64_t line, std::string_view point, double spreadMm, double limitMm);
Finding Imbalance(std::int64_t line, double imbalance, double backsight, double foresight, double limit);
Finding TotalImbalance(std::int64_t line, double total, double limit);
// A double-reading station whose two height differences part by `apartMm`.
Finding StationDifference(std::int64_t line, double first, double second, double apartMm, double limitMm);
// The level book's arithmetic check in its two forms, where it fails: rises - falls
// against backsights - foresights; heights of collimation against reduced levels.
Finding RiseFallCheck(std::int64_t line, double rises, double falls, double difference);
Finding CollimationCheck(std::int64_t line, double collimations, double intermediates, double foresights,
                         double reduced);
// A run start record's height `given` (by `givenBy`) of a point known at `used` (from
// `usedBy`), which the run is reduced from.
Finding TwoHeights(std::int64_t line, std::string_view point, double given, std::string_view givenBy, double used,
                   std::string_view usedBy);
// `point` is no known point; `known` is, named but for case or blanks, by the control list
// or by a run.
Finding NearMiss(std::int64_t line, std::string_view point, std::string_view known, bool control);

}  // namespace TopconView
