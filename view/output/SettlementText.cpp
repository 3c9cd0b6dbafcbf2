/*
 * Writes a settlement that is already worked out as a text block, a JSON object, CSV rows or JSON
 * Lines. All forms read the same Settlement and change nothing in it. Movements, series entries
 * and absent points name an epoch by its index in `settlement.epochs`, and that index is used
 * without a check. The text and CSV forms show the index plus one, the two JSON forms the index
 * itself, so a change to the numbering has to be made in both places. The JSON forms share their
 * member helpers, and the text block hands points with an alarm to AppendAlarm.
 */
#include "view/output/SettlementText.h"

#include <algorithm>
#include <string>

#include "view/output/CsvWriter.h"
#include "view/output/JsonText.h"
#include "view/output/NetworkCells.h"
#include "view/text/CodePages.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

// Index 0 reads "epoch 1"; the date follows in brackets only when the epoch has one.
std::string EpochName(const Settlement& settlement, std::size_t e) {
  std::string text = "epoch " + std::to_string(e + 1);
  if (settlement.epochs[e].date) text += " (" + settlement.epochs[e].date->text + ")";
  return text;
}

}  // namespace

// Appends one sentence on a point's alarm, without indent or line end, which the caller adds. The
// point must have at least one movement and the settings an alarm bound: front() and the
// dereference of `alarmMm` are not guarded. Any alarm other than kSounds gets the "not
// significant" wording, so a point with Alarm::kNone must be kept out by the caller.
void AppendAlarm(OutputBuffer& out, const Settlement& settlement, const SettlementPoint& point,
                 std::optional<Encoding> encoding) {
  // The first movement counts as the one since the earliest epoch, which relies on the movements
  // being in epoch order.
  const Movement& earliest = point.movements.front();
  const bool sounds = point.alarm == Alarm::kSounds;
  out += sounds ? "ALARM: " : "beyond the alarm, not significant: ";
  AppendForDisplay(out, point.present.name, encoding);
  out += ' ';
  AppendRounded(out, earliest.changeMm, 1, true);
  out += " mm since " + EpochName(settlement, earliest.epoch) + ", beyond ";
  AppendFixed(out, *settlement.settings.alarmMm, 1);
  out += " mm";
  // Without a standard deviation to divide by there may be no test value; the bracket is then left
  // out whole.
  if (earliest.standardised) {
    out += " (test ";
    AppendRounded(out, *earliest.standardised, 2, true);
    out += ')';
  }
  out += sounds ? ": moved" : ": not a movement";
}

namespace {

// The series: per point a row of its height and settlement since the first epoch at each
// epoch, the present last; an epoch that lacks it left blank.
void AppendSeries(OutputBuffer& out, const Settlement& settlement, std::optional<Encoding> encoding, std::size_t width,
                  TextOutput* spill) {
  out += "  series: height m and settlement mm since the first epoch of each point\n  ";
  Cell(out, "point", width, spill);
  for (std::size_t e = 0; e < settlement.epochs.size(); ++e) {
    out += "  ";
    // Two spaces and 17 characters make the 19 that a height (11) and a settlement (8) take in the
    // rows below.
    Cell(out, "epoch " + std::to_string(e + 1), 17);
  }
  out += "  present\n";
  for (const SettlementPoint& point : settlement.points) {
    if (point.series.empty()) continue;
    out += "  ";
    ShownCell(out, point.present.name, encoding, width, spill);
    std::size_t at = 0;
    // Runs one step past the last epoch; that extra step stands for the present survey.
    for (std::size_t e = 0; e <= settlement.epochs.size(); ++e) {
      const bool present = e == settlement.epochs.size();
      const SeriesEntry* entry = nullptr;
      // `at` moves on only when its entry belongs to this column, so the entries must be in epoch
      // order with the present, which has no epoch, last. With three epochs and entries for 0, 2
      // and the present, column 0 takes the first, column 1 stays blank because the next entry is
      // for 2, column 2 takes that one, and the extra step takes the present. An entry out of
      // order would block all those after it.
      if (at < point.series.size() && (present ? !point.series[at].epoch : point.series[at].epoch == e)) {
        entry = &point.series[at++];
      }
      if (entry == nullptr) {
        // Keeps the later columns in place; blanks left at the end of a row are cut before its
        // line end.
        out += "                   ";
        continue;
      }
      Right(out, entry->height, 4, 11);
      Right(out, entry->settlementMm, 1, 8, true);
    }
    while (!out.empty() && out.back() == ' ') out.resize(out.size() - 1);
    out += '\n';
  }
}

// Adds the members of one movement to an object the caller has opened and will close, so that JSON
// and JSON Lines give a movement alike. An undated epoch still gets its "date" member, as null.
void MovementMembers(Members& members, const Settlement& settlement, const Movement& movement) {
  members.Integer("epoch", static_cast<std::int64_t>(movement.epoch));
  const Epoch& epoch = settlement.epochs[movement.epoch];
  if (epoch.date) {
    members.Plain("date", epoch.date->text);
  } else {
    members.Raw("date", "null");
  }
  members.Number("earlier", movement.earlier)
      .Optional("earlierSd", movement.earlierSigmaMm)
      .Number("changeMm", movement.changeMm)
      .Optional("sd", movement.sigmaMm)
      .Optional("test", movement.standardised)
      .Plain("verdict", MovementName(movement.verdict))
      .Optional("perDayMm", movement.perDayMm)
      .Optional("perYearMm", movement.perYearMm);
}

// The quotes are part of the result because it is written with Raw: a name has to arrive as a JSON
// string, but kNone as the bare word null.
const char* AlarmName(Alarm alarm) {
  switch (alarm) {
    case Alarm::kSounds:
      return "\"moved\"";
    case Alarm::kNotSignificant:
      return "\"notSignificant\"";
    case Alarm::kNone:
      break;
  }
  return "null";
}

// The settings and counts that head the JSON object and make up the last line of JSON Lines; a
// member added here appears in both.
void StatisticsMembers(Members& members, const Settlement& settlement) {
  const SettlementSettings& settings = settlement.settings;
  if (settings.present) {
    members.Plain("present", settings.present->text);
  } else {
    members.Raw("present", "null");
  }
  members.Plain("levelPercent", settings.level)
      .Number("critical", settings.critical)
      .Optional("alarmMm", settings.alarmMm)
      .Integer("epochCount", static_cast<std::int64_t>(settlement.epochs.size()))
      .Integer("compared", settlement.compared)
      .Integer("moved", settlement.moved)
      .Integer("fixed", settlement.fixed)
      .Integer("alarms", settlement.alarms)
      .Integer("beyondNotSignificant", settlement.beyondNotSignificant);
}

void PointMembers(Members& members, const SettlementPoint& point, Encoding encoding) {
  members.Text("name", point.present.name, encoding)
      .Number("height", point.present.height)
      .Optional("sd", point.present.sigmaMm)
      .Bool("fixed", point.present.fixed)
      .Raw("alarm", AlarmName(point.alarm));
}

}  // namespace

void AppendSettlementBlock(OutputBuffer& out, const Settlement& settlement, std::optional<Encoding> encoding,
                           TextOutput* spill) {
  // Called after each movement row to tell the output that more has been written; `spill` may be
  // null, and then nothing is told.
  const auto passed = [&] {
    if (spill != nullptr) spill->Written();
  };
  out +=
      "Settlement: " + Plural(static_cast<std::int64_t>(settlement.epochs.size()), "earlier epoch", "earlier epochs") +
      ", " + Plural(settlement.compared, "point", "points") + " compared, " + std::to_string(settlement.moved) +
      " moved (|change / s.d.| beyond ";
  AppendFixed(out, settlement.settings.critical, 2);
  out += ", ";
  out += settlement.settings.level;
  out += " % two-sided)";
  if (settlement.fixed > 0) out += ", " + std::to_string(settlement.fixed) + " held fixed";
  out += '\n';
  for (std::size_t e = 0; e < settlement.epochs.size(); ++e) {
    out += "  " + EpochName(settlement, e) + ": " + ShownName(settlement.epochs[e].file) + '\n';
  }
  out += "  present: ";
  out += settlement.settings.present ? settlement.settings.present->text : std::string("no date given (--date)");
  out += '\n';
  // Seven is the heading "point" and two spaces. A longest name of 12 shown characters widens the
  // column to 14, while one of 3 gives 5 and leaves it at 7. The series uses the same width.
  std::size_t width = 7;
  for (const SettlementPoint& point : settlement.points) {
    width = std::max(width, ShownSize(point.present.name, encoding) + 2);
  }
  out += "  ";
  Cell(out, "point", width, spill);
  out += "epoch  earlier m  change mm  s.d. mm    test  verdict                mm/day  mm/year\n";
  for (const SettlementPoint& point : settlement.points) {
    // The name a piece at a time, padded to its column: a name can be as long as a record.
    const auto name = [&] { ShownCell(out, point.present.name, encoding, width, spill); };
    // A fixed point gets this one row in place of its movements and missing epochs; `continue`
    // skips both. It can still have a row in the series.
    if (point.present.fixed) {
      out += "  ";
      name();
      out += "held fixed: not compared, it cannot move in this adjustment (--free tests the control heights)\n";
      continue;
    }
    for (const Movement& movement : point.movements) {
      out += "  ";
      name();
      // The epoch number goes through the same right-aligned number cell as the measurements,
      // hence the conversion to double and the 0 decimals.
      Right(out, static_cast<double>(movement.epoch + 1), 0, 5);
      Right(out, movement.earlier, 4, 11);
      Right(out, movement.changeMm, 1, 11, true);
      Right(out, movement.sigmaMm, 2, 9);
      Right(out, movement.standardised, 2, 8, true);
      out += "  ";
      Cell(out, MovementText(movement.verdict), 21);
      Right(out, movement.perDayMm, 3, 7, true);
      Right(out, movement.perYearMm, 1, 9, true);
      while (!out.empty() && out.back() == ' ') out.resize(out.size() - 1);
      out += '\n';
      passed();
    }
    // Epochs without this point are gathered in one row after its movements: indices 0 and 2 give
    // "not in epochs 1, 3: not compared".
    if (!point.missing.empty()) {
      out += "  ";
      name();
      out += point.missing.size() == 1 ? "not in epoch " : "not in epochs ";
      for (std::size_t i = 0; i < point.missing.size(); ++i) {
        if (i > 0) out += ", ";
        AppendInteger(out, static_cast<std::int64_t>(point.missing[i] + 1));
      }
      out += ": not compared\n";
    }
  }
  if (!settlement.absent.empty()) {
    out += "  not in this survey:";
    for (std::size_t i = 0; i < settlement.absent.size(); ++i) {
      out += i == 0 ? " " : "; ";
      // These names go through ShownName, as the epochs' file names do, and not through
      // `encoding`, which is applied to the names of the present points.
      out += ShownName(settlement.absent[i].name) + ", last in " + EpochName(settlement, settlement.absent[i].epoch);
    }
    out += '\n';
  }
  // With a single epoch, the row of a compared point already holds its earlier height and its
  // change, so the series starts at two.
  if (settlement.epochs.size() > 1) AppendSeries(out, settlement, encoding, width, spill);
  for (const SettlementPoint& point : settlement.points) {
    // Also keeps AppendAlarm's condition, since it has no wording for a point without an alarm.
    if (point.alarm == Alarm::kNone) continue;
    out += "  ";
    AppendAlarm(out, settlement, point, encoding);
    out += '\n';
  }
  // Said only when a bound was set and no point went beyond it, significantly or not; without a
  // bound the block is silent about alarms.
  if (settlement.settings.alarmMm && settlement.alarms == 0 && settlement.beyondNotSignificant == 0) {
    out += "  alarm: no point moved beyond ";
    AppendFixed(out, *settlement.settings.alarmMm, 1);
    out += " mm since the earliest epoch\n";
  }
}

// Each array is opened with Raw and filled by appending to `out` directly, so it must be closed
// before `members` gets its next member. Every nested object has a Members of its own on the same
// buffer, and its closing brace is written by hand. No line end follows the last brace.
void AppendJsonSettlement(OutputBuffer& out, const Settlement& settlement, Encoding encoding) {
  out += '{';
  Members members(out);
  StatisticsMembers(members, settlement);
  members.Raw("epochs", "[");
  for (std::size_t e = 0; e < settlement.epochs.size(); ++e) {
    out += e == 0 ? "\n    {" : ",\n    {";
    Members epoch(out);
    epoch.Plain("file", NameAsData(settlement.epochs[e].file));
    if (settlement.epochs[e].date) {
      epoch.Plain("date", settlement.epochs[e].date->text);
    } else {
      epoch.Raw("date", "null");
    }
    epoch.Integer("points", static_cast<std::int64_t>(settlement.epochs[e].points.size()));
    out += '}';
  }
  // An empty array closes on the spot as "[]"; otherwise the bracket goes on its own line.
  out += settlement.epochs.empty() ? "]" : "\n  ]";
  members.Raw("points", "[");
  for (std::size_t p = 0; p < settlement.points.size(); ++p) {
    const SettlementPoint& point = settlement.points[p];
    out += p == 0 ? "\n    {" : ",\n    {";
    Members item(out);
    PointMembers(item, point, encoding);
    item.Raw("missing", "[");
    for (std::size_t i = 0; i < point.missing.size(); ++i) {
      if (i > 0) out += ", ";
      // The index from 0, which matches the place in the "epochs" array above; the text block adds
      // one.
      AppendInteger(out, static_cast<std::int64_t>(point.missing[i]));
    }
    out += ']';
    item.Raw("movements", "[");
    for (std::size_t m = 0; m < point.movements.size(); ++m) {
      out += m == 0 ? "\n      {" : ",\n      {";
      Members movement(out);
      MovementMembers(movement, settlement, point.movements[m]);
      out += '}';
    }
    out += point.movements.empty() ? "]" : "\n    ]";
    item.Raw("series", "[");
    for (std::size_t i = 0; i < point.series.size(); ++i) {
      const SeriesEntry& entry = point.series[i];
      out += i == 0 ? "\n      {" : ",\n      {";
      Members member(out);
      // A series entry without an epoch is the present survey, whose date is in the settings and
      // not among the epochs.
      const std::optional<EpochDate>& date =
          entry.epoch ? settlement.epochs[*entry.epoch].date : settlement.settings.present;
      member.Optional("epoch", entry.epoch ? std::optional<std::int64_t>(*entry.epoch) : std::nullopt);
      if (date) {
        member.Plain("date", date->text);
      } else {
        member.Raw("date", "null");
      }
      member.Number("height", entry.height).Optional("sd", entry.sigmaMm).Number("settlementMm", entry.settlementMm);
      out += '}';
    }
    out += point.series.empty() ? "]" : "\n    ]";
    out += '}';
  }
  out += settlement.points.empty() ? "]" : "\n  ]";
  members.Raw("absent", "[");
  for (std::size_t i = 0; i < settlement.absent.size(); ++i) {
    out += i == 0 ? "\n    {" : ",\n    {";
    Members absent(out);
    absent.Plain("name", NameAsData(settlement.absent[i].name))
        .Integer("epoch", static_cast<std::int64_t>(settlement.absent[i].epoch));
    out += '}';
  }
  out += settlement.absent.empty() ? "]" : "\n  ]";
  out += '}';
}

// Appends a second table after what the CSV already holds, set off by an empty line and with its
// own heading. It has a row per series entry, so a point with an empty series gets none.
void AppendCsvSettlement(OutputBuffer& out, const Settlement& settlement, Encoding encoding, bool guard, int decimals) {
  out += "\r\npoint,epoch,date,file,height_m,sd_mm,settlement_mm,change_mm,change_sd_mm,test,verdict\r\n";
  // Millimetres need three decimals fewer than metres for the same resolution: 4 decimals of a
  // metre give 1 here, 5 give 2. At least one is kept, so 2 gives 1 and not -1.
  const int millimetres = std::max(decimals - 3, 1);
  // The comma is written even when the value is missing, so that the later columns do not shift.
  // It therefore suits any column but the last.
  const auto optional = [&out](const std::optional<double>& value, int places) {
    if (value) AppendRounded(out, *value, places);
    out += ',';
  };
  for (const SettlementPoint& point : settlement.points) {
    std::size_t movement = 0;
    for (const SeriesEntry& entry : point.series) {
      AppendCsvField(out, ToUtf8(point.present.name, encoding), guard);
      out += ',';
      if (entry.epoch) {
        AppendInteger(out, static_cast<std::int64_t>(*entry.epoch + 1));
      } else {
        out += "present";
      }
      out += ',';
      const std::optional<EpochDate>& date =
          entry.epoch ? settlement.epochs[*entry.epoch].date : settlement.settings.present;
      if (date) out += date->text;
      out += ',';
      if (entry.epoch) AppendCsvField(out, NameAsData(settlement.epochs[*entry.epoch].file), guard);
      out += ',';
      AppendRounded(out, entry.height, decimals);
      out += ',';
      optional(entry.sigmaMm, 2);
      AppendRounded(out, entry.settlementMm, millimetres);
      out += ',';
      // Movements carry no match by epoch here: each row with an epoch takes the next one, so both
      // lists must name the same epochs in the same order. The present row takes none, and a point
      // without movements leaves these columns empty in all its rows.
      if (entry.epoch && movement < point.movements.size()) {
        const Movement& m = point.movements[movement++];
        AppendRounded(out, m.changeMm, millimetres);
        out += ',';
        optional(m.sigmaMm, 2);
        optional(m.standardised, 2);
        out += MovementName(m.verdict);
      } else {
        // Three commas part the four empty fields: change, its s.d., test and verdict.
        out += ",,,";
      }
      out += "\r\n";
    }
  }
}

// Writes one object per line: first each movement, repeating the point's name, present height and
// alarm so that a line can be read alone, then one "settlement" line with the settings and counts.
// That line is written even when there are no movements.
void AppendJsonLinesSettlement(OutputBuffer& out, const Settlement& settlement, Encoding encoding) {
  for (const SettlementPoint& point : settlement.points) {
    // Fixed points get no movement line; they appear only in the "fixed" count of the last line.
    if (point.present.fixed) continue;
    for (const Movement& movement : point.movements) {
      out += "{\"type\": \"movement\", ";
      Members members(out);
      members.Text("name", point.present.name, encoding)
          .Number("present", point.present.height)
          .Optional("presentSd", point.present.sigmaMm)
          .Raw("alarm", AlarmName(point.alarm));
      MovementMembers(members, settlement, movement);
      out += "}\n";
    }
  }
  out += "{\"type\": \"settlement\", ";
  Members members(out);
  StatisticsMembers(members, settlement);
  out += "}\n";
}

}  // namespace TopconView
