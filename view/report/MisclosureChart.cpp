/*
 * Draws a run's misclosures as an SVG bar chart, one row per judged section and a last one for the
 * run's closure if it has one. A first pass over the rows finds the common scale, a second writes
 * each row's names, allowed marks, bar and figures. Coordinates go through Number, which keeps
 * them finite, while the printed millimetres are written directly.
 */
#include "view/report/MisclosureChart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

constexpr double kWidth = 800, kRow = 18, kNames = 260, kValues = 150;
// With these widths the middle is 260 + 390 / 2 = 455 and the longest bar 195 - 8 = 187, so bars
// stay between 268 and 642, clear of the names and the values.
constexpr double kMiddle = kNames + (kWidth - kNames - kValues) / 2;
constexpr double kHalf = (kWidth - kNames - kValues) / 2 - 8;  // the largest bar's length
constexpr std::size_t kNameBytes = 16;

// For coordinates: NaN or infinity becomes 0 and huge values are clamped, since an SVG attribute
// must hold a plain number.
void Number(OutputBuffer& out, double value) {
  AppendFixed(out, std::isfinite(value) ? std::clamp(value, -1e5, 1e5) : 0.0, 1);
}

// The cut is made in the raw bytes, before escaping, so it cannot split an HTML entity.
void Name(OutputBuffer& out, const std::string& name, std::optional<Encoding> encoding) {
  AppendHtmlText(out, std::string_view(name).substr(0, kNameBytes), encoding);
  if (name.size() > kNameBytes) out += "\xE2\x80\xA6";  // …
}

const char* Kind(const Closure& section) {
  switch (section.Standing()) {
    case Verdict::kClosed:
      return "closed";
    case Verdict::kWithin:
      return "within";
    case Verdict::kOutside:
      return "failed";
    default:
      return "notChecked";
  }
}

}  // namespace

bool AppendMisclosureChart(OutputBuffer& out, const RunChecks& checks, std::optional<Encoding> encoding) {
  std::vector<const Closure*> rows;
  for (const Closure& section : checks.sections) rows.push_back(&section);
  if (checks.closure) rows.push_back(&*checks.closure);
  // Nothing has been appended yet, so the caller gets an untouched buffer with the false.
  if (rows.empty()) return false;
  // The scale: the largest of the misclosures and the allowed values.
  double largest = 0;
  for (const Closure* row : rows) {
    // An infinite value would shrink every finite bar to nothing, so the scale leaves out what is
    // not finite.
    if (std::isfinite(row->misclosure)) largest = std::max(largest, std::abs(row->misclosure));
    if (row->tolerance && std::isfinite(*row->tolerance)) largest = std::max(largest, *row->tolerance);
  }
  // When every value is zero or none is finite, 1 avoids a division by zero below.
  if (!(largest > 0)) largest = 1;
  const double height = kRow * static_cast<double>(rows.size()) + 6;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"misclosures\" viewBox=\"0 0 ";
  Number(out, kWidth);
  out += ' ';
  Number(out, height);
  out += "\" role=\"img\" aria-label=\"misclosures of the sections against the allowed values\">";
  out += "<path class=\"axis\" d=\"M";
  Number(out, kMiddle);
  out += " 0V";
  Number(out, height);
  out += "\"/>";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Closure& row = *rows[i];
    const double top = kRow * static_cast<double>(i) + 3;
    out += "<text x=\"4\" y=\"";
    Number(out, top + 12);
    out += "\">";
    AppendInteger(out, row.section);
    out += ' ';
    Name(out, row.from, encoding);
    out += " \xE2\x86\x92 ";  // →
    Name(out, row.point, encoding);
    out += "</text>";
    if (row.tolerance && std::isfinite(*row.tolerance)) {
      // With a scale of 4.4, an allowed 4.4 mm lies 187 from the middle, at 268 and 642, and an
      // allowed 4.1 mm about 174 from it.
      const double allowed = *row.tolerance / largest * kHalf;
      out += "<path class=\"allowed\" d=\"M";
      Number(out, kMiddle - allowed);
      out += ' ';
      Number(out, top);
      out += "v14M";
      Number(out, kMiddle + allowed);
      out += ' ';
      Number(out, top);
      out += "v14\"/>";
    }
    const double bar = std::isfinite(row.misclosure) ? row.misclosure / largest * kHalf : 0;
    out += "<rect class=\"";
    out += Kind(row);
    out += "\" x=\"";
    // A rect takes no negative width, so a bar to the left starts at its far end: -0.7 on a scale
    // of 4.4 starts about 29.8 left of the middle. The width is at least 1, which keeps a zero
    // misclosure visible.
    Number(out, std::min(kMiddle, kMiddle + bar));
    out += "\" y=\"";
    Number(out, top + 3);
    out += "\" width=\"";
    Number(out, std::max(std::abs(bar), 1.0));
    out += "\" height=\"8\"/>";
    out += "<text class=\"value\" x=\"";
    Number(out, kWidth - 4);
    out += "\" y=\"";
    Number(out, top + 12);
    out += "\">";
    if (row.misclosure >= 0) out += '+';
    AppendFixed(out, row.misclosure, 1);
    if (row.tolerance) {
      out += " of ";
      AppendFixed(out, *row.tolerance, 1);
    }
    out += " mm</text>";
  }
  out += "</svg>";
  return true;
}

}  // namespace TopconView
