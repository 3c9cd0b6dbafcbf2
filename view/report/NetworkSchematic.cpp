/*
 * Prepares and draws what the report's head says of the adjusted network. NameSuspects runs first
 * and copies the names, links and schematic data it needs into the PageState;
 * AppendSuspectsAndSchematic later writes them from the page alone, without the adjustment. For a
 * large network no schematic data is kept, and the drawing step takes the missing points as a sign
 * to draw nothing.
 */
#include "view/report/NetworkSchematic.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "view/output/NetworkText.h"
#include "view/report/HtmlText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

constexpr std::size_t kNamed = 10;  // suspects named in the head, the largest first
// A point's label in the schematic, in shown bytes; a longer name is labelled by its number.
constexpr std::size_t kLabelBytes = 40;

std::string Signed(double value) {
  OutputBuffer text;
  AppendRounded(text, value, 2, true);
  return std::string(text.view());
}

}  // namespace

// Adds to the lists of `page` without clearing them, so it expects a page whose lists are still
// empty. The standardised residual is read without a check: SuspectsLargestFirst has to return
// just sections that have one.
void NameSuspects(const Adjustment& adjustment, std::optional<Encoding> encoding, PageState& page) {
  for (const std::size_t s : SuspectsLargestFirst(adjustment)) {
    if (page.suspectSections.size() == kNamed) break;
    const AdjustedSection& section = adjustment.sections[s];
    page.suspectSections.push_back(ShownInLine(section.observed.from, encoding) + " to " +
                                   ShownInLine(section.observed.to, encoding) + " (w " + Signed(*section.standardised) +
                                   ", " + WhereLevelled(section.observed.origin) + ")");
  }
  std::vector<std::size_t> controls;
  for (std::size_t i = 0; i < adjustment.points.size(); ++i) {
    const NetworkPoint& point = adjustment.points[i];
    if ((point.trial && point.trial->suspect) || (point.control && point.control->suspect)) controls.push_back(i);
  }
  // A trial's test goes before that of the free network, and a missing one counts as 0. It may be
  // called just for points with a trial or a control, which the loop above ensures.
  const auto test = [&](std::size_t i) {
    const NetworkPoint& point = adjustment.points[i];
    return std::abs(point.trial ? point.trial->standardised : point.control->standardised.value_or(0));
  };
  // Sorted by size without regard to sign; equal tests keep the order of the network. Tests of
  // -4.1, 3.0 and 4.1 come out as first, third, second.
  std::stable_sort(controls.begin(), controls.end(), [&](std::size_t a, std::size_t b) { return test(a) > test(b); });
  // Kept for the link of the control heights: the heading with the id "trials" is written just
  // when there are trials.
  page.suspectTrials = adjustment.trials > 0;
  for (const std::size_t i : controls) {
    if (page.suspectControls.size() == kNamed) break;
    const NetworkPoint& point = adjustment.points[i];
    OutputBuffer mm;
    AppendRounded(mm, point.trial ? point.trial->difference : point.control->difference, 1, true);
    page.suspectControls.push_back(ShownInLine(point.name, encoding) + " (" + std::string(mm.view()) + " mm, " +
                                   (point.trial ? "held on the others" : "in the free network") + ")");
  }
  // Stands after the naming of suspects, so a network too large to draw still has them named.
  if (adjustment.points.size() > kSchematicPoints || adjustment.sections.size() > kSchematicSections) return;
  // Every point is kept, even one whose name is too long for a label, because the sections refer
  // to points by their index.
  for (const NetworkPoint& point : adjustment.points) {
    // Its first bytes tell whether the label is the name or its number.
    page.schematicPoints.push_back(ForDisplay(point.name.str().substr(0, kLabelBytes + 1), encoding));
  }
  for (const AdjustedSection& section : adjustment.sections) {
    PageState::SchematicSection drawn;
    drawn.from = section.from;
    drawn.to = section.to;
    // The absolute value keeps a tested section at 0 or above, since the drawing takes a `w` below
    // 0 as not tested.
    if (section.adjusted && section.standardised) drawn.w = std::abs(*section.standardised);
    drawn.suspect = section.suspect;
    page.schematicSections.push_back(drawn);
  }
}

void AppendSuspectsAndSchematic(OutputBuffer& out, const PageState& page, double critical) {
  const auto names = [&](const std::vector<std::string>& list, const char* lead, const char* anchor) {
    if (list.empty()) return;
    out += "<p class=\"verdict failed\">";
    out += lead;
    for (std::size_t i = 0; i < list.size(); ++i) {
      out += i == 0 ? " " : "; ";
      out += "<a href=\"#";
      out += anchor;
      out += "\">";
      AppendCheckLine(out, list[i]);
      out += "</a>";
    }
    out += ".</p>";
  };
  names(page.suspectSections, "Suspect sections, the largest first:", "sections");
  // These anchors have to match the ids that AppendNetworkHtml writes.
  names(page.suspectControls, "Suspect control heights:", page.suspectTrials ? "trials" : "network");
  const std::size_t n = page.schematicPoints.size();
  // Also the way out when NameSuspects kept no points; past it, `n` is never 0 in the divisions
  // below.
  if (n < 2) return;
  // The points on a circle; each section a chord (a loop of one section a small ring).
  constexpr double kSize = 260, kRadius = 100, kCentre = kSize / 2;
  // The first point is at the top and the others follow clockwise; y subtracts the cosine because
  // SVG counts y downwards. Four points fall on (130, 30), (230, 130), (130, 230) and (30, 130).
  const auto x = [&](std::size_t i) {
    return kCentre + kRadius * std::sin(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
  };
  const auto y = [&](std::size_t i) {
    return kCentre - kRadius * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
  };
  // The literal 260s repeat kSize and have to change with it.
  out +=
      "<svg class=\"schematic\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 260 260\" width=\"260\" "
      "height=\"260\" role=\"img\" aria-label=\"the network's points and sections, coloured by |w|\">";
  for (const PageState::SchematicSection& section : page.schematicSections) {
    // The order matters: untested comes first, and a suspect is red before its size is looked at.
    // A `w` of 2.5 that is no suspect becomes amber.
    const char* colour = section.w < 0     ? "#8c959f"
                         : section.suspect ? "#cf222e"
                         : section.w >= 2  ? "#bf8700"
                                           : "#1a7f37";
    if (section.from == section.to) {
      out += "<circle fill=\"none\" stroke=\"";
      out += colour;
      out += "\" stroke-width=\"2\" r=\"9\" cx=\"";
      // Moves the ring outwards by its own radius, so that it touches the point: for the top point
      // at y 30 the ring's centre is at y 21.
      AppendFixed(out, x(section.from) + 9 * (x(section.from) - kCentre) / kRadius, 1);
      out += "\" cy=\"";
      AppendFixed(out, y(section.from) + 9 * (y(section.from) - kCentre) / kRadius, 1);
      out += "\"/>";
      continue;
    }
    out += "<line stroke=\"";
    out += colour;
    out += section.suspect ? "\" stroke-width=\"3\" x1=\"" : "\" stroke-width=\"1.5\" x1=\"";
    AppendFixed(out, x(section.from), 1);
    out += "\" y1=\"";
    AppendFixed(out, y(section.from), 1);
    out += "\" x2=\"";
    AppendFixed(out, x(section.to), 1);
    out += "\" y2=\"";
    AppendFixed(out, y(section.to), 1);
    out += "\"/>";
  }
  // Drawn after the sections, so that the dots and labels lie over the lines.
  for (std::size_t i = 0; i < n; ++i) {
    out += "<circle fill=\"#1f2328\" r=\"3\" cx=\"";
    AppendFixed(out, x(i), 1);
    out += "\" cy=\"";
    AppendFixed(out, y(i), 1);
    out += "\"/><text font-size=\"10\" text-anchor=\"middle\" x=\"";
    AppendFixed(out, x(i) + 16 * (x(i) - kCentre) / kRadius, 1);
    out += "\" y=\"";
    // The label sits 16 further out than its point, and 3 lower because SVG places text by its
    // baseline: the top point's label is at y 30 - 16 + 3 = 17.
    AppendFixed(out, y(i) + 16 * (y(i) - kCentre) / kRadius + 3, 1);
    out += "\">";
    const std::string& name = page.schematicPoints[i];
    // The kept text was cut one byte past the limit, so a longer one still shows here as too long
    // and gets its number, counted from 1, such as "#7".
    if (name.size() <= kLabelBytes) {
      AppendHtmlOfShown(out, name);
    } else {
      out += '#';
      AppendInteger(out, static_cast<std::int64_t>(i + 1));
    }
    out += "</text>";
  }
  out += "</svg><p class=\"note\">The network (beside): green |w| below 2, amber below ";
  // The critical value is used for this legend alone; the red of a line comes from the section's
  // own suspect mark.
  AppendFixed(out, critical, 2);
  out += ", red beyond it (suspect), grey not tested.</p>";
}

}  // namespace TopconView
