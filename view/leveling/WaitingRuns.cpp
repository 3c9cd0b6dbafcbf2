/*
 * Stores run sections under the point whose height they lack and hands them back, in the order
 * added, once that height can check them. Add files the sections, Take moves the ready groups out
 * of the map into taken_, and ClosureOf and SoFar rebuild their texts. Names are counted by use in
 * names_; a section taken out keeps its uses until Release, which Take also calls first.
 */
#include "view/leveling/WaitingRuns.h"

#include <algorithm>

namespace TopconView {

// Each call adds one use that a Drop must give back. The pointer returned stays good until the
// last use is dropped.
const std::string* WaitingRuns::Keep(const SharedName& name) {
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(name.str(), Kept{name, 0}).first;  // the key views the name kept
  ++it->second.uses;
  return &it->second.name.str();
}

void WaitingRuns::Drop(const std::string* name) {
  // The unchecked text and the reason may be null, so Release can pass them here without a test.
  if (name == nullptr) return;
  const auto it = names_.find(*name);
  if (it != names_.end() && --it->second.uses == 0) names_.erase(it);
}

void WaitingRuns::Add(const RunChecks& checks, std::size_t file, const Verdict& soFar, bool counted) {
  WaitingRun run;
  run.runOrder = nextRun_++;
  run.soFar = soFar.kind;
  run.counted = counted;
  run.file = static_cast<std::uint32_t>(file);
  // A head waits for the chain through its start; the run's last section for its end point.
  bool first = true;
  // Each section takes its own use of the reason, since Release drops it once per section. The run
  // itself is counted once, on its first section.
  for (const std::optional<Closure>* section : {&checks.head, &checks.open}) {
    if (!*section) continue;
    const Closure& closure = **section;
    // A waiting run's reason is made again when it is told; a final one is kept.
    run.reason = soFar.kind == Verdict::kWaiting || !soFar.HasReason() ? nullptr : Keep(SharedName(soFar.Reason()));
    run.firstOfRun = first;
    const bool head = section == &checks.head;
    AddSection(closure, head ? closure.from : closure.point, run);
    if (first && !counted) ++runs_;
    first = false;
  }
}

void WaitingRuns::AddSection(const Closure& section, const std::string& point, WaitingRun run) {
  run.order = next_++;
  run.runName = Keep(section.runName);
  run.from = Keep(section.from);
  run.to = Keep(section.point);
  run.unchecked = section.unchecked.empty() ? nullptr : Keep(SharedName(section.unchecked));
  run.computed = section.computed;
  run.observed = section.observed;
  run.fromKnown = section.fromKnown;
  run.openStart = section.openStart;
  run.lengthKm = section.lengthKm;
  run.run = section.run;
  run.line = section.line;
  run.stations = section.stations;
  run.section = static_cast<std::uint32_t>(section.section);
  auto it = byPoint_.find(point);
  if (it == byPoint_.end()) {
    // The map's key is a view, so it must look into the name the group itself holds, not into the
    // caller's closure.
    const SharedName& shared = point == section.from.str() ? section.from : section.point;
    it = byPoint_.emplace(shared.str(), Group{shared, {}}).first;
  }
  it->second.runs.push_back(run);
  ++size_;
}

std::vector<WaitingRuns::Told> WaitingRuns::Take(const KnownHeights& known, bool all) {
  // Ends the life of what the previous Take returned: its pointers must not be used after this
  // call.
  Release();
  for (auto it = byPoint_.begin(); it != byPoint_.end();) {
    const KnownHeight* height = known.Find(it->second.point);
    if (all || (height != nullptr && known.Checks(*height))) {  // one lookup for every run waiting on the point
      size_ -= it->second.runs.size();
      for (const WaitingRun& run : it->second.runs) {
        if (!run.counted && run.firstOfRun) --runs_;
      }
      // The iterator steps on before its node leaves the map. Extracting moves no element, so
      // pointers to the runs stay valid.
      taken_.push_back(byPoint_.extract(it++));
    } else {
      ++it;
    }
  }
  std::vector<Told> told;
  for (const auto& node : taken_) {
    for (const WaitingRun& run : node.mapped().runs) told.push_back({&node.mapped().point, &run});
  }
  // Groups come out by point name: sections 0 and 2 waiting on P and 1 on Q arrive as 0, 2, 1 and
  // are told as 0, 1, 2.
  SortByOrder(told);
  return told;
}

void WaitingRuns::Release() {
  for (const auto& node : taken_) {
    for (const WaitingRun& run : node.mapped().runs) {
      Drop(run.runName);
      Drop(run.from);
      Drop(run.to);
      Drop(run.unchecked);
      Drop(run.reason);
    }
  }
  // Cleared last, as the loop above still reads the name pointers from these runs.
  taken_.clear();
}

// Must come before Release or the next Take, while the names the run points at are still kept.
Closure WaitingRuns::ClosureOf(const Told& told, const KnownHeights& known) const {
  const WaitingRun& run = *told.run;
  Closure closure;
  closure.run = run.run;
  closure.runName = names_.at(*run.runName).name;
  closure.file = known.FileName(run.file);
  closure.section = run.section;
  closure.line = run.line;
  closure.from = names_.at(*run.from).name;
  closure.point = names_.at(*run.to).name;
  closure.computed = run.computed;
  closure.observed = run.observed;
  closure.fromKnown = run.fromKnown;
  closure.openStart = run.openStart;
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
  // Each section has its own order number, so there are no ties for the unstable sort to shuffle.
  std::sort(runs.begin(), runs.end(), [](const Told& a, const Told& b) { return a.run->order < b.run->order; });
}

}  // namespace TopconView

namespace TopconView {

Verdict WaitingRuns::SoFar(const Told& told) const {
  Verdict verdict;
  verdict.kind = told.run->soFar;
  if (told.run->reason != nullptr) verdict.text = *told.run->reason;
  return verdict;
}

}  // namespace TopconView
