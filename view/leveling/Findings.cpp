/*
 * Builds the findings of a leveling run, each with its kind, line, figures and a finished
 * sentence. Every builder goes through one maker, which looks up in Findings.def whether the kind
 * fails the check. Breaches of a station limit share one sentence pattern, filled with the words
 * and unit of that limit's settings, while the other findings write their own text. Decimals
 * follow the limit as given, so a fine limit is not rounded away in the words.
 */
#include "view/leveling/Findings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "view/text/NumberText.h"

namespace TopconView {
namespace {

std::string Fixed(double value, int decimals, const char* unit) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text + unit;
}

std::string Signed(double value, int decimals, const char* unit) {
  // Zero counts as a rise and gets the plus too, so that two differences set side by side both
  // show their direction.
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
  // Reached only by a value outside the table; it counts as failing rather than passing unnoticed.
  return true;
}

// A limit and its finding share one enumerator name, so a limit added to CheckSettings.def needs a
// kind of the same name in FindingKind, or this does not compile.
constexpr FindingKind KindOf(StationLimit limit) {
  switch (limit) {
#define LIMIT(setting, option, value, unit, decimals, least, facts, said, beyond, kind, json, help) \
  case StationLimit::kind:                                                                          \
    return FindingKind::kind;
#include "view/leveling/CheckSettings.def"
  }
  return FindingKind::kLongSight;
}

Finding Make(FindingKind kind, std::int64_t line, std::optional<double> value = std::nullopt,
             std::optional<double> limit = std::nullopt) {
  Finding finding;
  finding.kind = kind;
  finding.line = line;
  finding.value = value;
  finding.limit = limit;
  // Set here for every builder, since RunChecks::Add() counts failures from this flag and not from
  // the kind.
  finding.fails = Fails(kind);
  return finding;
}

}  // namespace

// Gives the decimals needed to show the limit as it was given, at least `decimals`. A limit of
// 0.125 with 2 decimals is written "0.125" and gets 3; a limit of 30 has no point and keeps 2.
int LimitDecimals(double limit, int decimals) {
  if (!std::isfinite(limit)) return decimals;
  char digits[400];  // the widest double in fixed notation has 309 digits before the point
  // Without a precision, to_chars writes the fewest digits that read back as the same double, so
  // 0.1 gives one decimal and not its long binary tail. The smallest double, 5e-324, takes 326
  // characters and still fits.
  const auto end = std::to_chars(digits, digits + sizeof digits, limit, std::chars_format::fixed).ptr;
  const std::string_view text(digits, static_cast<std::size_t>(end - digits));
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return decimals;
  // A limit finer than any reading is shown to the twelfth decimal at most.
  constexpr std::size_t kMostDecimals = 12;
  // The cap applies to the limit's own digits: 1e-15 has 15 decimals and is shown with 12, unless
  // the caller's minimum is higher.
  return std::max(decimals, static_cast<int>(std::min(kMostDecimals, text.size() - point - 1)));
}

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
  // The words name 1 km themselves, while `longest` is only stored as the finding's limit; the two
  // have to be changed together.
  finding.text = "distance " + Fixed(distance, 2, " m") + ", longer than any sight (1 km)";
  return finding;
}

int ShownDecimals(StationLimit limit, double given) { return LimitDecimals(given, InfoOf(limit).decimals); }

// Puts the sentence together as subject, what is said, the value, the detail in brackets, a comma,
// the words for going beyond, and the limit. An empty subject or detail drops out with its blank
// or brackets. It does not test the value: the caller has already found the limit exceeded.
Finding Breach(StationLimit limit, std::int64_t line, double value, double given, std::string_view subject,
               std::string_view detail) {
  const StationLimitInfo& info = InfoOf(limit);
  Finding finding = Make(KindOf(limit), line, value, given);
  const int decimals = ShownDecimals(limit, given);
  std::string& text = finding.text;
  // Value and limit go through the same decimals, so the two can be compared digit by digit. With
  // a limit of 0.125, a value of 0.2 is written 0.200.
  const auto amount = [&](double number) {
    AppendFixed(text, number, decimals);
    text += ' ';
    text += info.unit;
  };
  if (!subject.empty()) {
    text += subject;
    text += ' ';
  }
  text += info.said;
  text += ' ';
  amount(value);
  if (!detail.empty()) {
    text += " (";
    text += detail;
    text += ')';
  }
  text += ", ";
  text += info.beyond;
  text += ' ';
  amount(given);
  return finding;
}

Finding LongSight(std::int64_t line, double distance, double limit) {
  return Breach(StationLimit::kLongSight, line, distance, limit);
}

Finding LowReading(std::int64_t line, double reading, double limit) {
  return Breach(StationLimit::kLowReading, line, reading, limit);
}

Finding Spread(std::int64_t line, std::string_view point, double spreadMm, double limitMm) {
  // The temporary subject lives until the call returns, and Breach() copies it into the text, so
  // passing it as a view is enough.
  Finding finding = Breach(StationLimit::kSpread, line, spreadMm, limitMm, std::string("readings of ").append(point));
  finding.point = point;
  return finding;
}

Finding Imbalance(std::int64_t line, double imbalance, double backsight, double foresight, double limit) {
  // The two distances take the decimals of the limit, like the imbalance in the same sentence, so
  // a reader can follow the subtraction.
  const int decimals = ShownDecimals(StationLimit::kImbalance, limit);
  return Breach(StationLimit::kImbalance, line, imbalance, limit, {},
                "backsight " + Fixed(backsight, decimals, " m") + ", foresight " + Fixed(foresight, decimals, " m"));
}

Finding TotalImbalance(std::int64_t line, double total, double limit) {
  return Breach(StationLimit::kTotalImbalance, line, total, limit);
}

Finding StationDifference(std::int64_t line, double first, double second, double apartMm, double limitMm) {
  // The differences are in metres and their distance apart in millimetres: +1.2345 m and +1.2360 m
  // are 1.5 mm apart. Four decimals show tenths of a millimetre.
  return Breach(StationLimit::kStationDifference, line, apartMm, limitMm,
                "station differences " + Signed(first, 4, " m") + " and " + Signed(second, 4, " m"));
}

Finding RiseFallCheck(std::int64_t line, double rises, double falls, double difference) {
  // No limit is exceeded here: the `limit` field carries the figure that the value should have
  // equalled. Rises of 3.2150 and falls of 1.1050 store 2.1100, set against the difference of
  // backsights and foresights.
  Finding finding = Make(FindingKind::kRiseFallCheck, line, rises - falls, difference);
  finding.text = "arithmetic check fails: rises " + Fixed(rises, 4, " m") + " - falls " + Fixed(falls, 4, " m") +
                 " is not backsights - foresights " + Signed(difference, 4, " m");
  return finding;
}

Finding CollimationCheck(std::int64_t line, double collimations, double intermediates, double foresights,
                         double reduced) {
  // The value is the left side of the sum that RunChecks::CollimationHolds() tests, and the limit
  // field holds its right side, the reduced levels.
  Finding finding = Make(FindingKind::kCollimationCheck, line, collimations - intermediates - foresights, reduced);
  finding.text = "arithmetic check fails: heights of collimation " + Fixed(collimations, 4, " m") +
                 " - intermediate sights " + Fixed(intermediates, 4, " m") + " - foresights " +
                 Fixed(foresights, 4, " m") + " is not the reduced levels " + Fixed(reduced, 4, " m");
  return finding;
}

Finding TwoHeights(std::int64_t line, std::string_view point, double given, std::string_view givenBy, double used,
                   std::string_view usedBy) {
  Finding finding = Make(FindingKind::kTwoHeights, line, given);
  // Stored first because the sentence starts from this string; a string_view cannot be joined with
  // + to the words that follow.
  finding.point = point;
  finding.text = finding.point + " given " + Fixed(given, 4, " m") + " by " + std::string(givenBy) + " and " +
                 Fixed(used, 4, " m") + " by " + std::string(usedBy) + "; the run is reduced from " +
                 Fixed(used, 4, " m");
  return finding;
}

Finding NearMiss(std::int64_t line, std::string_view point, std::string_view known, bool control) {
  Finding finding = Make(FindingKind::kNearMiss, line);
  finding.point = point;
  // Names the known point that the unknown one resembles, as in "BM 1 is no known point: the
  // control list has BM1". `control` only chooses who is said to have given it; the likeness is
  // judged by the caller.
  finding.text = finding.point + " is no known point: " + (control ? "the control list has " : "a run keyed ") +
                 std::string(known);
  return finding;
}

}  // namespace TopconView
