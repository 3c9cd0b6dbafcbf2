/*
 * Words the comparison of listed control heights with a free network, for the listing and for
 * JSON. AppendControlDifferences writes the whole table and calls on AppendHeldAlone and
 * AppendControlSuspects for the lines beneath it; the listing and the JSON statistics both take
 * their order of suspects from ControlSuspectsLargestFirst. Points are passed about as indexes
 * into adjustment.points, so these hold only while that vector is unchanged. Except for the
 * suspects and a single point's members, which go by their own data, each writer adds nothing
 * unless the adjustment is free.
 */
#include "view/output/FreeNetworkText.h"

#include <algorithm>
#include <cmath>

#include "view/output/NetworkCells.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// Continues a line already begun: the text starts with a comma and ends without a line end.
void AppendFreeDatum(OutputBuffer& out, const Adjustment& adjustment) {
  if (!adjustment.free) return;
  if (adjustment.compared == 0) {
    out += ", free: nothing to compare";
    return;
  }
  out +=
      ", free: " + Plural(adjustment.compared, "control height", "control heights") + " compared, held by their mean";
}

// Returns indexes rather than points, ordered by the absolute test: -5.20 comes before 4.10, and
// equal tests stay in point order. Every suspect must have a test value, since the comparison
// dereferences `standardised`, an optional, without looking.
std::vector<std::size_t> ControlSuspectsLargestFirst(const Adjustment& adjustment) {
  std::vector<std::size_t> suspects;
  for (std::size_t i = 0; i < adjustment.points.size(); ++i) {
    if (adjustment.points[i].control && adjustment.points[i].control->suspect) suspects.push_back(i);
  }
  std::stable_sort(suspects.begin(), suspects.end(), [&](std::size_t a, std::size_t b) {
    return std::abs(*adjustment.points[a].control->standardised) >
           std::abs(*adjustment.points[b].control->standardised);
  });
  return suspects;
}

void AppendHeldAlone(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding) {
  if (!adjustment.free) return;
  std::string names;
  for (const NetworkPoint& point : adjustment.points) {
    // The parentheses matter: without them the name would belong to the second branch only, and
    // the first name would be lost. Names A and B give "A, B".
    if (point.how == Determination::kFixed) names += (names.empty() ? "" : ", ") + ForDisplay(point.name, encoding);
  }
  // No indent and no line end are written, so the caller can set the text into a line of its own;
  // with no point held, `out` stays as it was.
  if (!names.empty()) out += "held, the only control height of its part of the network: " + names;
}

void AppendControlSuspects(OutputBuffer& out, const Adjustment& adjustment, std::optional<Encoding> encoding) {
  // The count decides whether the block appears, while its rows come from the points' flags; a
  // suspect flagged but not counted would go unlisted here.
  if (adjustment.controlSuspects == 0) return;
  out += "  SUSPECT: " + Plural(adjustment.controlSuspects, "control height", "control heights") + " beyond ";
  AppendFixed(out, adjustment.critical, 2);
  out += ", the critical value of the test, the largest first:\n";
  for (const std::size_t i : ControlSuspectsLargestFirst(adjustment)) {
    const NetworkPoint& point = adjustment.points[i];
    out += "    ";
    AppendRounded(out, *point.control->standardised, 2, true);
    out += "  " + ForDisplay(point.name, encoding) + ", " + point.source + ": ";
    AppendRounded(out, point.control->difference, 2, true);
    out += " mm from its listed height\n";
  }
}

void AppendControlDifferences(OutputBuffer& out, const Adjustment& adjustment, std::size_t width,
                              std::optional<Encoding> encoding) {
  if (!adjustment.free) return;
  // This one line stands in for everything below, the points held alone included.
  if (adjustment.compared == 0) {
    out += "  " + std::string(kNothingCompared) + '\n';
    return;
  }
  out +=
      "  control heights against the free network: point, listed m, adjusted m, difference mm, s.d. mm a priori, "
      "test\n";
  for (std::size_t i = 0; i < adjustment.points.size(); ++i) {
    const NetworkPoint& point = adjustment.points[i];
    if (!point.control) continue;
    const ControlDifference& control = *point.control;
    out += "  ";
    Cell(out, ForDisplay(point.name, encoding), width);
    Right(out, control.listed, 4, 10);
    Right(out, point.height, 4, 10);
    Right(out, control.difference, 2, 9, true);
    Right(out, control.sigma, 2, 7);
    Right(out, control.standardised, 2, 8, true);
    const bool largest = adjustment.largestControl == i;
    // Two blanks stand in for the star on a suspect that is not the largest, so the word after
    // them lines up.
    if (largest || control.suspect) out += largest ? " *" : "  ";
    if (control.suspect) out += "  SUSPECT";
    out += '\n';
  }
  if (adjustment.largestControl) out += "  * the largest test of a control height (difference / s.d.)\n";
  // Made in a buffer of its own first, because only its being empty tells whether the indent and
  // line end are wanted.
  OutputBuffer alone;
  AppendHeldAlone(alone, adjustment, encoding);
  if (!alone.empty()) {
    out += "  ";
    out += alone;
    out += '\n';
  }
  AppendControlSuspects(out, adjustment, encoding);
}

void ControlMembers(Members& members, const Adjustment& adjustment, std::size_t point) {
  const Boxed<ControlDifference>& control = adjustment.points[point].control;
  if (!control) return;
  members.Number("listed", control->listed)
      .Number("differenceMm", control->difference)
      .Optional("differenceSd", control->sigma)
      .Optional("test", control->standardised)
      .Bool("largest", adjustment.largestControl == point)
      .Bool("suspect", control->suspect);
}

void FreeStatisticsMembers(Members& members, const Adjustment& adjustment) {
  // Without a free adjustment even the key "free" is absent, so a reader must take its absence as
  // false.
  if (!adjustment.free) return;
  members.Bool("free", true).Integer("compared", adjustment.compared);
  if (adjustment.largestControl) {
    members.Integer("largestControl", static_cast<std::int64_t>(*adjustment.largestControl));
  } else {
    members.Raw("largestControl", "null");
  }
  members.Integer("controlSuspects", adjustment.controlSuspects);
  // The array is put together by hand and passed on raw. A size above 1 means an index already
  // follows the bracket, so suspects 4 and 1 give "[4, 1]" and none gives "[]".
  std::string order = "[";
  for (const std::size_t i : ControlSuspectsLargestFirst(adjustment)) {
    if (order.size() > 1) order += ", ";
    order += std::to_string(i);
  }
  members.Raw("controlSuspectsLargestFirst", order + "]");
}

}  // namespace TopconView
