/*
 * Writes a finished adjustment in three forms: a block of tables for people, one JSON object, and
 * JSON lines. The functions read the adjustment and append to the caller's buffer; what is shown
 * has been worked out before. The block is put together from small Append functions, while both
 * JSON forms share the same Members functions, so a key added there turns up in both. Sections are
 * referred to by their index in the adjustment's list, for suspects, for pairs and for the largest
 * residual, so that order must stay as it is between the calls. Where an output is given besides
 * the buffer, it is told after each table row or JSON item, so that a large network can leave in
 * pieces.
 */
#include "view/output/NetworkText.h"

#include <algorithm>
#include <cmath>

#include "view/output/ControlTrialText.h"
#include "view/output/FreeNetworkText.h"
#include "view/output/JsonText.h"
#include "view/output/NetworkCells.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

// Each weighting but kStations reads as "length", the same split as in SigmaUnit, so the weights
// and the unit named beside them agree. The headline and the JSON both use the word.
std::string_view WeightingName(Weighting weighting) {
  return weighting == Weighting::kStations ? "stations" : "length";
}

}  // namespace

// The words go into the tables, the JSON and the point list's column alike, so a changed word
// changes for the readers of all of them. The last return also covers a value that is none of the
// enumerators.
std::string_view DeterminationName(Determination how) {
  switch (how) {
    case Determination::kFixed:
      return "fixed";
    case Determination::kAdjusted:
      return "adjusted";
    case Determination::kSpur:
      return "spur";
    case Determination::kNotDetermined:
      break;
  }
  return "not determined";
}

std::string_view SigmaUnit(Weighting weighting) {
  return weighting == Weighting::kStations ? "mm per sqrt station" : "mm per sqrt km";
}

// Gives indices rather than sections, so that the text can look a section up and the JSON can
// print its place. With suspects 0, 1 and 2 at -4.1, 3.2 and 4.1 the result is 0, 2, 1: the sign
// does not count, and the stable sort keeps equal sizes in section order.
std::vector<std::size_t> SuspectsLargestFirst(const Adjustment& adjustment) {
  std::vector<std::size_t> suspects;
  for (std::size_t s = 0; s < adjustment.sections.size(); ++s) {
    if (adjustment.sections[s].suspect) suspects.push_back(s);
  }
  std::stable_sort(suspects.begin(), suspects.end(), [&](std::size_t a, std::size_t b) {
    // The value is read without a test, so a section may be marked suspect only if it has a
    // standardised residual.
    return std::abs(*adjustment.sections[a].standardised) > std::abs(*adjustment.sections[b].standardised);
  });
  return suspects;
}

std::string WhereLevelled(const SectionOrigin& origin) {
  std::string text = ShownName(origin.file) + " run " + std::to_string(origin.run);
  if (origin.firstLine > 0) {
    text += ", lines " + std::to_string(origin.firstLine) + '-' + std::to_string(origin.lastLine);
  }
  return text;
}

// Counts three of the kinds here and takes the fourth, the points not determined, from the
// adjustment. Five points may read "5 points (1 fixed, 2 adjusted, 1 spur, 1 not determined)".
void AppendNetworkHeadline(OutputBuffer& out, const Adjustment& adjustment) {
  std::size_t fixed = 0, adjusted = 0, spurs = 0;
  for (const NetworkPoint& point : adjustment.points) {
    // The comparison adds 1 when it holds and 0 when not.
    fixed += point.how == Determination::kFixed;
    adjusted += point.how == Determination::kAdjusted;
    spurs += point.how == Determination::kSpur;
  }
  out += "Network adjustment: " + Plural(static_cast<std::int64_t>(adjustment.points.size()), "point", "points") +
         " (" + std::to_string(fixed) + " fixed, " + std::to_string(adjusted) + " adjusted";
  // Fixed and adjusted points are told even at zero; spurs, undetermined points and sections left
  // out appear only when there are some.
  if (spurs > 0) out += ", " + std::to_string(spurs) + (spurs == 1 ? " spur" : " spurs");
  if (adjustment.undetermined > 0) out += ", " + std::to_string(adjustment.undetermined) + " not determined";
  out += "), " + Plural(static_cast<std::int64_t>(adjustment.sections.size()), "section", "sections");
  if (!adjustment.leftOut.empty()) out += " (" + std::to_string(adjustment.leftOut.size()) + " left out)";
  out += ", weights 1/" + std::string(WeightingName(adjustment.weighting));
  AppendFreeDatum(out, adjustment);
}

void AppendConflict(OutputBuffer& out, const FixedConflict& conflict, std::optional<Encoding> encoding) {
  out += "CONFLICT: " + ForDisplay(conflict.point, encoding) + " is fixed at ";
  // Both heights are rounded to 0.1 mm, so two that differ by less can look the same here; the
  // JSON has the numbers themselves.
  AppendFixed(out, conflict.held, 4);
  out += " m (" + conflict.heldSource + ") and given ";
  AppendFixed(out, conflict.other, 4);
  out += " m (" + conflict.otherSource + "): the first is held";
}

void AppendGlobalTest(OutputBuffer& out, const Adjustment& adjustment) {
  const GlobalTest& test = adjustment.test;
  const std::string unit(SigmaUnit(adjustment.weighting));
  out += "global test: " + Plural(test.degreesOfFreedom, "degree", "degrees") + " of freedom";
  // With no degrees of freedom left over, the residuals say nothing about the precision. The line
  // then names the a-priori value the standard deviations rest on and ends before s0 and the
  // verdict.
  if (!adjustment.Redundant()) {
    out += ": no redundancy, nothing to test (standard deviations from the a-priori ";
    AppendFixed(out, test.aPriori, 2);
    out += ' ' + unit + ", " + test.aPrioriFrom + ")";
    return;
  }
  out += ", s0 ";
  AppendFixed(out, test.sigma.value_or(0), 2);
  out += ' ' + unit + " (a priori ";
  AppendFixed(out, test.aPriori, 2);
  out += ", " + test.aPrioriFrom + ")";
  // Both the statistic and its bound are needed for a verdict; if either is missing, the line ends
  // after the a-priori value.
  if (test.statistic && test.quantile) {
    // This is the degrees of freedom times the square of s0 over the a-priori value: 2 degrees, s0
    // 1.06 and 1.00 a priori give 2 * 1.1236, shown as 2.25.
    out += ": v'Pv / s^2 = ";
    AppendFixed(out, *test.statistic, 2);
    // The sign follows the verdict already reached, not the rounded numbers: 5.994 against 5.991
    // prints as "5.99 > 5.99".
    out += test.passed ? " <= " : " > ";
    AppendFixed(out, *test.quantile, 2);
    out += " = chi-square(95 %, " + std::to_string(test.degreesOfFreedom) + "): ";
    out += test.passed ? "passed" : WordsOf(Verdict::kOutside).text;
  }
}

void AppendLeftOut(OutputBuffer& out, const LeftOut& left, std::optional<Encoding> encoding) {
  out += ForDisplay(left.from, encoding) + " to " + ForDisplay(left.to, encoding) + ", " + WhereLevelled(left.origin) +
         ": " + left.reason;
}

// The pair holds two indices into the sections, which must both be in range. The ends are named
// once, from the forward section, while the origins of both are given.
void AppendForwardBack(OutputBuffer& out, const Adjustment& adjustment, const ForwardBack& pair,
                       std::optional<Encoding> encoding) {
  const Section& forward = adjustment.sections[pair.forward].observed;
  const Section& back = adjustment.sections[pair.back].observed;
  out += "forward and back: " + ForDisplay(forward.from, encoding) + " to " + ForDisplay(forward.to, encoding) + ", " +
         WhereLevelled(forward.origin) + " and " + WhereLevelled(back.origin) + ": sum ";
  if (pair.sumMm >= 0) out += '+';
  AppendFixed(out, pair.sumMm, 1);
  out += " mm, mean ";
  // The mean is shown in the measure that the tolerance goes by, stations or kilometres, so that a
  // reader can follow the allowed value. The JSON has both.
  if (adjustment.tolerancePer == TolerancePer::kStation) {
    AppendFixed(out, pair.meanStations, 1);
    out += " stations";
  } else {
    AppendFixed(out, pair.meanKm, 3);
    out += " km";
  }
  // Without a tolerance there is nothing to judge by, so the line ends before the verdict and
  // `within` is not read.
  if (!pair.allowedMm) {
    out += " (no tolerance given)";
    return;
  }
  out += ", allowed ";
  AppendFixed(out, *pair.allowedMm, 1);
  out += " mm: ";
  out += JudgedWord(pair.within);
}

void AppendSuspects(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding) {
  // The count in the headline comes from the adjustment, the lines below from each section's flag;
  // whoever sets one must keep the other in step.
  if (adjustment.suspects == 0) return;
  out += "  SUSPECT: " + Plural(adjustment.suspects, "section", "sections") + " beyond ";
  AppendFixed(out, adjustment.critical, 2);
  out += ", the critical value of the standardised residual, the largest first:\n";
  for (const std::size_t s : SuspectsLargestFirst(adjustment)) {
    const AdjustedSection& section = adjustment.sections[s];
    out += "    ";
    if (*section.standardised >= 0) out += '+';
    AppendFixed(out, *section.standardised, 2);
    out += "  " + ForDisplay(section.observed.from, encoding) + " to " + ForDisplay(section.observed.to, encoding) +
           ", " + WhereLevelled(section.observed.origin) + '\n';
  }
}

// Names are measured first, as the column width must be known before the first row goes out. Then
// come the headline, the conflicts, the points, the control heights, the sections, the pairs, the
// suspects, the leveling left out and the global test. Tables and lists with nothing in them leave
// out their headings, but the global test is written even for an empty network.
void AppendNetworkBlock(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding,
                        TextOutput* spill) {
  // Called after a whole row, when the buffer may be passed on. Without an output the rows stay in
  // the buffer for the caller.
  const auto passed = [&] {
    if (spill != nullptr) spill->Written();
  };
  std::size_t width = 6;
  // Measured as shown, since a name's bytes and its shown form can differ in length. A longest
  // name of 10 gives a width of 12; names of up to 4 leave it at 6, which still holds the heading
  // "point" and a blank.
  for (const NetworkPoint& point : adjustment.points) width = std::max(width, ShownSize(point.name, encoding) + 2);
  out += '\n';
  AppendNetworkHeadline(out, adjustment);
  out += '\n';
  if (adjustment.points.empty()) out += "  no sections and no fixed points: nothing to adjust\n";
  for (const FixedConflict& conflict : adjustment.conflicts) {
    out += "  ";
    AppendConflict(out, conflict, encoding);
    out += '\n';
  }
  // The tables follow all the same; a height or standard deviation that is missing leaves its
  // column blank.
  if (adjustment.singular) out += "  the normal equations are singular: the unknown heights are not determined\n";

  if (!adjustment.points.empty()) {
    out += "  ";
    Cell(out, "point", width, spill);
    out += "   height m  s.d. mm  determined\n";
  }
  // Gathered while the rows are written and told below the table, so the points need no second
  // walk.
  std::string undetermined;
  for (const NetworkPoint& point : adjustment.points) {
    out += "  ";
    ShownCell(out, point.name, encoding, width, spill);
    Right(out, point.height, 4, 10);
    Right(out, point.sigma, 2, 9);
    out += "  ";
    // The block adds that a spur is unchecked, as no second way to the point confirms its height;
    // the JSON has the bare word "spur".
    out += point.how == Determination::kSpur ? "spur, not checked" : DeterminationName(point.how);
    // Control points name their source even when they are not held fixed. PointMembers has the
    // same condition, and the two should change together.
    if (point.how == Determination::kFixed || point.control) out += " (" + point.source + ")";
    out += '\n';
    if (point.how == Determination::kNotDetermined) {
      undetermined += (undetermined.empty() ? "" : ", ") + ForDisplay(point.name, encoding);
    }
    passed();
  }
  if (!undetermined.empty())
    out += "  not determined, as their component of the network reaches no fixed point: " + undetermined + '\n';
  AppendControlDifferences(out, adjustment, width, encoding);
  AppendControlTrials(out, adjustment, width, encoding);

  if (!adjustment.sections.empty()) {
    out += "  sections: from, to, difference m, length km, stations, residual mm, redundancy, standardised\n";
  }
  for (std::size_t s = 0; s < adjustment.sections.size(); ++s) {
    const AdjustedSection& section = adjustment.sections[s];
    out += "  ";
    ShownCell(out, section.observed.from, encoding, width, spill);
    ShownCell(out, section.observed.to, encoding, width, spill);
    Right(out, section.observed.difference, 4, 10, true);
    Right(out, section.observed.lengthKm, 3, 8);
    std::string stations = std::to_string(section.observed.stations);
    // Does for an integer what Right() does for a decimal number, in a width of 5: "12" gets three
    // blanks, "123456" one. The test comes before the subtraction because an unsigned 5 - 6 would
    // wrap to a huge count.
    out.append(stations.size() < 5 ? 5 - stations.size() : 1, ' ');
    out += stations;
    // Residual, redundancy and standardised residual are read only for a section that took part in
    // the adjustment.
    if (section.adjusted) {
      Right(out, section.residual, 2, 9, true);
      Right(out, section.redundancy, 2, 6);
      Right(out, section.standardised, 2, 8, true);
      // An empty `largest` equals no index, so no row is marked then, and the footnote below the
      // table is left out too.
      out += adjustment.largest == s ? " *" : "  ";
    } else {
      out += "  not adjusted         ";
    }
    out += "  " + WhereLevelled(section.observed.origin);
    if (section.suspect) out += "  SUSPECT";
    out += '\n';
    passed();
  }
  if (adjustment.largest) out += "  * the largest standardised residual\n";
  for (const ForwardBack& pair : adjustment.pairs) {
    out += "  ";
    AppendForwardBack(out, adjustment, pair, encoding);
    out += '\n';
    passed();
  }
  AppendSuspects(out, adjustment, encoding);
  for (const LeftOut& left : adjustment.leftOut) {
    out += "  left out: ";
    AppendLeftOut(out, left, encoding);
    out += '\n';
  }
  out += "  ";
  AppendGlobalTest(out, adjustment);
  out += '\n';
}

namespace {

// Takes the index rather than the point, as the control and trial members are looked up by it.
void PointMembers(Members& members, const Adjustment& adjustment, std::size_t i, Encoding encoding) {
  const NetworkPoint& point = adjustment.points[i];
  members.Text("name", point.name, encoding)
      .Plain("determined", DeterminationName(point.how))
      .Optional("height", point.height)
      .Optional("sd", point.sigma);
  // For other points the key is absent, not null, so readers must not count on it.
  if (point.how == Determination::kFixed || point.control) members.Plain("source", point.source);
  ControlMembers(members, adjustment, i);
  TrialMembers(members, adjustment, i);
}

void SectionMembers(Members& members, const Adjustment& adjustment, std::size_t s, Encoding encoding) {
  const AdjustedSection& section = adjustment.sections[s];
  members.Text("from", section.observed.from, encoding)
      .Text("to", section.observed.to, encoding)
      .Number("difference", section.observed.difference)
      .Number("lengthKm", section.observed.lengthKm)
      .Integer("stations", section.observed.stations)
      .Plain("file", ShownName(section.observed.origin.file))
      .Integer("run", section.observed.origin.run)
      .Integer("firstLine", section.observed.origin.firstLine)
      .Integer("lastLine", section.observed.origin.lastLine)
      .Bool("adjusted", section.adjusted);
  if (section.adjusted) {
    members.Number("residual", section.residual)
        .Number("redundancy", section.redundancy)
        .Optional("standardised", section.standardised);
  } else {
    // The same three keys as above, with null, so that every section object has the same shape. An
    // adjusted section can still lack its standardised residual.
    members.Raw("residual", "null").Raw("redundancy", "null").Raw("standardised", "null");
  }
  // Here "largest" is true or false for this section; in the statistics the same key holds the
  // section's index.
  members.Bool("largest", adjustment.largest == s).Bool("suspect", section.suspect);
}

void ConflictMembers(Members& members, const FixedConflict& conflict, Encoding encoding) {
  members.Text("point", conflict.point, encoding)
      .Number("held", conflict.held)
      .Number("other", conflict.other)
      .Plain("heldSource", conflict.heldSource)
      .Plain("otherSource", conflict.otherSource);
}

void LeftOutMembers(Members& members, const LeftOut& left, Encoding encoding) {
  members.Text("from", left.from, encoding)
      .Text("to", left.to, encoding)
      .Plain("file", ShownName(left.origin.file))
      .Integer("run", left.origin.run)
      .Integer("firstLine", left.origin.firstLine)
      .Integer("lastLine", left.origin.lastLine)
      .Plain("reason", left.reason);
}

// "forward" and "back" count from 0 in the order of the sections: places in the "sections" array,
// or among the section lines in JSON lines. "within" is written even when no tolerance was given,
// so it means something only beside an "allowedMm" that has a value.
void PairMembers(Members& members, const Adjustment& adjustment, const ForwardBack& pair, Encoding encoding) {
  const Section& forward = adjustment.sections[pair.forward].observed;
  members.Text("from", forward.from, encoding)
      .Text("to", forward.to, encoding)
      .Integer("forward", static_cast<std::int64_t>(pair.forward))
      .Integer("back", static_cast<std::int64_t>(pair.back))
      .Number("sumMm", pair.sumMm)
      .Number("meanKm", pair.meanKm)
      .Number("meanStations", pair.meanStations)
      .Optional("allowedMm", pair.allowedMm)
      .Bool("within", pair.within);
}

// Writes the test's values whether or not there was redundancy, unlike the text, which stops
// early. "passed" should therefore be read together with "redundant" and "statistic".
void StatisticsMembers(Members& members, const Adjustment& adjustment) {
  const GlobalTest& test = adjustment.test;
  members.Plain("weighting", WeightingName(adjustment.weighting))
      .Plain("sigmaUnit", SigmaUnit(adjustment.weighting))
      .Number("aPriori", test.aPriori)
      .Plain("aPrioriFrom", test.aPrioriFrom)
      .Integer("degreesOfFreedom", test.degreesOfFreedom)
      .Bool("redundant", adjustment.Redundant())
      .Number("weightedSquares", test.weightedSquares)
      .Optional("sigma0", test.sigma)
      .Optional("statistic", test.statistic)
      .Optional("quantile", test.quantile)
      .Bool("passed", test.passed)
      .Integer("undetermined", adjustment.undetermined)
      .Bool("singular", adjustment.singular);
  // Null stands for none, since 0 is the index of the first section.
  if (adjustment.largest) {
    members.Integer("largest", static_cast<std::int64_t>(*adjustment.largest));
  } else {
    members.Raw("largest", "null");
  }
  members.Number("critical", adjustment.critical).Integer("suspects", adjustment.suspects);
  std::string order = "[";
  for (const std::size_t s : SuspectsLargestFirst(adjustment)) {
    // More than one character means that an index follows the bracket already, so a comma is due.
    // Suspects 4 and 1 give "[4, 1]", none gives "[]".
    if (order.size() > 1) order += ", ";
    order += std::to_string(s);
  }
  members.Raw("suspectsLargestFirst", order + "]");
  FreeStatisticsMembers(members, adjustment);
  TrialStatisticsMembers(members, adjustment);
}

}  // namespace

namespace {

// Appends `key`: [ one object per item, each on a line of its own ], its members by
// `appendMembers(Members&, index)`.
template <std::size_t N, typename AppendMembers>
void AppendArray(OutputBuffer& out, TextOutput* spill, Members& object, const char (&key)[N], std::size_t count,
                 AppendMembers appendMembers) {
  // Gives the key just the opening bracket as its value; the items then go straight into the
  // buffer and the last line closes the array. Nothing may be added to `object` in between, and it
  // must write to the same buffer.
  object.Raw(key, "[");
  for (std::size_t i = 0; i < count; ++i) {
    out += i == 0 ? "\n    {" : ",\n    {";
    // A fresh one for each item, so that the commas between members start anew inside its braces.
    Members item(out, spill);
    appendMembers(item, i);
    out += '}';
    if (spill != nullptr) spill->Written();
  }
  // An empty list closes on the same line, as "[]".
  out += count == 0 ? "]" : "\n  ]";
}

}  // namespace

// The statistics are members of the outer object itself, ahead of the arrays. No line end follows
// the closing brace; that is left to the caller.
void AppendJsonAdjustment(OutputBuffer& out, const Adjustment& adjustment, Encoding encoding, TextOutput* spill) {
  out += '{';
  Members members(out, spill);
  StatisticsMembers(members, adjustment);
  AppendArray(out, spill, members, "points", adjustment.points.size(),
              [&](Members& point, std::size_t i) { PointMembers(point, adjustment, i, encoding); });
  AppendArray(out, spill, members, "sections", adjustment.sections.size(),
              [&](Members& section, std::size_t s) { SectionMembers(section, adjustment, s, encoding); });
  AppendArray(out, spill, members, "conflicts", adjustment.conflicts.size(),
              [&](Members& conflict, std::size_t i) { ConflictMembers(conflict, adjustment.conflicts[i], encoding); });
  AppendArray(out, spill, members, "leftOut", adjustment.leftOut.size(),
              [&](Members& left, std::size_t i) { LeftOutMembers(left, adjustment.leftOut[i], encoding); });
  AppendArray(out, spill, members, "forwardBack", adjustment.pairs.size(),
              [&](Members& pair, std::size_t i) { PairMembers(pair, adjustment, adjustment.pairs[i], encoding); });
  out += '}';
}

void AppendJsonLinesAdjustment(OutputBuffer& out, const Adjustment& adjustment, Encoding encoding, TextOutput* spill) {
  // One line per item: {"type": TYPE, its members by `appendMembers(Members&, index)`}.
  const auto lines = [&out, spill](std::string_view type, std::size_t count, auto appendMembers) {
    for (std::size_t i = 0; i < count; ++i) {
      out += "{\"type\": \"";
      out += type;
      // The comma is written before the members are known, so each `appendMembers` must add at
      // least one. The type is not escaped and has to be a plain word.
      out += "\", ";
      Members members(out, spill);
      appendMembers(members, i);
      out += "}\n";
      if (spill != nullptr) spill->Written();
    }
  };
  // An empty list gives no line at all, where the JSON object has an empty array.
  lines("networkPoint", adjustment.points.size(),
        [&](Members& point, std::size_t i) { PointMembers(point, adjustment, i, encoding); });
  lines("section", adjustment.sections.size(),
        [&](Members& section, std::size_t s) { SectionMembers(section, adjustment, s, encoding); });
  lines("conflict", adjustment.conflicts.size(),
        [&](Members& conflict, std::size_t i) { ConflictMembers(conflict, adjustment.conflicts[i], encoding); });
  lines("forwardBack", adjustment.pairs.size(),
        [&](Members& pair, std::size_t i) { PairMembers(pair, adjustment, adjustment.pairs[i], encoding); });
  lines("leftOut", adjustment.leftOut.size(),
        [&](Members& left, std::size_t i) { LeftOutMembers(left, adjustment.leftOut[i], encoding); });
  // A count of 1 runs the same code once for the statistics, which need no index. Coming last,
  // this line also tells a reader of the stream that the adjustment is complete.
  lines("adjustment", 1, [&](Members& statistics, std::size_t) { StatisticsMembers(statistics, adjustment); });
}

}  // namespace TopconView
