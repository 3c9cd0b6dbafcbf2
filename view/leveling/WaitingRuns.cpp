#include "view/leveling/WaitingRuns.h"

#include <algorithm>

namespace TopconView {

const std::string* WaitingRuns::Keep(const SharedName& name) {
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(name.str(), Kept{name, 0}).first;  // the key views the name kept
  ++it->second.uses;
  return &it->second.name.str();
}

void WaitingRuns::Drop(const std::string* name) {
  if (name == nullptr) return;
  const auto it = names_.find(*name);
  if (it != names_.end() && --it->second.uses == 0) names_.erase(it);
}

void WaitingRuns::Add(const Closure& open, std::size_t file) {
  WaitingRun run;
  run.order = next_++;
  run.runName = Keep(open.runName);
  run.from = Keep(open.from);
  run.unchecked = open.unchecked.empty() ? nullptr : Keep(SharedName(open.unchecked));
  run.computed = open.computed;
  run.lengthKm = open.lengthKm;
  run.run = open.run;
  run.line = open.line;
  run.stations = open.stations;
  run.section = static_cast<std::uint32_t>(open.section);
  run.file = static_cast<std::uint32_t>(file);
  auto it = byPoint_.find(open.point);
  if (it == byPoint_.end()) it = byPoint_.emplace(open.point.str(), Group{open.point, {}}).first;
  it->second.runs.push_back(run);
  ++size_;
}

std::vector<WaitingRuns::Told> WaitingRuns::Take(const KnownHeights& known, bool all) {
  Release();
  for (auto it = byPoint_.begin(); it != byPoint_.end();) {
    if (all || known.Find(it->second.point) != nullptr) {  // one lookup for every run waiting on the point
      size_ -= it->second.runs.size();
      taken_.push_back(byPoint_.extract(it++));
    } else {
      ++it;
    }
  }
  std::vector<Told> told;
  for (const auto& node : taken_) {
    for (const WaitingRun& run : node.mapped().runs) told.push_back({&node.mapped().point, &run});
  }
  SortByOrder(told);
  return told;
}

void WaitingRuns::Release() {
  for (const auto& node : taken_) {
    for (const WaitingRun& run : node.mapped().runs) {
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
  closure.runName = names_.at(*run.runName).name;
  closure.file = known.FileName(run.file);
  closure.section = run.section;
  closure.line = run.line;
  closure.from = names_.at(*run.from).name;
  closure.point = *told.point;
  closure.computed = run.computed;
  closure.lengthKm = run.lengthKm;
  closure.stations = run.stations;
  if (run.unchecked != nullptr) closure.unchecked = *run.unchecked;
  return closure;
}

std::vector<WaitingRuns::Told> WaitingRuns::All() const {
  std::vector<Told> runs;
  for (const auto& [point, group] : byPoint_) {
    for (const WaitingRun& run : group.runs) runs.push_back({&group.point, &run});
  }
  SortByOrder(runs);
  return runs;
}

void WaitingRuns::SortByOrder(std::vector<Told>& runs) {
  std::sort(runs.begin(), runs.end(), [](const Told& a, const Told& b) { return a.run->order < b.run->order; });
}

}  // namespace TopconView
