#include "view/report/ProfileSvg.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

// The picture's frame, in its own units (it scales to the page's width).
constexpr double kWidth = 800, kHeight = 312;
constexpr double kLeft = 66, kRight = 790, kTop = 36, kBottom = 262;
constexpr double kStripTop = 268, kStripHeight = 14;
constexpr std::size_t kNameBytes = 24;  // of a known point's label
constexpr double kLabelRoom = 70;       // between two labels on one row

// A stretch of the run with its verdict: a section of the checks, or the rest of the run.
struct Span {
  double from = 0, to = 0;  // metres along the run
  Verdict::Kind kind = Verdict::kNotChecked;
};

// A known point to label: where the run puts it (`y`, its height carried from the start),
// its name, its known height (where its triangle is drawn) and the misclosure of the
// section that closes there.
struct Label {
  double x = 0, y = 0;
  const std::string* name = nullptr;
  std::optional<double> known;
  std::optional<double> misclosure;  // mm
};

// A step of 1, 2 or 5 times a power of ten that cuts `range` into about `parts`.
double NiceStep(double range, double parts) {
  const double rough = range / parts;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

// Decimals that show a step of `step` exactly enough.
int DecimalsOf(double step) { return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 4); }

// A coordinate of the picture, to a tenth of its unit; one far outside it (from heights
// of another magnitude than the rest) at a bound, never "inf" or "nan".
void Coordinate(OutputBuffer& out, double value) {
  AppendFixed(out, std::isfinite(value) ? std::clamp(value, -1e5, 1e5) : 0.0, 1);
}

class Frame {
 public:
  Frame(double x0, double x1, double y0, double y1) : x0_(x0), x1_(x1), y0_(y0), y1_(y1) {}
  double X(double x) const { return kLeft + (x - x0_) / (x1_ - x0_) * (kRight - kLeft); }
  double Y(double y) const { return kBottom - (y - y0_) / (y1_ - y0_) * (kBottom - kTop); }

 private:
  double x0_, x1_, y0_, y1_;
};

void AppendText(OutputBuffer& out, const char* cls, double x, double y, std::string_view text) {
  out += "<text class=\"";
  out += cls;
  out += "\" x=\"";
  Coordinate(out, x);
  out += "\" y=\"";
  Coordinate(out, y);
  out += "\">";
  out += text;
  out += "</text>";
}

// A rectangle of the picture, in pixels, with its style classes.
void AppendRect(OutputBuffer& out, std::string_view classes, double x, double y, double width, double height) {
  out += "<rect class=\"";
  out += classes;
  out += "\" x=\"";
  Coordinate(out, x);
  out += "\" y=\"";
  Coordinate(out, y);
  out += "\" width=\"";
  Coordinate(out, width);
  out += "\" height=\"";
  Coordinate(out, height);
  out += "\"/>";
}

// A section's rectangle from `from` to `to` (pixels), coloured by its verdict: `role` is
// "tint " (behind the plot) or "strip " (under the axis).
void AppendSpanRect(OutputBuffer& out, std::string_view role, Verdict::Kind kind, double from, double to, double top,
                    double height) {
  AppendRect(out, std::string(role) + VerdictName(kind), from, top, to - from, height);
}

}  // namespace

bool AppendProfileSvg(OutputBuffer& out, const RunProfile& profile, const RunChecks& checks,
                      std::optional<Encoding> encoding, std::string_view label) {
  const ProfileThinning& line = profile.Line();
  const ProfileThinning& marks = profile.Marks();
  if (line.Count() == 0) return false;
  const double length = std::isfinite(checks.Length()) ? checks.Length() : 0;

  // The sections of the checks, end to end from the start; the closure at the run's end.
  std::vector<Span> spans;
  std::vector<Label> labels;
  if (checks.startHeight && std::isfinite(*checks.startHeight)) {
    labels.push_back({0, *checks.startHeight, &checks.startPoint.str(), checks.startHeight, std::nullopt});
  }
  double at = 0;
  if (checks.head) {  // from a height keyed in the field: judged with its chain, later
    at = checks.head->lengthKm * 1000;
    spans.push_back({0, at, Verdict::kWaiting});
    labels.push_back({at, checks.head->computed, &checks.head->point.str(), checks.head->known, std::nullopt});
  }
  for (const Closure& section : checks.sections) {
    const double end = at + section.lengthKm * 1000;
    spans.push_back({at, end, section.Standing()});
    labels.push_back({end, section.computed, &section.point.str(), section.known, section.misclosure});
    at = end;
  }
  if (checks.closure) {
    const double from = checks.sectionsUnlisted > 0 ? length - checks.closure->lengthKm * 1000 : at;
    spans.push_back({from, length, checks.closure->Standing()});
    labels.push_back({length, checks.closure->computed, &checks.closure->point.str(), checks.closure->known,
                      checks.closure->misclosure});
  } else {
    // The rest has no closure of its own: it waits, is an open line, or is not checked,
    // whatever a station limit made of the run.
    const Verdict::Kind rest = checks.verdict.kind == Verdict::kOpen ? Verdict::kOpen
                               : checks.open                         ? Verdict::kWaiting
                                                                     : Verdict::kNotChecked;
    if (checks.sectionsUnlisted == 0 && length > at) spans.push_back({at, length, rest});
    // The run's end point, of no known height (yet): named, its triangle hollow; unless a
    // head waiting for its chain ends there, labelled already.
    const bool labelled = checks.head && checks.sections.empty() && checks.head->point == checks.endPoint;
    if (checks.endHeight && !checks.endPoint.empty() && checks.stations > 0 && !labelled) {
      labels.push_back({length, *checks.endHeight, &checks.endPoint.str(), std::nullopt, std::nullopt});
    }
  }

  // The extent of everything drawn.
  double x0 = std::min({0.0, line.MinX(), marks.Count() > 0 ? marks.MinX() : 0.0});
  double x1 = std::max({line.MaxX(), marks.Count() > 0 ? marks.MaxX() : 0.0, length});
  double y0 = line.MinY(), y1 = line.MaxY();
  if (marks.Count() > 0) {
    y0 = std::min(y0, marks.MinY());
    y1 = std::max(y1, marks.MaxY());
  }
  for (const Label& known : labels) {
    for (const double y : {known.y, known.known.value_or(known.y)}) {
      if (std::isfinite(y)) {
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  if (!(x1 - x0 > 1e-9) || !std::isfinite(x1 - x0)) x1 = x0 + 1;
  double range = y1 - y0;
  if (!(range >= 0.01) || !std::isfinite(range)) {
    const double middle = (y0 + y1) / 2;
    y0 = middle - 0.005;
    y1 = middle + 0.005;
    range = 0.01;
  }
  y0 -= 0.06 * range;
  y1 += 0.16 * range;  // room for the labels above the highest point
  const Frame frame(x0, x1, y0, y1);

  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"profile\" viewBox=\"0 0 ";
  AppendInteger(out, static_cast<std::int64_t>(kWidth));
  out += ' ';
  AppendInteger(out, static_cast<std::int64_t>(kHeight));
  out += "\" role=\"img\" aria-label=\"";
  out += label;
  out += "\">";

  // Section tints behind the plot.
  for (const Span& span : spans) {
    const double from = frame.X(std::max(span.from, x0)), to = frame.X(std::min(span.to, x1));
    if (!(to > from) || !std::isfinite(to - from)) continue;
    AppendSpanRect(out, "tint ", span.kind, from, to, kTop, kBottom - kTop);
  }

  // Grid and axes: heights on the left, distances below.
  OutputBuffer grid, numbers;
  const double yStep = NiceStep(y1 - y0, 5);
  // Counted, not summed: a step too small to move a large value must not loop for ever.
  const double firstY = std::ceil(y0 / yStep);
  for (int i = 0; i < 12; ++i) {
    const double y = (firstY + i) * yStep;
    if (!(y <= y1)) break;
    grid += "M";
    Coordinate(grid, kLeft);
    grid += ' ';
    Coordinate(grid, frame.Y(y));
    grid += "H";
    Coordinate(grid, kRight);
    std::string value;
    AppendFixed(value, y, DecimalsOf(yStep));
    AppendText(numbers, "axis", kLeft - 5, frame.Y(y) + 4, value);
  }
  const double xStep = NiceStep(x1 - x0, 8);
  const double firstX = std::ceil(x0 / xStep);
  for (int i = 0; i < 20; ++i) {
    const double x = (firstX + i) * xStep;
    if (!(x <= x1 + xStep * 1e-9)) break;
    grid += "M";
    Coordinate(grid, frame.X(x));
    grid += ' ';
    Coordinate(grid, kTop);
    grid += "V";
    Coordinate(grid, kBottom);
    std::string value;
    AppendFixed(value, x, DecimalsOf(xStep));
    // The last one kept inside the picture.
    AppendText(numbers, frame.X(x) > kRight - 24 ? "axis" : "axis x", std::min(frame.X(x), kRight + 6),
               kStripTop + kStripHeight + 14, value);
  }
  out += "<path class=\"grid\" d=\"";
  out += grid;
  out += "\"/>";
  AppendRect(out, "frame", kLeft, kTop, kRight - kLeft, kBottom - kTop);
  out += numbers;
  AppendText(out, "axis title", kLeft - 5, kTop - 8, "height m");
  AppendText(out, "axis title x", kRight, kHeight - 2, "distance along the run, m");

  // The line: reduced heights, one polyline; the stations as ticks on the distance axis.
  const std::vector<ProfilePoint> points = line.Points();
  out += "<polyline class=\"line\" points=\"";
  OutputBuffer ticks;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ' ';
    Coordinate(out, frame.X(points[i].x));
    out += ',';
    Coordinate(out, frame.Y(points[i].y));
    if (i > 0) {
      ticks += 'M';
      Coordinate(ticks, frame.X(points[i].x));
      ticks += ' ';
      Coordinate(ticks, kBottom);
      ticks += "v-7";
    }
  }
  out += "\"/>";
  if (!ticks.empty()) {
    out += "<path class=\"stations\" d=\"";
    out += ticks;
    out += "\"/>";
  }

  // Intermediate sights: small diamonds, apart from the line.
  if (marks.Count() > 0) {
    out += "<path class=\"marks\" d=\"";
    for (const ProfilePoint& mark : marks.Points()) {
      out += 'M';
      Coordinate(out, frame.X(mark.x));
      out += ' ';
      Coordinate(out, frame.Y(mark.y) - 4);
      out += "l4 4-4 4-4-4z";
    }
    out += "\"/>";
  }

  // Known points: a triangle each at its known height, joined to where the run puts it
  // when the two part; a label where there is room, on two rows.
  double lastLabel[2] = {-1e9, -1e9};
  int row = 0;
  for (const Label& known : labels) {
    const double height = known.known.value_or(known.y);
    if (!std::isfinite(known.x) || !std::isfinite(height)) continue;
    const double x = frame.X(known.x), y = frame.Y(height);
    if (known.known && std::isfinite(known.y) && std::abs(frame.Y(known.y) - y) >= 1) {
      out += "<path class=\"gap\" d=\"M";
      Coordinate(out, x);
      out += ' ';
      Coordinate(out, frame.Y(known.y));
      out += "V";
      Coordinate(out, y);
      out += "\"/>";
    }
    out += known.known ? "<path class=\"known\" d=\"M" : "<path class=\"known unknown\" d=\"M";
    Coordinate(out, x);
    out += ' ';
    Coordinate(out, y);
    out += "l-5 9h10z\"/>";
    int free = -1;
    for (int r = 0; r < 2 && free < 0; ++r) {
      const int candidate = (row + r) % 2;
      if (x - lastLabel[candidate] >= kLabelRoom) free = candidate;
    }
    if (free < 0) continue;
    lastLabel[free] = x;
    row = free + 1;
    std::string text;
    const std::string& name = *known.name;
    AppendHtmlText(text, std::string_view(name).substr(0, kNameBytes), encoding);
    if (name.size() > kNameBytes) text += "\xE2\x80\xA6";  // …
    if (known.known) {
      text += ' ';
      AppendFixed(text, *known.known, 4);
    }
    if (known.misclosure && std::isfinite(*known.misclosure)) {
      text += *known.misclosure >= 0 ? ", +" : ", ";
      AppendFixed(text, *known.misclosure, 1);
      text += " mm";
    }
    const double labelY = std::max(kTop + 12.0, y - 8 - 12.0 * free);
    const char* anchor = x > kRight - 60 ? "label end" : x < kLeft + 60 ? "label start" : "label";
    AppendText(out, anchor, x, labelY, text);
  }

  // The strip of sections under the axis: colour and word.
  for (const Span& span : spans) {
    const double from = frame.X(std::max(span.from, x0)), to = frame.X(std::min(span.to, x1));
    if (!(to > from) || !std::isfinite(to - from)) continue;
    AppendSpanRect(out, "strip ", span.kind, from, to, kStripTop, kStripHeight);
    if (to - from >= 56) AppendText(out, "word", (from + to) / 2, kStripTop + 11, WordsOf(span.kind).strip);
  }
  // Station limits apart from the closures: a breach fails the run, not a section.
  if (checks.failures > 0) {
    AppendText(out, "limits", kRight, kTop - 8,
               "station limits exceeded: " + Plural(checks.failures, "finding", "findings"));
  }
  out += "</svg>";
  return true;
}

}  // namespace TopconView
