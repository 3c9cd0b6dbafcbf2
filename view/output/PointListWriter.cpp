#include "view/output/PointListWriter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "view/output/CsvWriter.h"
#include "view/output/NetworkText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

// The difference of a point's determinations as the finding shows it, in mm: with the
// bound's decimals, two at least, so that what is shown decides.
int ShownDecimals(double boundMm) {
  char buffer[32];
  const std::string_view text = FormatNumber(buffer, boundMm);
  if (text.find_first_of("eE") != std::string_view::npos) return 9;
  const std::size_t point = text.find('.');
  return std::max(2, point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1));
}

// `a` > `b`, both numbers not below zero written with the same decimals.
bool Above(const std::string& a, const std::string& b) { return a.size() != b.size() ? a.size() > b.size() : a > b; }

}  // namespace

std::uint32_t PointListWriter::Name(std::string_view name, const SharedName* shared) {
  const std::uint32_t number = names_.Number(name, shared);
  if (number == network_.size()) network_.push_back(false);
  return number;
}

std::size_t PointListWriter::Find(std::uint32_t name, std::uint32_t run) {
  // A name known as a network point by now is one point: its entry at once (the others
  // are joined at the end).
  if (run != kJoined && IsNetworkPoint(name)) run = kJoined;
  const std::uint64_t key = (std::uint64_t{name} << 32) | run;
  const auto [it, added] = index_.emplace(key, entries_.size());
  if (added) {
    Entry& entry = entries_.emplace_back();
    entry.name = name;
    entry.run = run;
    entry.file = files_.empty() ? 0 : static_cast<std::uint32_t>(files_.size() - 1);
    entry.number = number_;
    if (run != kJoined && run != kPending) running_.push_back(key);
  }
  return it->second;
}

void PointListWriter::JoinNow(std::uint32_t name) {
  const auto own = index_.find((std::uint64_t{name} << 32) | ChangePointKey());
  if (own == index_.end()) return;
  const std::size_t at = own->second;
  index_.erase(own);
  const auto [it, added] = index_.emplace(std::uint64_t{name} << 32, at);
  if (added) {
    entries_[at].run = kJoined;
  } else if (it->second < at) {  // the point's entry came first: it stays where it is listed
    Take(entries_[it->second], entries_[at]);
  } else {
    entries_[at].run = kJoined;
    Take(entries_[at], entries_[it->second]);
    it->second = at;
  }
}

void PointListWriter::OnRun(const RunHeader& run) {
  run_ = &run;
  number_ = run.number;
  last_ = SIZE_MAX;
  excluded_ = false;
  ++runs_;
}

void PointListWriter::OnRunEnd(const ReducedRun& run) {
  // The points a run starts and ends on are network points, as the network has them; the
  // run's own entry of its end joins the point's.
  const SharedName start(run.header.startPoint);
  for (const SharedName* name : {&run.checks.startPoint, &start, &run.checks.endPoint}) {
    if (name->empty()) continue;
    const std::uint32_t index = Name(*name);
    network_[index] = true;
    JoinNow(index);
  }
  // The run's own entries are found no more: only the list holds them.
  for (const std::uint64_t key : running_) index_.erase(key);
  running_.clear();
  last_ = SIZE_MAX;
}

void PointListWriter::OnPoint(const ReducedPoint& reduced) {
  const Point& point = reduced.point;
  const PointReduction& reduction = reduced.reduction;
  if (excluded_ || !reduction.height || !std::isfinite(*reduction.height) || reduced.Name().empty()) return;
  const double height = *reduction.height;
  if (reduction.role == PointReduction::Role::kStart) {
    // The run's start: a network point, listed, but what its record keys determines nothing.
    const std::uint32_t name = Name(reduced.NameIn(*run_));
    network_[name] = true;
    Find(name, kJoined);
    return;
  }
  // A height is determined at each foresight and intermediate sight; a backsight repeats
  // the height of the point before.
  if (!reduction.Determines()) return;
  const bool side = reduction.role == PointReduction::Role::kSide;
  const std::size_t at = Find(Name(reduced.Name(), reduced.shared), side ? kJoined : ChangePointKey());
  if (last_ == at && lastHeight_ == height) return;
  Entry& entry = entries_[at];
  if (settings_.network && reduction.alongKm && reduction.station > 0) {
    // Its place in the network: the run, the stations before its own, the distance along.
    const std::size_t run = runs_ - 1;
    const std::int64_t before = reduction.station - 1;
    if (entry.shares.empty() || entry.shares.back().run != run || entry.shares.back().station != before) {
      entry.shares.push_back({run, before, 0, 0, 0, 0});
    }
    Entry::Share& share = entry.shares.back();
    ++share.count;
    share.height += height;
    share.alongKm += *reduction.alongKm;
    // An intermediate sight hangs from the station's height of collimation by its own sight,
    // whose distance is in its distance along.
    share.sightKm += reduction.sightKm;
    ++entry.placed;
  }
  if (side) entry.sideSight = true;
  const Place place{files_.empty() ? 0 : static_cast<std::uint32_t>(files_.size() - 1), point.line};
  if (entry.count == 0 || height < entry.low) {
    entry.low = height;
    entry.lowAt = place;
  }
  if (entry.count == 0 || height > entry.high) {
    entry.high = height;
    entry.highAt = place;
  }
  // Welford's running mean and sum of squared deviations.
  ++entry.count;
  const double delta = height - entry.mean;
  entry.mean += delta / static_cast<double>(entry.count);
  entry.squares += delta * (height - entry.mean);
  last_ = at;
  lastHeight_ = height;
}

const KnownHeight* PointListWriter::Known(std::uint32_t name) const {
  return settings_.known != nullptr ? settings_.known->Find(names_[name]) : nullptr;
}

bool PointListWriter::IsNetworkPoint(std::uint32_t name) {
  if (!network_[name] && Known(name) != nullptr) network_[name] = true;
  return network_[name];
}

void PointListWriter::Take(Entry& into, Entry& from) {
  if (from.count > 0) {
    if (into.count == 0 || from.low < into.low) {
      into.low = from.low;
      into.lowAt = from.lowAt;
    }
    if (into.count == 0 || from.high > into.high) {
      into.high = from.high;
      into.highAt = from.highAt;
    }
    // Two groups' means and sums of squared deviations as one (Chan et al.).
    const double a = static_cast<double>(into.count), b = static_cast<double>(from.count);
    const double delta = from.mean - into.mean;
    into.mean += delta * b / (a + b);
    into.squares += from.squares + delta * delta * a * b / (a + b);
    into.count += from.count;
  }
  into.shares.insert(into.shares.end(), from.shares.begin(), from.shares.end());
  into.placed += from.placed;
  into.sideSight = into.sideSight || from.sideSight;
  from.shares = {};
  from.count = from.placed = 0;
  from.joined = true;
}

void PointListWriter::Join() {
  if (joined_) return;
  joined_ = true;
  // The first entry of each point named once over every run, in the order they came.
  std::vector<std::size_t> first(names_.size(), SIZE_MAX);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.joined || (entry.run != kJoined && !IsNetworkPoint(entry.name))) continue;  // a change point of its run
    entry.run = kJoined;
    if (first[entry.name] == SIZE_MAX) {
      first[entry.name] = i;
    } else {
      Take(entries_[first[entry.name]], entry);
    }
  }
  index_ = {};
}

std::optional<PointListWriter::Distribution> PointListWriter::Distributed(const Entry& entry,
                                                                          const Adjustment& adjustment,
                                                                          const std::vector<std::size_t>& bySection) {
  if (entry.placed == 0 || entry.placed != entry.count) return std::nullopt;
  double sum = 0, sigmas = 0;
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
    const double along = share.alongKm / count - origin.startKm;
    const double correction = DistributedCorrection(section.residual, along, section.observed.lengthKm) / 1000;
    sum += count * (*start + correction) + (share.height - count * origin.startHeight);
    // Its s.d. there; of several places, the mean s.d. (the bound of determinations wholly
    // correlated, as places on sections that share their ends are).
    const double length = section.observed.lengthKm;
    const double sight = share.sightKm / count;
    sigmas += count * (sight > 0 ? SideSightSigma(adjustment, section, length > 0 ? (along - sight) / length : 1, sight)
                                 : DistributedSigma(adjustment, section, length > 0 ? along / length : 1));
  }
  const double count = static_cast<double>(entry.count);
  return Distribution{sum / count, sigmas / count};
}

void PointListWriter::OnAdjustment(const Adjustment& adjustment) {
  Join();
  // The sections by run and first station, for the search of a share's section.
  std::vector<std::size_t> bySection(adjustment.sections.size());
  for (std::size_t i = 0; i < bySection.size(); ++i) bySection[i] = i;
  std::stable_sort(bySection.begin(), bySection.end(), [&](std::size_t a, std::size_t b) {
    const SectionOrigin& x = adjustment.sections[a].observed.origin;
    const SectionOrigin& y = adjustment.sections[b].observed.origin;
    return x.runIndex < y.runIndex || (x.runIndex == y.runIndex && x.firstStation < y.firstStation);
  });
  std::vector<std::size_t> byName(names_.size(), SIZE_MAX);  // the joined entry of each point
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.joined) continue;
    if (entry.run == kJoined) byName[entry.name] = i;
    if (const std::optional<Distribution> share = Distributed(entry, adjustment, bySection)) {
      entry.distributed = true;
      entry.height = share->height;
      entry.sigma = share->sigma;
    }
  }
  for (const NetworkPoint& point : adjustment.points) {
    if (point.how == Determination::kNotDetermined) continue;
    const std::uint32_t name = Name(point.name);
    if (name >= byName.size()) byName.resize(name + 1, SIZE_MAX);
    std::size_t& at = byName[name];
    if (at == SIZE_MAX) {  // a point of the network that no sight of these files reduced
      at = entries_.size();
      entries_.emplace_back().name = name;
    }
    Entry& entry = entries_[at];
    entry.adjusted = true;
    entry.distributed = false;
    entry.how = point.how;
    entry.height = point.height;
    entry.sigma = point.sigma;
  }
}

std::vector<PointListWriter::Adjusted> PointListWriter::AdjustedPoints() const {
  std::vector<Adjusted> points;
  for (const Entry& entry : entries_) {
    if (entry.joined) continue;
    const std::string* name = &names_[entry.name];
    if (!(entry.adjusted || entry.distributed) || !entry.height) {
      points.push_back({name, 0, std::nullopt, Determination::kNotDetermined, false, entry.sideSight});
      continue;
    }
    points.push_back({name, *entry.height, entry.sigma, entry.adjusted ? entry.how : Determination::kAdjusted,
                      !entry.adjusted, entry.sideSight});
  }
  return points;
}

void PointListWriter::CheckSpread(const Entry& entry, std::string_view shown) {
  if (entry.count < 2) return;
  const int decimals = ShownDecimals(settings_.boundMm);
  std::string difference, bound;
  AppendFixed(difference, (entry.high - entry.low) * 1000, decimals);
  AppendFixed(bound, settings_.boundMm, decimals);
  if (!Above(difference, bound)) return;
  ++findings_;
  if (settings_.notes == nullptr) return;
  std::string& text = told_;
  text += "topcon-view: point " + ForDisplay(shown, shown_) + ": its determinations part by ";
  text += difference;
  text += " mm, more than ";
  AppendNumber(text, settings_.boundMm);
  text += " mm: ";
  const auto at = [&](double height, const Place& place) {
    AppendFixed(text, height, settings_.decimals);
    text += " m at " + ShownName(place.file < files_.size() ? files_[place.file] : std::string()) + " line ";
    AppendInteger(text, place.line);
  };
  at(entry.low, entry.lowAt);
  text += ", ";
  at(entry.high, entry.highAt);
  text += '\n';
}

void PointListWriter::OnEnd() {
  Join();
  OutputBuffer& line = out_.Buffer();
  if (!settings_.epochDate.empty()) line += "# epoch " + settings_.epochDate + "\r\n";
  line += "name,height_m,sd_mm,point,determined,determinations,spread_mm,run\r\n";
  out_.Written();
  for (const Entry& entry : entries_) {
    if (entry.joined) continue;
    const bool change = entry.run != kJoined;
    if (change && !settings_.changePoints) continue;
    std::string_view name = names_[entry.name];
    std::string changePoint;  // a change point's name, with its run
    if (change) name = changePoint = std::string(name) + '@' + std::to_string(entry.run);
    CheckSpread(entry, name);
    OutputBuffer& row = out_.Buffer();
    AppendCsvText(row, name, encoding_, settings_.guard, &out_);
    row += ',';
    const KnownHeight* known = change ? nullptr : Known(entry.name);
    const bool control = known != nullptr && known->control;
    const bool adjusted = !control && entry.adjusted && entry.height;
    if (control) {
      AppendRounded(row, known->height, settings_.decimals);
    } else if (adjusted || (entry.distributed && entry.height)) {
      AppendRounded(row, *entry.height, settings_.decimals);
    } else if (known != nullptr) {
      AppendRounded(row, known->height, settings_.decimals);
    } else if (entry.count > 0) {
      AppendRounded(row, entry.mean, settings_.decimals);
    }
    row += ',';
    if ((adjusted || (!control && entry.distributed && entry.height)) && entry.sigma) AppendFixed(row, *entry.sigma, 2);
    row += ',';
    row += control ? "control" : change ? "change" : IsNetworkPoint(entry.name) ? "network" : "intermediate";
    row += ',';
    row += control                             ? "control"
           : adjusted                          ? DeterminationName(entry.how)
           : entry.distributed && entry.height ? "distributed"
           : known != nullptr                  ? "keyed"
           : entry.count > 0                   ? "reduced"
                                               : "none";
    row += ',';
    AppendInteger(row, entry.count);
    row += ',';
    if (entry.count > 1) AppendFixed(row, std::sqrt(entry.squares / static_cast<double>(entry.count - 1)) * 1000, 2);
    row += ',';
    if (change) {
      AppendCsvField(row,
                     NameAsData(entry.file < files_.size() ? files_[entry.file] : std::string()) + ':' +
                         std::to_string(entry.number),
                     settings_.guard);
    }
    row += "\r\n";
    out_.Written();
  }
  // The findings after the list, on every platform, whatever the two streams' buffers.
  if (!told_.empty()) {
    out_.Flush();
    std::fputs(told_.c_str(), settings_.notes);
    std::fflush(settings_.notes);
  }
}

}  // namespace TopconView
