/*
 * Writes the settlement section of the report in page order: headline and epochs, alarm, table of
 * movements, notes on points left out, and an SVG chart. AppendSettlementHtml drives it and puts
 * the points that moved first, an order that both the table and the chart take over, so their
 * limits cut off the others before them. The sorted lists hold pointers into the Settlement, which
 * must stay unchanged until the call returns. Nothing is kept between calls; all output goes to
 * the buffer passed in.
 */
#include "view/report/SettlementHtml.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "view/report/HtmlText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

// The limit for names in the table, the alarm and the notes; the chart's labels have a shorter one
// of their own.
constexpr std::size_t kNameBytes = 60;

// The chart's frame, in the units of its view box.
constexpr double kWidth = 800, kHeight = 320, kLeft = 60, kRight = 110, kTop = 16, kBottom = 40;
constexpr const char* kDashes[] = {"", "6 3", "2 3", "10 3 2 3", "1 2", "8 2 2 2 2 2"};

// One movement beyond the test is enough, against whichever epoch; a point without movements has
// not moved.
bool Moved(const SettlementPoint& point) {
  return std::any_of(point.movements.begin(), point.movements.end(),
                     [](const Movement& m) { return m.verdict == MovementVerdict::kMoved; });
}

// The points in the order the report lists them: those that moved first, then the
// others, each group in the adjustment's order.
std::vector<const SettlementPoint*> MovedFirst(const Settlement& settlement) {
  std::vector<const SettlementPoint*> points;
  for (const SettlementPoint& point : settlement.points) points.push_back(&point);
  // The comparison is true only for a moved point against one that did not move, so within a group
  // all count as equal and the stable sort keeps their order.
  std::stable_sort(points.begin(), points.end(),
                   [](const SettlementPoint* a, const SettlementPoint* b) { return Moved(*a) && !Moved(*b); });
  return points;
}

// Writes a number fit for an SVG attribute: NaN and infinity become 0, huge values are clamped,
// and one decimal is kept, so 123.456 gives 123.5. One bad height so cannot spoil the whole
// drawing.
void Coordinate(OutputBuffer& out, double value) {
  AppendFixed(out, std::isfinite(value) ? std::clamp(value, -1e6, 1e6) : 0.0, 1);
}

// `e` counts from 0 and must be below the number of epochs; the reader sees it counted from 1,
// with its date in brackets if it has one.
void AppendEpochName(OutputBuffer& out, const Settlement& settlement, std::size_t e) {
  out += "epoch ";
  AppendInteger(out, static_cast<std::int64_t>(e + 1));
  if (settlement.epochs[e].date) {
    out += " (";
    out += settlement.epochs[e].date->text;
    out += ')';
  }
}

// Writes ten cells in the order of the table's head, so a column must be added or removed in both
// places, and in the colspan of the row that counts the movements cut. An absent test value or
// rate leaves its cell empty, which keeps the later cells in their columns.
void AppendMovementRow(OutputBuffer& out, const Settlement& settlement, const SettlementPoint& point, const Movement& m,
                       std::optional<Encoding> encoding) {
  out += m.verdict == MovementVerdict::kMoved ? "<tr class=\"moved\"><td>" : "<tr><td>";
  AppendShortText(out, point.present.name, encoding, kNameBytes);
  out += "</td><td>";
  AppendEpochName(out, settlement, m.epoch);
  out += "</td><td>";
  AppendFixed(out, m.earlier, 4);
  out += "</td><td>";
  AppendFixed(out, point.present.height, 4);
  out += "</td><td>";
  AppendSigned(out, m.changeMm, 1);
  out += "</td><td>";
  AppendOptional(out, m.sigmaMm, 2);
  out += "</td><td>";
  if (m.standardised) AppendSigned(out, *m.standardised, 2);
  // Every verdict other than kMoved takes the "within" colour; the words in the cell tell them
  // apart.
  out += m.verdict == MovementVerdict::kMoved ? "</td><td class=\"failed\">" : "</td><td class=\"within\">";
  out += MovementText(m.verdict);
  out += "</td><td>";
  if (m.perDayMm) AppendSigned(out, *m.perDayMm, 3);
  out += "</td><td>";
  if (m.perYearMm) AppendSigned(out, *m.perYearMm, 1);
  out += "</td></tr>";
}

// The chart of settlement against time: dates when every epoch has one and the present
// too, else the epochs one step apart.
void AppendChart(OutputBuffer& out, const Settlement& settlement, const std::vector<const SettlementPoint*>& points,
                 std::optional<Encoding> encoding) {
  std::vector<const SettlementPoint*> lines;
  for (const SettlementPoint* point : points) {
    // A single entry makes no line. The points come moved first, so those take the limited places
    // before the others.
    if (point->series.size() > 1 && lines.size() < kSettlementLines) lines.push_back(point);
  }
  if (lines.empty()) return;
  const std::size_t count = settlement.epochs.size() + 1;  // the present last
  bool dated = settlement.settings.present.has_value();
  // A single epoch without a date turns the whole chart to even steps, as days and steps cannot
  // share one axis.
  for (const Epoch& epoch : settlement.epochs) dated = dated && epoch.date.has_value();
  // An empty optional stands for the present. With three undated epochs the times are 0, 1, 2 and
  // 3 for the present; the dates are dereferenced only when `dated` has found every one of them.
  const auto time = [&](const std::optional<std::size_t>& epoch) -> double {
    if (!dated) return static_cast<double>(epoch.value_or(count - 1));
    return static_cast<double>(epoch ? settlement.epochs[*epoch].date->day : settlement.settings.present->day);
  };
  const double first = time(0), last = time(std::nullopt);
  // Starting both ends at 0 keeps the zero line inside the frame even when all points moved the
  // same way.
  double low = 0, high = 0;
  for (const SettlementPoint* point : lines) {
    for (const SeriesEntry& entry : point->series) {
      // The scale takes in the whole error bar, not just the mark; an entry without an s.d. counts
      // as having none.
      const double sigma = entry.sigmaMm.value_or(0);
      low = std::min(low, entry.settlementMm - sigma);
      high = std::max(high, entry.settlementMm + sigma);
    }
  }
  // Both alarm levels belong to the range, or their lines could fall outside the frame when the
  // movements are small.
  if (settlement.settings.alarmMm) {
    low = std::min(low, -*settlement.settings.alarmMm);
    high = std::max(high, *settlement.settings.alarmMm);
  }
  // A flat chart is widened, 0 to 0 becoming -0.5 to 0.5, since y divides by this range. Written
  // as a negation, the test also catches a range that is NaN.
  if (!(high - low > 0.1)) {
    low -= 0.5;
    high += 0.5;
  }
  // A twentieth of the range is left free at each end: -4 to 6 becomes -4.5 to 6.5.
  const double margin = (high - low) * 0.05;
  low -= margin;
  high += margin;
  // When the last time is not after the first, a span of 1 keeps x from dividing by zero or
  // running backwards.
  const double span = last > first ? last - first : 1;
  // The plot is 800 - 60 - 110 = 630 wide, so with times 0 to 3 time 1 lies at 60 + 630 / 3 = 270.
  const auto x = [&](double t) { return kLeft + (t - first) / span * (kWidth - kLeft - kRight); };
  // SVG's y grows downwards, so the highest value goes to the top. In a range of -4.5 to 6.5, 1 mm
  // lies at 16 + 5.5 / 11 * 264 = 148.
  const auto y = [&](double mm) { return kTop + (high - mm) / (high - low) * (kHeight - kTop - kBottom); };

  out +=
      "<h3>Settlement against time</h3><svg class=\"settlement\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  Coordinate(out, kWidth);
  out += ' ';
  Coordinate(out, kHeight);
  out += "\" role=\"img\" aria-label=\"settlement in mm of each point against time\">";
  // The frame, the zero line, the axis's ends and the alarm level either way.
  out += "<rect class=\"frame\" x=\"";
  Coordinate(out, kLeft);
  out += "\" y=\"";
  Coordinate(out, kTop);
  out += "\" width=\"";
  Coordinate(out, kWidth - kLeft - kRight);
  out += "\" height=\"";
  Coordinate(out, kHeight - kTop - kBottom);
  out += "\"/>";
  // Draws a level across the plot with its value to the left of the frame; the 4 units added to y
  // bring the text's baseline down so that the figure sits beside its line.
  const auto level = [&](double mm, const char* kind) {
    out += "<line class=\"";
    out += kind;
    out += "\" x1=\"";
    Coordinate(out, kLeft);
    out += "\" x2=\"";
    Coordinate(out, kWidth - kRight);
    out += "\" y1=\"";
    Coordinate(out, y(mm));
    out += "\" y2=\"";
    Coordinate(out, y(mm));
    out += "\"/><text class=\"axis\" x=\"";
    Coordinate(out, kLeft - 4);
    out += "\" y=\"";
    Coordinate(out, y(mm) + 4);
    out += "\">";
    AppendRounded(out, mm, 1, mm != 0);
    out += "</text>";
  };
  level(0, "zero");
  if (settlement.settings.alarmMm) {
    level(*settlement.settings.alarmMm, "alarm");
    level(-*settlement.settings.alarmMm, "alarm");
  }
  out += "<text class=\"title\" x=\"";
  Coordinate(out, kLeft);
  out += "\" y=\"11\">settlement mm since each point's first epoch";
  if (settlement.settings.alarmMm) out += "; the alarm level either way in long dashes";
  out += "</text>";
  // The epochs under the axis.
  for (std::size_t e = 0; e < count; ++e) {
    // The last turn is the present, whose index equals the number of epochs; `epochs[e]` may be
    // read only on the turns before it.
    const bool present = e + 1 == count;
    out += "<text class=\"axis x\" x=\"";
    Coordinate(out, x(time(present ? std::nullopt : std::optional<std::size_t>(e))));
    out += "\" y=\"";
    Coordinate(out, kHeight - kBottom + 16);
    out += "\">";
    const std::optional<EpochDate>& date = present ? settlement.settings.present : settlement.epochs[e].date;
    // A date is shown wherever there is one, even if others lack theirs and the epochs are spaced
    // by steps.
    if (date) {
      out += date->text;
    } else if (present) {
      out += "present";
    } else {
      out += "epoch ";
      AppendInteger(out, static_cast<std::int64_t>(e + 1));
    }
    out += "</text>";
  }
  // One line a point, its error bars (one s.d. of its height at each epoch) and its name.
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const SettlementPoint& point = *lines[l];
    out += "<g class=\"series";
    if (Moved(point)) out += " moved";
    out += "\"><polyline class=\"line\"";
    const char* dash = kDashes[l % std::size(kDashes)];
    if (*dash != '\0') {
      out += " stroke-dasharray=\"";
      out += dash;
      out += '"';
    }
    out += " points=\"";
    // Only the epochs in the point's own series are joined, so the line runs straight across an
    // epoch where the point was not measured.
    for (std::size_t i = 0; i < point.series.size(); ++i) {
      if (i > 0) out += ' ';
      Coordinate(out, x(time(point.series[i].epoch)));
      out += ',';
      Coordinate(out, y(point.series[i].settlementMm));
    }
    out += "\"/>";
    for (const SeriesEntry& entry : point.series) {
      const double at = x(time(entry.epoch));
      // An entry without an s.d. gets its mark but no bar.
      if (entry.sigmaMm) {
        out += "<line class=\"bar\" x1=\"";
        Coordinate(out, at);
        out += "\" x2=\"";
        Coordinate(out, at);
        out += "\" y1=\"";
        Coordinate(out, y(entry.settlementMm - *entry.sigmaMm));
        out += "\" y2=\"";
        Coordinate(out, y(entry.settlementMm + *entry.sigmaMm));
        out += "\"/>";
      }
      out += "<circle class=\"mark\" r=\"3\" cx=\"";
      Coordinate(out, at);
      out += "\" cy=\"";
      Coordinate(out, y(entry.settlementMm));
      out += "\"/>";
    }
    // The label stands in the right margin, at 800 - 110 + 6 = 696, level with the line's last
    // value. The series has at least two entries here, so back() exists.
    out += "<text class=\"name\" x=\"";
    Coordinate(out, kWidth - kRight + 6);
    out += "\" y=\"";
    Coordinate(out, y(point.series.back().settlementMm) + 4);
    out += "\">";
    AppendShortText(out, point.present.name, encoding, 16);
    out += ' ';
    AppendRounded(out, point.series.back().settlementMm, 1, true);
    out += "</text></g>";
  }
  out += "</svg>";
  std::size_t drawn = 0;
  // Counts by the same condition that chose the lines, so the difference is just what the limit
  // left out: 15 points with a series and 12 lines give 3.
  for (const SettlementPoint* point : points) drawn += point->series.size() > 1;
  if (drawn > lines.size()) {
    out += "<p class=\"note\">";
    AppendInteger(out, static_cast<std::int64_t>(drawn - lines.size()));
    out += " more points of the series not drawn here (the table, the listing and JSON have every one)</p>";
  }
}

}  // namespace

void AppendSettlementHtml(OutputBuffer& out, const Settlement& settlement, std::optional<Encoding> encoding) {
  out += "<section class=\"settlement\" id=\"settlement\"><h2>Settlement: ";
  out += Plural(static_cast<std::int64_t>(settlement.epochs.size()), "earlier epoch", "earlier epochs");
  out += ", ";
  out += Plural(settlement.compared, "point", "points");
  out += " compared, ";
  AppendInteger(out, settlement.moved);
  out +=
      " moved</h2><p>A movement is the present height minus the earlier one; its s.d. is of both epochs, taken "
      "as independent; it is MOVED when |change / s.d.| is beyond ";
  AppendFixed(out, settlement.settings.critical, 2);
  out += " (";
  out += settlement.settings.level;
  out += " %, two-sided). Epochs: ";
  for (std::size_t e = 0; e < settlement.epochs.size(); ++e) {
    if (e > 0) out += "; ";
    AppendEpochName(out, settlement, e);
    out += ' ';
    AppendHtmlOfShown(out, ShownName(settlement.epochs[e].file));
  }
  out += "; present ";
  out += settlement.settings.present ? settlement.settings.present->text : std::string("without a date");
  out += ".</p>";
  if (settlement.settings.alarmMm) {
    out += settlement.Alarmed() ? "<p class=\"verdict failed\">" : "<p class=\"verdict within\">";
    out += "Alarm at ";
    AppendFixed(out, *settlement.settings.alarmMm, 1);
    out += " mm since the earliest epoch: ";
    if (settlement.alarms == 0 && settlement.beyondNotSignificant == 0) out += "no point beyond it";
    bool any = false;
    for (const SettlementPoint& point : settlement.points) {
      // Points without an alarm are skipped before the separator is written, so `any` puts a
      // semicolon only between points that are named.
      if (point.alarm == Alarm::kNone) continue;
      if (any) out += "; ";
      any = true;
      out += point.alarm == Alarm::kSounds ? "ALARM " : "beyond, not significant: ";
      AppendShortText(out, point.present.name, encoding, kNameBytes);
      out += ' ';
      // The first movement is the one reported as since the earliest epoch; a point with an alarm
      // must therefore have at least one movement.
      AppendSigned(out, point.movements.front().changeMm, 1);
      out += " mm";
    }
    out += "</p>";
  }
  const std::vector<const SettlementPoint*> points = MovedFirst(settlement);
  out +=
      "<table class=\"settlement\"><thead><tr><th>point</th><th>since</th><th>earlier m</th><th>now m</th>"
      "<th>change mm</th><th>s.d. mm</th><th>test</th><th>verdict</th><th>mm/day</th><th>mm/year</th></tr></thead>"
      "<tbody>";
  // The movements, those that are MOVED first.
  std::vector<std::pair<const SettlementPoint*, const Movement*>> rows;
  for (const SettlementPoint* point : points) {
    for (const Movement& m : point->movements) rows.emplace_back(point, &m);
  }
  // A moved point can also have movements that are not MOVED, so the rows are sorted again by
  // their own verdict. If A moved only since epoch 2 and C only since epoch 1, the rows A1, A2,
  // C1, C2 become A2, C1, A1, C2.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.second->verdict == MovementVerdict::kMoved && b.second->verdict != MovementVerdict::kMoved;
  });
  // Compared before subtracting, as the sizes are unsigned and would wrap. With 730 movements 230
  // are cut and 500 written.
  const std::size_t cut = rows.size() > kSettlementRows ? rows.size() - kSettlementRows : 0;
  for (std::size_t r = 0; r < rows.size() - cut; ++r) {
    AppendMovementRow(out, settlement, *rows[r].first, *rows[r].second, encoding);
  }
  if (cut > 0) {
    out += "<tr class=\"cut\"><td colspan=\"10\">";
    AppendInteger(out, static_cast<std::int64_t>(cut));
    out += " more movements not listed here (the listing and JSON list every one)</td></tr>";
  }
  out += "</tbody></table>";
  std::string missing, fixed;
  for (const SettlementPoint& point : settlement.points) {
    // A fixed point goes to its list whether or not it misses an epoch; any other is named only if
    // some epoch lacks it.
    std::string& list = point.present.fixed ? fixed : missing;
    if (!point.present.fixed && point.missing.empty()) continue;
    // Each list stops taking names once it is longer than 2000 bytes, while the other goes on; the
    // check comes before adding, so the last name may carry it past that length.
    if (list.size() > 2000) continue;
    if (!list.empty()) list += ", ";
    // The name is cut before it is turned into HTML, so the cut cannot fall inside an escape.
    list += HtmlText(point.present.name.substr(0, kNameBytes), encoding);
  }
  if (!fixed.empty()) {
    out +=
        "<p class=\"note\">Held fixed, not compared (they cannot move in this adjustment; --free tests the control "
        "heights): " +
        fixed + ".</p>";
  }
  if (!missing.empty())
    out += "<p class=\"note\">Not in every earlier epoch (compared where they are): " + missing + ".</p>";
  AppendChart(out, settlement, points, encoding);
  out += "</section>";
}

}  // namespace TopconView
