// Settlement between epochs: the heights of this survey's adjustment compared with the
// point lists of earlier surveys of the same marks (Epoch.h).
//
// For each point of the present adjustment and each earlier epoch that gives it a height:
//
//   change   = H(present) - H(earlier)                       (mm; negative: it settled)
//   s.d.     = sqrt(s(present)^2 + s(earlier)^2)             (the epochs taken as independent)
//   test     = change / s.d.
//   verdict  = moved when |test| > the critical value (1.96: 95 %, two-sided), else not
//              significant; not tested when neither epoch gives an s.d.
//
// and, where both epochs have a date, the rate in mm per day and per year (of 365.25 days).
// An s.d. that a list leaves empty (a point held fixed there) counts as none. A point held
// fixed in the present adjustment is not compared: it cannot move by construction. The
// alarm looks at each point's movement since the earliest epoch that gives it a height:
// beyond the alarm's millimetres (as shown, to 0.1 mm) and moved, it sounds; beyond and not
// significant, it is named as such and does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/settlement/Epoch.h"

namespace TopconView {

enum class MovementVerdict {
#define MOVEMENT(kind, name, text) kind,
#include "view/settlement/Movements.def"
};
// The verdict's name in JSON ("moved") and its words in the listing ("MOVED").
const char* MovementName(MovementVerdict verdict);
const char* MovementText(MovementVerdict verdict);

// The normal quantile of 1 - 0.05 / 2: a movement beyond it, either way, is significant at
// 95 %.
inline constexpr double kMovementCritical = 1.959963984540054;

// A level the movement test may be asked at, two-sided, and its critical value: the
// normal quantile of 1 - (1 - level) / 2, declared here so that every platform tests
// with the same number.
struct MovementLevel {
  const char* percent;  // as given and shown: "95"
  double critical;
};
inline constexpr MovementLevel kMovementLevels[] = {
    {"90", 1.6448536269514722},
    {"95", kMovementCritical},
    {"99", 2.5758293035489004},
    {"99.9", 3.2905267314918945},
};

// A point of the present survey, as the comparison takes it.
struct PresentPoint {
  std::string name;  // as the survey's files give it
  std::string key;   // the name in UTF-8, as an epoch's list holds it
  double height = 0;
  std::optional<double> sigmaMm;
  bool fixed = false;  // held fixed in the adjustment
  // Not compared, though no mark missing from this survey either: a turning point only (a
  // change point that marks nothing, whose name comes again at other places), or a point
  // the adjustment gives no height (levelled outside the network).
  bool notCompared = false;
};

struct Movement {
  std::size_t epoch = 0;  // into Settlement::epochs
  double earlier = 0;     // metres
  std::optional<double> earlierSigmaMm;
  double changeMm = 0;  // present minus earlier
  std::optional<double> sigmaMm;
  std::optional<double> standardised;
  MovementVerdict verdict = MovementVerdict::kUntested;
  std::optional<double> perDayMm, perYearMm;
};

// A point's height at one epoch of its series, and its settlement since the first.
struct SeriesEntry {
  std::optional<std::size_t> epoch;  // into Settlement::epochs; none: the present
  double height = 0;                 // metres
  std::optional<double> sigmaMm;
  double settlementMm = 0;  // height minus that of the first epoch of the series
};

// What the alarm says of a point.
enum class Alarm { kNone, kSounds, kNotSignificant };

struct SettlementPoint {
  PresentPoint present;
  std::vector<Movement> movements;   // one per earlier epoch that gives it a height, the earliest first
  std::vector<std::size_t> missing;  // the earlier epochs that do not
  // Its heights at each epoch that gives it one, the present last, each with the
  // settlement since the first (empty for a point held fixed, or in no earlier epoch).
  std::vector<SeriesEntry> series;
  Alarm alarm = Alarm::kNone;  // of its movement since the earliest epoch that has it
};

struct SettlementSettings {
  std::optional<EpochDate> present;  // this survey's date
  const char* level = "95";          // of the test, in percent
  double critical = kMovementCritical;
  std::optional<double> alarmMm;
};

struct Settlement {
  std::vector<Epoch> epochs;  // the earlier ones, oldest first (as given when not every one has a date)
  SettlementSettings settings;
  std::vector<SettlementPoint> points;  // in the adjustment's order, the fixed ones too
  // The points of the earlier epochs that this survey gives no height (a mark destroyed,
  // or not levelled this time): each once, with the last epoch that has it.
  struct Absent {
    std::string name;  // UTF-8, as the list holds it
    std::size_t epoch = 0;
  };
  std::vector<Absent> absent;
  std::int64_t compared = 0;  // points with at least one movement
  std::int64_t moved = 0;     // points whose movement since an epoch is significant
  std::int64_t fixed = 0;     // points held fixed, not compared
  std::int64_t alarms = 0, beyondNotSignificant = 0;

  // A point moved beyond the alarm, significantly.
  bool Alarmed() const { return alarms > 0; }
};

// The present points compared with each epoch. The epochs are put in the order of their
// dates when every one has one (the order given for the same day), else kept as given.
Settlement CompareEpochs(std::vector<PresentPoint> present, std::vector<Epoch> epochs,
                         const SettlementSettings& settings);

// The epoch of `epochs` whose date is not before `present`'s; none when every one is
// earlier, or not every one has a date.
std::optional<std::size_t> EpochNotEarlier(const std::vector<Epoch>& epochs, const std::optional<EpochDate>& present);

}  // namespace TopconView
