#include "view/report/PointTable.h"

#include "view/output/PointText.h"
#include "view/report/HtmlText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

void Cell(std::string& out, const std::optional<double>& value) {
  out += "<td>";
  if (value) AppendNumber(out, *value);
  out += "</td>";
}

}  // namespace

void PointTable::Begin(const std::string& startPoint) {
  startPoint_ = startPoint;
  head_.clear();
  if (head_.capacity() > (1 << 16)) std::string().swap(head_);
  count_ = 0;
}

void PointTable::Add(const Point& point) {
  if (static_cast<std::size_t>(count_) < kHead) {
    AppendRow(head_, point);
  } else {
    tail_[static_cast<std::size_t>(count_) % kTail] = point;
  }
  ++count_;
}

void PointTable::AppendRow(std::string& out, const Point& point) const {
  out += "<tr><td>";
  AppendInteger(out, point.line);
  out += "</td><td>";
  AppendShortText(out, point.code, encoding_, 8);
  out += "</td><td>";
  out += KindName(point.kind);
  out += "</td><td>";
  // A "c" record names its start point after the run; the run's heading shows that name.
  AppendShortText(out, point.start && !startPoint_.empty() ? startPoint_ : point.name, encoding_, kNameBytes);
  out += "</td>";
  Cell(out, point.reading);
  Cell(out, point.distance);
  Cell(out, point.height);
  out += "<td>";
  AppendOptional(out, point.reduced, 4);
  out += "</td><td>";
  AppendCommit(out, point);
  out += "</td></tr>";
  if (!point.warning.empty()) {
    std::string warning;
    AppendWarning(warning, point);
    out += "<tr class=\"warning\"><td colspan=\"9\">";
    AppendHtmlOfShown(out, std::string_view(warning).substr(0, 400));
    out += "</td></tr>";
  }
}

void PointTable::AppendTo(std::string& out) const {
  if (count_ == 0) return;
  out +=
      "<table class=\"points\"><thead><tr><th>line</th><th>code</th><th>kind</th><th>point</th><th>reading m</th>"
      "<th>distance m</th><th>height m</th><th>reduced m</th><th>commit</th></tr></thead><tbody>";
  out += head_;
  const auto count = static_cast<std::size_t>(count_);
  if (count > kHead) {
    const std::size_t kept = std::min(count - kHead, kTail);
    if (count > kHead + kept) {
      out += "<tr class=\"cut\"><td colspan=\"9\">";
      AppendInteger(out, static_cast<std::int64_t>(count - kHead - kept));
      out += " points not shown here (the listing, CSV and JSON have every point)</td></tr>";
    }
    for (std::size_t i = count - kept; i < count; ++i) AppendRow(out, tail_[i % kTail]);
  }
  out += "</tbody></table>";
}

}  // namespace TopconView
