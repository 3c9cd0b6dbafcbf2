/*
 * Copies each point of a run into a fixed slot as it arrives, and makes HTML rows of the slots
 * only when the table is asked for. Begin has to come before the first Add, because Keep looks up
 * names through the header pointer it stores. Begin resets the count but not the slots, so what an
 * earlier run left there stays out of the table only because AppendTo works out the live slots
 * from the count.
 */
#include "view/report/PointTable.h"

#include <algorithm>

#include "view/output/PointText.h"
#include "view/report/HtmlText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

// An absent value still gets its empty cell, or the cells after it would move one column to the
// left.
void Cell(OutputBuffer& out, const std::optional<double>& value) {
  out += "<td>";
  if (value) AppendNumber(out, *value);
  out += "</td>";
}

}  // namespace

void PointTable::Begin(const RunHeader& run) {
  run_ = &run;
  count_ = 0;
}

void PointTable::Add(const ReducedPoint& point) {
  const auto index = static_cast<std::size_t>(count_);
  // AppendTo finds ring slots by this same rule: point 57, counted from 0, goes to slot 7 and
  // replaces point 47.
  Keep(index < kHead ? head_[index] : tail_[index % kTail], point);
  ++count_;
}

void PointTable::Keep(Kept& kept, const ReducedPoint& reduced) const {
  const Point& point = reduced.point;
  // A warning's row shows the first kWarningBytes of "warning, line N: TEXT..."; its text
  // cut there keeps all of that.
  const std::string& name = reduced.NameIn(*run_);
  // Slots are reused, so a field the row shows but that is not assigned here would keep an older
  // point's value.
  Point& row = kept.row.point;
  row.line = point.line;
  row.code.assign(point.code, 0, kCodeBytes);
  row.kind = point.kind;
  row.name.assign(name, 0, kNameBytes);
  row.reading = point.reading;
  row.distance = point.distance;
  row.height = point.height;
  row.committed = point.committed;
  row.committedAt = point.committedAt;
  row.warning.assign(point.warning, 0, kWarningBytes);
  row.start = point.start;
  kept.row.reduction = reduced.reduction;
  kept.nameSize = name.size();
  kept.codeSize = point.code.size();
}

void PointTable::AppendRow(OutputBuffer& out, const Kept& kept) const {
  const Point& point = kept.row.point;
  const PointReduction& reduction = kept.row.reduction;
  out += "<tr><td>";
  AppendInteger(out, point.line);
  out += "</td><td>";
  AppendShortText(out, point.code, kept.codeSize, encoding_, kCodeBytes);
  out += "</td><td>";
  out += KindName(point.kind);
  if (reduction.afterForesight) out += ", read after the foresight";
  out += "</td><td>";
  AppendShortText(out, point.name, kept.nameSize, encoding_, kNameBytes);
  out += "</td>";
  Cell(out, point.reading);
  Cell(out, point.distance);
  Cell(out, point.height);
  // The level book's columns: the station's height of collimation, the sight's rise.
  out += "<td>";
  AppendOptional(out, reduction.collimation, 4);
  out += "</td><td>";
  AppendOptional(out, reduction.rise, 4);
  out += "</td><td>";
  AppendOptional(out, reduction.height, 4);
  out += "</td><td>";
  AppendCommit(out, point);
  out += "</td></tr>";
  if (!point.warning.empty()) {
    OutputBuffer warning;
    AppendWarning(warning, kept.row.View());
    // The span matches the eleven columns of the header in AppendTo and has to change with them.
    out += "<tr class=\"warning\"><td colspan=\"11\">";
    AppendHtmlOfShown(out, warning.view().substr(0, kWarningBytes));
    out += "</td></tr>";
  }
}

void PointTable::AppendTo(OutputBuffer& out) const {
  if (count_ == 0) return;
  out +=
      "<table class=\"points\"><thead><tr><th>line</th><th>code</th><th>kind</th><th>point</th><th>reading m</th>"
      "<th>distance m</th><th>height m</th><th>collimation m</th><th>rise m</th>"
      "<th>reduced m</th><th>commit</th></tr></thead><tbody>";
  const auto count = static_cast<std::size_t>(count_);
  for (std::size_t i = 0; i < std::min(count, kHead); ++i) AppendRow(out, head_[i]);
  if (count > kHead) {
    // With 57 points kept is 10, so 7 are reported as not shown and the loop below runs from 47 to
    // 56, oldest first. With 45 points kept is 5 and there is no gap to report.
    const std::size_t kept = std::min(count - kHead, kTail);
    if (count > kHead + kept) {
      out += "<tr class=\"cut\"><td colspan=\"11\">";
      AppendInteger(out, static_cast<std::int64_t>(count - kHead - kept));
      out += " points not shown here (the listing, CSV and JSON have every point)</td></tr>";
    }
    for (std::size_t i = count - kept; i < count; ++i) AppendRow(out, tail_[i % kTail]);
  }
  out += "</tbody></table>";
}

}  // namespace TopconView
