#include "view/output/SettlementText.h"

#include <algorithm>
#include <string>

#include "view/output/JsonText.h"
#include "view/output/NetworkCells.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

std::string EpochName(const Settlement& settlement, std::size_t e) {
  std::string text = "epoch " + std::to_string(e + 1);
  if (settlement.epochs[e].date) text += " (" + settlement.epochs[e].date->text + ")";
  return text;
}

void AppendAlarm(OutputBuffer& out, const Settlement& settlement, const SettlementPoint& point,
                 std::optional<Encoding> encoding) {
  const Movement& earliest = point.movements.front();
  const bool sounds = point.alarm == Alarm::kSounds;
  out += sounds ? "  ALARM: " : "  beyond the alarm, not significant: ";
  out += ForDisplay(point.present.name, encoding);
  out += ' ';
  AppendRounded(out, earliest.changeMm, 1, true);
  out += " mm since " + EpochName(settlement, earliest.epoch) + ", beyond ";
  AppendFixed(out, *settlement.settings.alarmMm, 1);
  out += " mm";
  if (earliest.standardised) {
    out += " (test ";
    AppendRounded(out, *earliest.standardised, 2, true);
    out += ')';
  }
  out += sounds ? ": moved\n" : ": not a movement\n";
}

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

void StatisticsMembers(Members& members, const Settlement& settlement) {
  const SettlementSettings& settings = settlement.settings;
  if (settings.present) {
    members.Plain("present", settings.present->text);
  } else {
    members.Raw("present", "null");
  }
  members.Number("level", 0.95)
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

void AppendSettlementBlock(OutputBuffer& out, const Settlement& settlement, std::optional<Encoding> encoding) {
  out +=
      "Settlement: " + Plural(static_cast<std::int64_t>(settlement.epochs.size()), "earlier epoch", "earlier epochs") +
      ", " + Plural(settlement.compared, "point", "points") + " compared, " + std::to_string(settlement.moved) +
      " moved (|change / s.d.| beyond ";
  AppendFixed(out, settlement.settings.critical, 2);
  out += ", 95 % two-sided)";
  if (settlement.fixed > 0) out += ", " + std::to_string(settlement.fixed) + " held fixed";
  out += '\n';
  for (std::size_t e = 0; e < settlement.epochs.size(); ++e) {
    out += "  " + EpochName(settlement, e) + ": " + ShownName(settlement.epochs[e].file) + '\n';
  }
  out += "  present: ";
  out += settlement.settings.present ? settlement.settings.present->text : std::string("no date given (--date)");
  out += '\n';
  std::size_t width = 7;
  for (const SettlementPoint& point : settlement.points) {
    width = std::max(width, ForDisplay(point.present.name, encoding).size() + 2);
  }
  out += "  ";
  Cell(out, "point", width);
  out += "epoch  earlier m  change mm  s.d. mm    test  verdict                mm/day  mm/year\n";
  for (const SettlementPoint& point : settlement.points) {
    const std::string name = ForDisplay(point.present.name, encoding);
    if (point.present.fixed) {
      out += "  ";
      Cell(out, name, width);
      out += "held fixed: not compared, it cannot move in this adjustment (--free tests the control heights)\n";
      continue;
    }
    for (const Movement& movement : point.movements) {
      out += "  ";
      Cell(out, name, width);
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
    }
    if (!point.missing.empty()) {
      out += "  ";
      Cell(out, name, width);
      out += point.missing.size() == 1 ? "not in epoch " : "not in epochs ";
      for (std::size_t i = 0; i < point.missing.size(); ++i) {
        if (i > 0) out += ", ";
        AppendInteger(out, static_cast<std::int64_t>(point.missing[i] + 1));
      }
      out += ": not compared\n";
    }
  }
  for (const SettlementPoint& point : settlement.points) {
    if (point.alarm != Alarm::kNone) AppendAlarm(out, settlement, point, encoding);
  }
  if (settlement.settings.alarmMm && settlement.alarms == 0 && settlement.beyondNotSignificant == 0) {
    out += "  alarm: no point moved beyond ";
    AppendFixed(out, *settlement.settings.alarmMm, 1);
    out += " mm since the earliest epoch\n";
  }
}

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
    out += '}';
  }
  out += settlement.points.empty() ? "]" : "\n  ]";
  out += '}';
}

void AppendJsonLinesSettlement(OutputBuffer& out, const Settlement& settlement, Encoding encoding) {
  for (const SettlementPoint& point : settlement.points) {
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
