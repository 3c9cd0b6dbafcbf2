#include "view/leveling/WaitingRuns.h"

#include <algorithm>

namespace TopconView {
namespace {

// The runs of `groups`, each with its point, in the order they were added.
template <typename Groups>
std::vector<WaitingRuns::Told> InOrder(const Groups& groups) {
  std::vector<WaitingRuns::Told> runs;
  for (const auto& [point, waiting] : groups) {
    for (const WaitingRun& run : waiting) runs.push_back({&point, &run});
  }
  std::sort(runs.begin(), runs.end(),
            [](const WaitingRuns::Told& a, const WaitingRuns::Told& b) { return a.run->order < b.run->order; });
  return runs;
}

}  // namespace

const std::string* WaitingRuns::Keep(std::string_view name) {
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(std::string(name), 0).first;
  ++it->second;
  return &it->first;
}

void WaitingRuns::Drop(const std::string* name) {
  if (name == nullptr) return;
  const auto it = names_.find(*name);
  if (it != names_.end() && --it->second == 0) names_.erase(it);
}

void WaitingRuns::Add(const Closure& open, std::size_t file) {
  WaitingRun run;
  run.order = next_++;
  run.runName = Keep(open.runName);
  run.from = Keep(open.from);
  run.unchecked = open.unchecked.empty() ? nullptr : Keep(open.unchecked);
  run.computed = open.computed;
  run.lengthKm = open.lengthKm;
  run.run = open.run;
  run.line = open.line;
  run.stations = open.stations;
  run.section = static_cast<std::uint32_t>(open.section);
  run.file = static_cast<std::uint32_t>(file);
  auto it = byPoint_.find(open.point.str());
  if (it == byPoint_.end()) it = byPoint_.emplace(open.point.str(), std::vector<WaitingRun>()).first;
  it->second.push_back(run);
  ++size_;
}

std::vector<WaitingRuns::Told> WaitingRuns::Take(const KnownHeights& known, bool all) {
  Release();
  for (auto it = byPoint_.begin(); it != byPoint_.end();) {
    if (all || known.Find(it->first) != nullptr) {  // one lookup for every run waiting on the point
      size_ -= it->second.size();
      taken_.push_back(byPoint_.extract(it++));
    } else {
      ++it;
    }
  }
  std::vector<Told> told;
  for (const auto& node : taken_) {
    for (const WaitingRun& run : node.mapped()) told.push_back({&node.key(), &run});
  }
  std::sort(told.begin(), told.end(), [](const Told& a, const Told& b) { return a.run->order < b.run->order; });
  return told;
}

void WaitingRuns::Release() {
  for (const auto& node : taken_) {
    for (const WaitingRun& run : node.mapped()) {
      Drop(run.runName);
      Drop(run.from);
      Drop(run.unchecked);
    }
  }
  taken_.clear();
}

Closure WaitingRuns::ClosureOf(const Told& told, const KnownHeights& known) const {
  const WaitingRun& run = *told.run;
  Closure closure;
  closure.run = run.run;
  closure.runName = SharedName(*run.runName);
  closure.file = known.FileName(run.file);
  closure.section = run.section;
  closure.line = run.line;
  closure.from = SharedName(*run.from);
  closure.point = SharedName(*told.point);
  closure.computed = run.computed;
  closure.lengthKm = run.lengthKm;
  closure.stations = run.stations;
  if (run.unchecked != nullptr) closure.unchecked = *run.unchecked;
  return closure;
}

std::vector<WaitingRuns::Told> WaitingRuns::All() const { return InOrder(byPoint_); }

}  // namespace TopconView
