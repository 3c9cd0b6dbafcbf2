#include "view/leveling/Checks.h"

#include <algorithm>
#include <charconv>

namespace TopconView {

double Shown(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  char digits[400];  // the widest double in fixed notation has 309 digits before the point
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  double shown = value;
  std::from_chars(digits, end, shown);
  return shown;
}

bool RunChecks::ArithmeticHolds() const {
  if (!startHeight || !endHeight) return true;  // nothing to check against
  // Each station rounds once or twice; a thousandth of a millimetre is far beyond that.
  constexpr double kRounding = 1e-6;
  return std::abs((backsightSum - foresightSum) - (*endHeight - *startHeight)) <= kRounding;
}

bool RunChecks::RiseFallHolds() const {
  constexpr double kRounding = 1e-6;
  const double risen = riseSum - fallSum;
  if (std::abs(risen - (backsightSum - foresightSum)) > kRounding) return false;
  return !startHeight || !endHeight || std::abs(risen - (*endHeight - *startHeight)) <= kRounding;
}

bool RunChecks::CollimationHolds() const {
  if (!startHeight) return true;
  // The sums grow with the heights and the number of sights, and their rounding with them:
  // a thousandth of a millimetre, or a part in 10^14 of the sum when that is more.
  const double rounding = std::max(1e-6, std::abs(collimationSum) * 1e-14);
  return std::abs((collimationSum - intermediateSum - foresightSum) - reducedSum) <= rounding;
}

void RunChecks::Add(Finding finding) {
  if (finding.fails) ++failures;
  if (findings.size() >= kMaxListed) {
    ++findingsUnlisted;
    return;
  }
  findings.push_back(std::move(finding));
}

void RunChecks::AddSection(Closure section) {
  if (sections.size() >= kMaxListed) {
    // The worst stays listed in place of the last: a verdict must be seen with its cause.
    if (section.Within() || !sections.back().Within()) {
      ++sectionsUnlisted;
      return;
    }
    sections.back() = std::move(section);
    ++sectionsUnlisted;
    return;
  }
  sections.push_back(std::move(section));
}

std::string VerdictText(const Verdict& verdict) {
  std::string text;
  switch (verdict.kind) {
    case Verdict::kWithin:
      text = "within the tolerance";
      break;
    case Verdict::kClosed:
      text = "closed (no tolerance given)";
      break;
    case Verdict::kOutside:
      text = "FAILED";
      break;
    case Verdict::kNotChecked:
      text = "NOT CHECKED";
      break;
    case Verdict::kOpen:
      text = "open line, accepted";
      break;
    case Verdict::kWaiting:
      text = "waits for a known height";
      break;
  }
  if (!verdict.reason.empty()) text += ": " + verdict.reason;
  return text;
}

const char* VerdictName(Verdict::Kind kind) {
  switch (kind) {
    case Verdict::kWithin:
      return "within";
    case Verdict::kClosed:
      return "closed";
    case Verdict::kOutside:
      return "failed";
    case Verdict::kNotChecked:
      return "notChecked";
    case Verdict::kOpen:
      return "open";
    case Verdict::kWaiting:
      return "waiting";
  }
  return "?";
}

int Severity(Verdict::Kind kind) {
  switch (kind) {
    case Verdict::kWithin:
    case Verdict::kClosed:
      return 0;
    case Verdict::kOpen:
      return 1;
    case Verdict::kWaiting:
      return 2;
    case Verdict::kNotChecked:
      return 3;
    case Verdict::kOutside:
      return 4;
  }
  return 4;
}

const Verdict& Worse(const Verdict& a, const Verdict& b) { return Severity(b.kind) > Severity(a.kind) ? b : a; }

void CheckTally::Count(Verdict::Kind kind) {
  switch (kind) {
    case Verdict::kWithin:
      ++within;
      break;
    case Verdict::kClosed:
      ++closed;
      break;
    case Verdict::kOutside:
      ++failed;
      break;
    case Verdict::kNotChecked:
      ++notChecked;
      break;
    case Verdict::kOpen:
      ++open;
      break;
    case Verdict::kWaiting:
      ++waiting;
      break;
  }
}

}  // namespace TopconView
