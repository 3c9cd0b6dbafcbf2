/*
 * Compares a present survey's heights with those of earlier epochs and gathers the result in one
 * Settlement. CompareEpochs fixes the order of the epochs first, since the epoch indices stored
 * later in movements, series and absent marks point into that ordered list. It then builds a row
 * for each point it takes, with its movements, series and alarm, and last collects the marks found
 * in earlier epochs alone.
 */
#include "view/settlement/Settlement.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "view/base/Shown.h"

namespace TopconView {
namespace {

// The days of a mean year of the Gregorian calendar.
constexpr double kDaysPerYear = 365.25;

}  // namespace

// The enum is built from the same Movements.def, so an entry added there gets its case here too.
const char* MovementName(MovementVerdict verdict) {
  switch (verdict) {
#define MOVEMENT(kind, name, text) \
  case MovementVerdict::kind:      \
    return name;
#include "view/settlement/Movements.def"
  }
  return "";
}

const char* MovementText(MovementVerdict verdict) {
  switch (verdict) {
#define MOVEMENT(kind, name, text) \
  case MovementVerdict::kind:      \
    return text;
#include "view/settlement/Movements.def"
  }
  return "";
}

// Takes the first match in the vector's order, not the nearest by date; the same day counts, and
// an undated epoch is passed over.
std::optional<std::size_t> EpochNotEarlier(const std::vector<Epoch>& epochs, const std::optional<EpochDate>& present) {
  if (!present) return std::nullopt;
  for (std::size_t e = 0; e < epochs.size(); ++e) {
    if (epochs[e].date && epochs[e].date->day >= present->day) return e;
  }
  return std::nullopt;
}

Settlement CompareEpochs(std::vector<PresentPoint> presentPoints, std::vector<Epoch> epochs,
                         const SettlementSettings& settings) {
  Settlement settlement;
  settlement.settings = settings;
  const bool dated = std::all_of(epochs.begin(), epochs.end(), [](const Epoch& epoch) { return epoch.date; });
  // By date when every epoch has one: the epochs' order by their days, then moved so.
  std::vector<std::pair<std::int64_t, std::size_t>> order;
  // Unless every epoch has a date, all the sort keys are 0 and the stable sort leaves the given
  // order.
  for (std::size_t e = 0; e < epochs.size(); ++e) order.emplace_back(dated ? epochs[e].date->day : 0, e);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [day, e] : order) settlement.epochs.push_back(std::move(epochs[e]));
  for (PresentPoint& taken : presentPoints) {
    if (taken.notCompared) continue;
    SettlementPoint& row = settlement.points.emplace_back();
    row.present = std::move(taken);
    const PresentPoint& point = row.present;
    if (point.fixed) {
      ++settlement.fixed;
      continue;
    }
    for (std::size_t e = 0; e < settlement.epochs.size(); ++e) {
      const Epoch& epoch = settlement.epochs[e];
      const EpochPoint* earlier = epoch.Find(point.key);
      if (earlier == nullptr || !earlier->height) {
        row.missing.push_back(e);
        continue;
      }
      Movement& movement = row.movements.emplace_back();
      movement.epoch = e;
      movement.earlier = *earlier->height;
      movement.earlierSigmaMm = earlier->sigmaMm;
      movement.changeMm = (point.height - *earlier->height) * 1000;
      // An absent s.d. adds 0; a sum of 0 skips the division and leaves the verdict kUntested.
      // Example: 100.000 m after 100.005 m is -5 mm; with 1.5 and 2.0 mm the s.d. is 2.5 and the
      // test -2.0, which is beyond 1.96: moved.
      const double present2 = point.sigmaMm ? *point.sigmaMm * *point.sigmaMm : 0;
      const double earlier2 = earlier->sigmaMm ? *earlier->sigmaMm * *earlier->sigmaMm : 0;
      if (present2 + earlier2 > 0) {
        movement.sigmaMm = std::sqrt(present2 + earlier2);
        movement.standardised = movement.changeMm / *movement.sigmaMm;
        movement.verdict = std::fabs(*movement.standardised) > settings.critical ? MovementVerdict::kMoved
                                                                                 : MovementVerdict::kNotSignificant;
      }
      // Strictly later, so days is at least 1 and the division is defined: -5 mm in 50 days is
      // -0.1 mm a day, -36.525 mm a year.
      if (settings.present && epoch.date && settings.present->day > epoch.date->day) {
        const double days = static_cast<double>(settings.present->day - epoch.date->day);
        movement.perDayMm = movement.changeMm / days;
        movement.perYearMm = *movement.perDayMm * kDaysPerYear;
      }
    }
    if (row.movements.empty()) continue;
    ++settlement.compared;
    // Earlier heights of 10.000 and 9.997 m, then 9.995 m at present, give settlements of 0, -3
    // and -5 mm.
    for (const Movement& movement : row.movements) {
      const double first = row.movements.front().earlier;
      row.series.push_back(
          {movement.epoch, movement.earlier, movement.earlierSigmaMm, (movement.earlier - first) * 1000});
    }
    row.series.push_back({std::nullopt, point.height, point.sigmaMm, row.movements.front().changeMm});
    if (std::any_of(row.movements.begin(), row.movements.end(),
                    [](const Movement& m) { return m.verdict == MovementVerdict::kMoved; })) {
      ++settlement.moved;
    }
    const Movement& earliest = row.movements.front();
    if (settings.alarmMm && Shown(std::fabs(earliest.changeMm), 1) > *settings.alarmMm) {
      row.alarm = earliest.verdict == MovementVerdict::kMoved ? Alarm::kSounds : Alarm::kNotSignificant;
      ++(row.alarm == Alarm::kSounds ? settlement.alarms : settlement.beyondNotSignificant);
    }
  }
  // The earlier epochs' points that the present lacks, each once, in the lists' order.
  // The keys where they now lie: a compared point's in its row, the others' where given.
  std::unordered_set<std::string_view> present;
  // The set holds views into these rows' keys, so the rows must stay unchanged while it is used.
  // Fixed points have rows too and are not absent.
  for (const SettlementPoint& row : settlement.points) present.insert(row.present.key);
  for (const PresentPoint& point : presentPoints) {
    if (point.notCompared) present.insert(point.key);
  }
  std::unordered_map<std::string, std::size_t> absent;  // into settlement.absent
  for (std::size_t e = 0; e < settlement.epochs.size(); ++e) {
    for (const EpochPoint& point : settlement.epochs[e].points) {
      if (!point.height || present.contains(point.name)) continue;
      // The index is the size before the push, so it is the new entry's own. A mark in epochs 0
      // and 2 gets one entry, whose epoch ends as 2.
      const auto [it, added] = absent.emplace(point.name, settlement.absent.size());
      if (added) settlement.absent.push_back({point.name, e});
      settlement.absent[it->second].epoch = e;
    }
  }
  return settlement;
}

}  // namespace TopconView
