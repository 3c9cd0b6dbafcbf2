/*
 * Turns a point's kind, commit state and warning into short wording, the last two appended to the
 * caller's buffer without a line end.
 */
#include "view/output/PointText.h"

#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

const char* KindName(std::int32_t kind) {
  switch (kind) {
    case 0:
      return "start";
    case 1:
      return "backsight";
    case 2:
      return "foresight";
    case 3:
      return "intermediate";
    default:
      return "?";
  }
}

void AppendCommit(OutputBuffer& out, const Point& point) {
  // Tested before the index, so an uncommitted point reads "no" even if it holds one.
  if (!point.committed) {
    out += "no";
  } else if (point.committedAt) {
    out += "at ";
    AppendInteger(out, *point.committedAt);
  } else {
    out += "yes";
  }
}

void AppendWarning(OutputBuffer& out, const ReducedPoint& reduced) {
  const Point& point = reduced.point;
  if (point.warning.empty()) return;
  out += "warning, line ";
  AppendInteger(out, point.line);
  out += ": ";
  out += point.warning;
  // The repeat is known from the reduction, not from the point itself.
  if (reduced.reduction.repeated) out += " (explained by the station's double-reading order)";
}

}  // namespace TopconView
