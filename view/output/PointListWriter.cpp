#include "view/output/PointListWriter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "view/output/CsvWriter.h"
#include "view/output/NetworkText.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

PointListWriter::Entry& PointListWriter::Find(const std::string& name) {
  const auto [it, added] = index_.emplace(name, entries_.size());
  if (added) {
    entries_.emplace_back();
    entries_.back().name = name;
  }
  return entries_[it->second];
}

void PointListWriter::OnPoint(const Point& point) {
  // A height is determined where a run starts and at each foresight and intermediate
  // sight; a backsight repeats the height of the point before.
  if (excluded_ || !point.reduced || !std::isfinite(*point.reduced) || point.name.empty()) return;
  if (!point.start && point.kind != kForesight && point.kind != kIntermediate) return;
  Entry& entry = Find(point.start && !startPoint_.empty() ? startPoint_ : point.name);
  if (last_ == &entry && lastHeight_ == *point.reduced) return;
  if (network_ && point.alongKm && point.station > 0 && !point.start) {
    // Its place in the network: the run, the stations before its own, the distance along.
    const std::size_t run = runs_ - 1;
    const std::int64_t before = point.station - 1;
    if (entry.shares.empty() || entry.shares.back().run != run || entry.shares.back().station != before) {
      entry.shares.push_back({run, before, 0, 0, 0});
    }
    Entry::Share& share = entry.shares.back();
    ++share.count;
    share.height += *point.reduced;
    share.alongKm += *point.alongKm;
    ++entry.placed;
  }
  // Welford's running mean and sum of squared deviations.
  ++entry.count;
  const double delta = *point.reduced - entry.mean;
  entry.mean += delta / static_cast<double>(entry.count);
  entry.squares += delta * (*point.reduced - entry.mean);
  last_ = &entry;
  lastHeight_ = *point.reduced;
}

std::optional<double> PointListWriter::Distributed(const Entry& entry, const Adjustment& adjustment,
                                                   const std::vector<std::size_t>& bySection) {
  if (entry.placed == 0 || entry.placed != entry.count) return std::nullopt;
  double sum = 0;
  for (const Entry::Share& share : entry.shares) {
    // The section of the run whose stations hold the share's: the last that begins before it.
    const auto after =
        std::upper_bound(bySection.begin(), bySection.end(), share, [&](const Entry::Share& s, std::size_t i) {
          const SectionOrigin& origin = adjustment.sections[i].observed.origin;
          return s.run < origin.runIndex || (s.run == origin.runIndex && s.station < origin.firstStation);
        });
    if (after == bySection.begin()) return std::nullopt;
    const AdjustedSection& section = adjustment.sections[*(after - 1)];
    const SectionOrigin& origin = section.observed.origin;
    if (origin.runIndex != share.run || share.station >= origin.firstStation + section.observed.stations) {
      return std::nullopt;
    }
    const std::optional<double>& start = adjustment.points[section.from].height;
    if (!section.adjusted || !start) return std::nullopt;
    // Each determination: the start's height, the rise to the point, and the correction
    // (mm) at its mean distance along the section.
    const double count = static_cast<double>(share.count);
    const double correction =
        DistributedCorrection(section.residual, share.alongKm / count - origin.startKm, section.observed.lengthKm) /
        1000;
    sum += count * (*start + correction) + (share.height - count * origin.startHeight);
  }
  return sum / static_cast<double>(entry.count);
}

void PointListWriter::OnAdjustment(const Adjustment& adjustment) {
  // The sections by run and first station, for the search of a share's section.
  std::vector<std::size_t> bySection(adjustment.sections.size());
  for (std::size_t i = 0; i < bySection.size(); ++i) bySection[i] = i;
  std::stable_sort(bySection.begin(), bySection.end(), [&](std::size_t a, std::size_t b) {
    const SectionOrigin& x = adjustment.sections[a].observed.origin;
    const SectionOrigin& y = adjustment.sections[b].observed.origin;
    return x.runIndex < y.runIndex || (x.runIndex == y.runIndex && x.firstStation < y.firstStation);
  });
  for (Entry& entry : entries_) {
    if (const std::optional<double> height = Distributed(entry, adjustment, bySection)) {
      entry.distributed = true;
      entry.height = height;
    }
  }
  last_ = nullptr;  // entries may move
  for (const NetworkPoint& point : adjustment.points) {
    if (point.how == Determination::kNotDetermined) continue;
    Entry& entry = Find(point.name);
    entry.adjusted = true;
    entry.how = point.how;
    entry.height = point.height;
    entry.sigma = point.sigma;
  }
}

void PointListWriter::OnEnd() {
  OutputBuffer& line = out_.Buffer();
  line += "name,height,sd_mm,determined,determinations,spread_mm\r\n";
  out_.Written();
  for (const Entry& entry : entries_) {
    OutputBuffer& row = out_.Buffer();
    AppendCsvField(row, ToUtf8(entry.name, encoding_), guard_);
    row += ',';
    const KnownHeight* control = known_ != nullptr ? known_->Find(entry.name) : nullptr;
    if (control != nullptr && !control->control) control = nullptr;
    if (control != nullptr) {
      AppendRounded(row, control->height, decimals_);
    } else if ((entry.adjusted || entry.distributed) && entry.height) {
      AppendRounded(row, *entry.height, decimals_);
    } else if (entry.count > 0) {
      AppendRounded(row, entry.mean, decimals_);
    }
    row += ',';
    if (entry.adjusted && entry.sigma) AppendFixed(row, *entry.sigma, 2);
    row += ',';
    row += control != nullptr  ? "control"
           : entry.adjusted    ? DeterminationName(entry.how)
           : entry.distributed ? "distributed"
           : entry.count > 0   ? "reduced"
                               : "none";
    row += ',';
    AppendInteger(row, entry.count);
    row += ',';
    if (entry.count > 1) AppendFixed(row, std::sqrt(entry.squares / static_cast<double>(entry.count - 1)) * 1000, 2);
    row += "\r\n";
    out_.Written();
  }
}

}  // namespace TopconView
