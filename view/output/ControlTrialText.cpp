/*
 * Puts the trial results that an Adjustment already carries into a listing table and into JSON;
 * the one thing worked out here is the order of the suspects. The table walks the points, prints
 * those that hold a trial and notes the suspects by index, then lists these again by size of test.
 * The JSON functions add one point's trial, or the totals, to the Members passed in. All of them
 * find the largest test through the same optional index into the points.
 */
#include "view/output/ControlTrialText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "view/output/NetworkCells.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {

void AppendControlTrials(OutputBuffer& out, const Adjustment& adjustment, std::size_t width,
                         std::optional<Encoding> encoding) {
  if (adjustment.trials == 0) return;
  out +=
      "  control heights on trial, each held on the others: point, listed m, from the others m, difference mm, s.d. "
      "mm a priori, test\n";
  std::vector<std::size_t> suspects;
  for (std::size_t i = 0; i < adjustment.points.size(); ++i) {
    const NetworkPoint& point = adjustment.points[i];
    if (!point.trial) continue;
    const ControlTrial& trial = *point.trial;
    out += "  ";
    Cell(out, ForDisplay(point.name, encoding), width);
    Right(out, trial.listed, 4, 10);
    Right(out, trial.fromOthers, 4, 10);
    Right(out, trial.difference, 2, 9, true);
    Right(out, trial.sigma, 2, 7);
    Right(out, trial.standardised, 2, 8, true);
    // An empty largestTrial equals no index, so then no row gets the star.
    const bool largest = adjustment.largestTrial == i;
    // A suspect that is not the largest gets two blanks in place of the star, which keeps SUSPECT
    // in one column.
    if (largest || trial.suspect) out += largest ? " *" : "  ";
    if (trial.suspect) {
      out += "  SUSPECT";
      suspects.push_back(i);
    }
    out += '\n';
  }
  if (adjustment.largestTrial) out += "  * the largest test of a control height on trial\n";
  if (suspects.empty()) return;
  // Sorted by absolute value, so a test of -4.10 comes before one of 3.60; equal tests keep the
  // order of the points. Only points with a trial were collected, which is why the comparison can
  // dereference it.
  std::stable_sort(suspects.begin(), suspects.end(), [&](std::size_t a, std::size_t b) {
    return std::abs(adjustment.points[a].trial->standardised) > std::abs(adjustment.points[b].trial->standardised);
  });
  // The number comes from trialSuspects but the rows below from the points' own flags, so the two
  // have to be kept in step.
  out += "  SUSPECT: " + Plural(adjustment.trialSuspects, "control height", "control heights") + " on trial beyond ";
  AppendFixed(out, adjustment.critical, 2);
  out += ", the largest first:\n";
  for (const std::size_t i : suspects) {
    const NetworkPoint& point = adjustment.points[i];
    out += "    ";
    AppendRounded(out, point.trial->standardised, 2, true);
    out += "  " + ForDisplay(point.name, encoding) + ", " + point.source + ": the others put it ";
    AppendRounded(out, point.trial->difference, 1, true);
    out += " mm from its listed height\n";
  }
}

void TrialMembers(Members& members, const Adjustment& adjustment, std::size_t point) {
  const Boxed<ControlTrial>& trial = adjustment.points[point].trial;
  // A point not on trial gets none of these keys, rather than nulls.
  if (!trial) return;
  members.Number("listed", trial->listed)
      .Number("fromOthers", trial->fromOthers)
      .Number("trialDifferenceMm", trial->difference)
      .Number("trialSd", trial->sigma)
      .Number("trialTest", trial->standardised)
      .Bool("largestTrial", adjustment.largestTrial == point)
      .Bool("trialSuspect", trial->suspect);
}

void TrialStatisticsMembers(Members& members, const Adjustment& adjustment) {
  members.Integer("trials", adjustment.trials).Integer("trialSuspects", adjustment.trialSuspects);
  // Tests whether there is an index, not its value: 0 is a valid one, the first point.
  if (adjustment.largestTrial) {
    members.Integer("largestTrial", static_cast<std::int64_t>(*adjustment.largestTrial));
  } else {
    members.Raw("largestTrial", "null");
  }
}

}  // namespace TopconView
