/*
 * Passes the journal's events on to the sink behind it and meanwhile keeps one record a run, the
 * last of `runs_` being the run in progress. Names become numbers that index `networkPoint_` and
 * `turns_`, so a point marked by a late file also cuts runs read long before. OnRun opens the
 * record that OnPoint, OnStation and OnRunEnd fill, so it must come first, and BeginFile must
 * precede the runs of its file. MakeNetwork then walks the records and the spooled candidates, and
 * Release comes last because it empties what MakeNetwork reads.
 */
#include "view/sections/SectionCollector.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace TopconView {
namespace {

// The file's name without its directories: "day1.txt" of "jobs/day1.txt" or "jobs\day1.txt".
std::string BaseName(const std::string& file) {
  // Either separator counts, whatever the platform; a name without one is its own base name.
  const std::size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

// The exclusion's own directories are not stripped: "day1.txt" matches "jobs/day1.txt" and
// "old/day1.txt", but "jobs/day1.txt" matches only a file named just so.
bool SectionCollector::ExclusionNames(const std::string& exclusion, const std::string& file) {
  return exclusion == file || exclusion == BaseName(file);
}

// Both lists grow together, so one index serves for both; the last index is the file being read,
// and runs and waiting keys hold it.
void SectionCollector::BeginFile(const std::string& file, const std::string& shown) {
  files_.push_back(file);
  shownFiles_.push_back(shown);
}

namespace {

// The file's index sits above bit 40 and the run's number below it: file 2, run 7 gives 2 * 2^40 +
// 7. Keys stay distinct while run numbers are not negative and stay below 2^40, and file indexes
// below 2^24.
std::uint64_t WaitingKey(std::size_t file, std::int64_t run) {
  return (static_cast<std::uint64_t>(file) << 40) ^ static_cast<std::uint64_t>(run);
}

}  // namespace

void SectionCollector::OnFileEnd(const ReducedFile& file) {
  // The closures told here give the final verdicts of runs that waited.
  if (!waiting_.empty()) {
    for (const Closure& closure : file.closures) {
      // Searched from the newest file back, so that of files shown under the same name the latest
      // with such a waiting run takes the verdict.
      for (std::size_t f = shownFiles_.size(); f-- > 0;) {
        if (shownFiles_[f] != closure.file) continue;
        const auto it = waiting_.find(WaitingKey(f, closure.run));
        if (it == waiting_.end()) continue;
        runs_[it->second].verdict = closure.verdict.kind;
        // A run told to be waiting still keeps its entry, so that a later file's end can settle
        // it.
        if (closure.verdict.kind != Verdict::kWaiting) waiting_.erase(it);
        break;
      }
    }
  }
  out_.OnFileEnd(file);
}

// The flags are set while MakeNetwork numbers the sections; asked before that, this lists every
// section exclusion.
std::vector<std::string> SectionCollector::UnmatchedSectionExclusions() const {
  std::vector<std::string> unmatched;
  for (const SectionExclusion& exclusion : sectionExclusions_) {
    if (!exclusion.matched) {
      unmatched.push_back(exclusion.file + ':' + std::to_string(exclusion.run) + ':' + exclusion.section);
    }
  }
  return unmatched;
}

// `runIndex` is not checked and must be below RunCount(). Without any BeginFile the file's name is
// empty.
SectionCollector::RunVerdict SectionCollector::VerdictOf(std::size_t runIndex) const {
  const Run& run = runs_[runIndex];
  return {files_.empty() ? std::string() : files_[run.file].str(), run.number, run.verdict, run.whole, run.excluded};
}

void SectionCollector::Release() {
  // Swapping with an empty vector gives the storage back, where clear() would keep the capacity.
  std::vector<Run>().swap(runs_);
  names_.clear();
  std::vector<bool>().swap(networkPoint_);
  std::vector<std::uint32_t>().swap(turns_);
  waiting_ = {};
}

std::uint32_t SectionCollector::Name(std::string_view name, const SharedName* shared) {
  const std::uint32_t number = names_.Number(name, shared);
  // A number equal to the lists' size is a name not met before. Both lists then grow by one entry,
  // so that any number returned here can index them; this relies on the table numbering new names
  // in sequence from 0.
  if (number == networkPoint_.size()) {
    networkPoint_.push_back(false);
    turns_.push_back(0);
  }
  return number;
}

void SectionCollector::MarkNetworkPoint(std::uint32_t name) {
  // kNoName is far beyond the list's end and must not index it.
  if (name != kNoName) networkPoint_[name] = true;
}

void SectionCollector::AddNetworkPoint(const std::string& point) { MarkNetworkPoint(Name(point)); }

std::vector<std::string> SectionCollector::UnmatchedExclusions() const {
  std::vector<std::string> unmatched;
  for (const Exclusion& exclusion : exclusions_) {
    if (!exclusion.matched) unmatched.push_back(exclusion.file + ':' + std::to_string(exclusion.run));
  }
  return unmatched;
}

void SectionCollector::OnRun(const RunHeader& run) {
  // Only the address is kept, for OnPoint to look names up in the header, so the header must
  // outlive the run's points.
  run_ = &run;
  Run kept;
  kept.file = files_.empty() ? 0 : static_cast<std::uint32_t>(files_.size() - 1);
  if (!files_.empty()) {
    const std::string& file = files_.back();
    // The loop goes on after a match, so that two exclusions naming the same run, one with
    // directories and one without, both count as matched.
    for (Exclusion& exclusion : exclusions_) {
      if (exclusion.run == run.number && ExclusionNames(exclusion.file, file)) {
        exclusion.matched = true;
        kept.excluded = true;
      }
    }
  }
  kept.number = run.number;
  kept.line = run.line;
  kept.start = kept.end = kNoName;
  // Runs are read one after another into one spool, so a run's candidates lie together from here
  // on, and a start and a count are enough to find them.
  kept.firstCandidate = candidates_.size();
  runs_.push_back(kept);
  // A foresight point left from the run before must not become a candidate of this one.
  turning_.reset();
  lastLine_ = 0;
  out_.OnRun(run);
  // Told after OnRun, so that the sink already knows which run is meant.
  if (kept.excluded) out_.OnRunExcluded();
}

void SectionCollector::OnPoint(const ReducedPoint& reduced) {
  out_.OnPoint(reduced);
  const Point& point = reduced.point;
  lastLine_ = point.line;
  Run& run = runs_.back();
  // Leaving here for an excluded run keeps its given heights from becoming the first known height
  // and its points from being marked.
  if (reduced.reduction.role != PointReduction::Role::kStart || run.excluded) return;
  const std::string& name = reduced.NameIn(*run_);
  if (const std::optional<double> given = GivenHeight(point); given && !name.empty()) {
    const std::uint32_t index = Name(name);
    // Files come in the order they are named: one sorting before the held one's takes
    // its place.
    if (!firstKnown_ || (run.file != firstKnown_->file && files_[run.file] < files_[firstKnown_->file])) {
      firstKnown_ = FirstKnown{run.file, index, *given};
    }
    MarkNetworkPoint(index);
  }
  if (reduced.reduction.height && !name.empty()) {
    run.reduced = true;
    run.start = Name(name);
    run.startHeight = *reduced.reduction.height;
    // The first section then begins at the start record's line instead of the run header's.
    run.line = point.line;
  }
}

// Works one station behind: a foresight point is written to the spool only when a later station
// follows. With stations ending on T1, T2 and B, T1 is written at the second, T2 at the third, and
// B is dropped by OnRunEnd.
void SectionCollector::OnStation(const Station& station) {
  out_.OnStation(station);
  Run& run = runs_.back();
  if (run.excluded || !run.reduced || !station.foresightHeight) return;
  // The station begins on the last one's foresight point: that point is a turning point,
  // where the run may be cut.
  if (turning_) {
    // Known only now; it becomes the first line of the section that starts at this turning point.
    turning_->nextLine = station.firstLine;
    candidates_.push_back(*turning_);
    ++turns_[turning_->name];
    ++run.candidates;
  }
  Candidate candidate;
  candidate.height = *station.foresightHeight;
  candidate.lengthKm = station.chainageKm;
  candidate.foresightLine = station.foresightLine;
  candidate.name = Name(station.foresight);
  candidate.stations = static_cast<std::uint32_t>(station.number);
  turning_ = candidate;
}

void SectionCollector::OnRunEnd(const ReducedRun& ended) {
  Run& run = runs_.back();
  run.verdict = ended.checks.verdict.kind;
  run.whole = ended.checks.Whole();
  run.lengthKnown = ended.checks.LengthKnown();
  if (run.verdict == Verdict::kWaiting && !files_.empty()) {
    // The run's index is kept, so that OnFileEnd can replace the verdict in place.
    waiting_[WaitingKey(files_.size() - 1, run.number)] = runs_.size() - 1;
  }
  turning_.reset();  // the run's last station ends it: its end is no cut candidate
  // An excluded run is recorded as left out and returns before its ends are marked, so they cut no
  // other run; the sink is still told of its end.
  if (run.excluded) {
    const RunChecks& checks = ended.checks;
    LeftOut left;
    left.from = checks.startPoint.empty() ? ended.header.startPoint : checks.startPoint.str();
    left.to = checks.endPoint.str();
    left.origin.file = files_.empty() ? SharedText() : files_.back();
    left.origin.run = ended.header.number;
    left.origin.firstLine = ended.header.line;
    left.origin.lastLine = lastLine_;
    left.origin.runIndex = runs_.size() - 1;
    left.reason = "excluded on request";
    excludedRuns_.push_back(std::move(left));
    out_.OnRunEnd(ended);
    return;
  }
  const RunChecks& checks = ended.checks;
  run.lastLine = lastLine_;
  if (run.reduced && checks.endHeight && !checks.endPoint.empty()) {
    // The last section ends where the run's reduction ends; its sums from the checks.
    run.ended = true;
    run.end = Name(checks.endPoint);
    run.endHeight = *checks.endHeight;
    // The checks give metres, the sections hold kilometres: 1500 becomes 1.5.
    run.endKm = checks.Length() / 1000;
    run.endStations = checks.stations;
  } else if (!run.reduced && checks.stations > 0 && !checks.endPoint.empty()) {
    // The reduction names the start point of a run of no start height only when its
    // sights came before any start record; else it is the run's.
    const std::string& start = checks.startPoint.empty() ? ended.header.startPoint : checks.startPoint.str();
    if (!start.empty()) {
      run.ended = true;
      run.start = Name(start);
      run.end = Name(checks.endPoint);
      run.line = ended.header.line;
      run.difference = checks.Difference();
      run.endKm = checks.Length() / 1000;
      run.endStations = checks.stations;
    }
  }
  // Marked whether or not the run gives a section itself, since other runs may pass these points.
  // The checks and the header may name different start points; both are marked.
  if (!checks.startPoint.empty()) MarkNetworkPoint(Name(checks.startPoint));
  if (!ended.header.startPoint.empty()) MarkNetworkPoint(Name(ended.header.startPoint));
  if (!checks.endPoint.empty()) MarkNetworkPoint(Name(checks.endPoint));
  out_.OnRunEnd(ended);
}

void SectionCollector::AddSection(Network& network, Section section) {
  // isfinite refuses infinities as well as NaN. The height difference is tested first, so it is
  // the reason given when both are bad.
  const char* problem = !std::isfinite(section.difference) ? "its height difference is no number"
                        : !std::isfinite(section.lengthKm) ? "its length is no number"
                                                           : nullptr;
  if (problem == nullptr) {
    network.sections.push_back(std::move(section));
  } else {
    network.leftOut.push_back({std::move(section.from), std::move(section.to), std::move(section.origin), problem});
  }
}

Network SectionCollector::MakeNetwork(std::vector<FixedHeight> fixed, const std::function<bool()>& stopped) const {
  Network network;
  std::size_t steps = 0;
  // One counter serves both loops below, so a single long run is interrupted as well as many short
  // ones; an empty `stopped` never stops.
  const auto stopsNow = [&] { return ++steps % 4096 == 0 && stopped && stopped(); };
  if (fixed.empty() && firstKnown_) {
    fixed.push_back({names_[firstKnown_->name], firstKnown_->height, kFirstKnownHeight});
  }
  network.fixed = std::move(fixed);
  network.leftOut = excludedRuns_;
  // At most a section a cut and one a run's end: grown by doubling, the sections would
  // take up to twice theirs, and three times while they move.
  std::size_t most = 0;
  for (const Run& run : runs_) most += !run.excluded && run.ended;
  // An upper bound: candidates of runs that gave no end, and sections excluded on request, are
  // counted too.
  for (std::size_t n = 0; n < turns_.size(); ++n) most += networkPoint_[n] ? turns_[n] : 0;
  network.sections.reserve(most);
  CandidateSpool::Reader candidates(candidates_);
  // Each name made a shared text once, at its first section: every section and point of
  // the network that names it holds that one text.
  std::vector<SharedText> shared(names_.size());
  const auto share = [&](std::uint32_t name) -> const SharedText& {
    if (shared[name].empty()) shared[name] = names_.Shared(name);
    return shared[name];
  };

  for (std::size_t r = 0; r < runs_.size(); ++r) {
    if (stopsNow()) return network;
    const Run& run = runs_[r];
    if (run.excluded || !run.ended) continue;
    Section section;
    section.origin.file = files_[run.file];
    section.origin.run = run.number;
    section.origin.runIndex = r;
    section.lengthKnown = run.lengthKnown;
    // The sections of this run left out on request, by number or ends.
    std::int64_t number = 0;
    // The section from point `a` to point `b`: its names copied once, into the network,
    // never into `section`, which every section of the run starts from.
    const auto add = [&](std::uint32_t a, std::uint32_t b) {
      // Counted before the exclusions are tried, so that leaving out section 2 of three does not
      // renumber the third.
      ++number;
      const std::string& file = files_[run.file];
      const std::string &fromName = names_[a], &toName = names_[b];
      // Compared piece by piece because names may hold a '-' themselves: "A-1-B2" matches the ends
      // "A-1" and "B2" by length 3 + 1 + 2 with the '-' at index 3.
      const auto named = [&](std::string_view ends) {  // "FROM-TO", made of no copy of either
        return ends.size() == fromName.size() + 1 + toName.size() && ends.substr(0, fromName.size()) == fromName &&
               ends[fromName.size()] == '-' && ends.substr(fromName.size() + 1) == toName;
      };
      for (const SectionExclusion& exclusion : sectionExclusions_) {
        if (exclusion.run != run.number || (exclusion.file != file && exclusion.file != BaseName(file))) continue;
        if (exclusion.section != std::to_string(number) && !named(exclusion.section)) continue;
        exclusion.matched = true;
        network.leftOut.push_back({share(a), share(b), section.origin,
                                   "excluded on request, section " + std::to_string(number) + " of its run"});
        return;
      }
      Section made = section;
      made.from = share(a);
      made.to = share(b);
      AddSection(network, std::move(made));
    };
    if (!run.reduced) {
      section.difference = run.difference;
      section.lengthKm = run.endKm;
      section.stations = run.endStations;
      section.origin.firstLine = run.line;
      section.origin.lastLine = run.lastLine;
      add(run.start, run.end);
      continue;
    }
    // Cut at every turning point that is a network point.
    std::uint32_t from = run.start;
    double height = run.startHeight, km = 0;
    std::int64_t stations = 0, line = run.line;
    // Running values minus those at the last cut. From a start at 100.0, a cut at T1 (101.5, 0.4
    // km, 4 stations) gives +1.5 over 0.4 km and 4 stations; an end at 99.0 after 1.0 km and 10
    // stations then gives -2.5 over 0.6 km and 6.
    const auto cut = [&](std::uint32_t to, double toHeight, double toKm, std::int64_t toStations,
                         std::int64_t lastLine) {
      section.difference = toHeight - height;
      section.lengthKm = toKm - km;
      section.stations = toStations - stations;
      section.origin.firstLine = line;
      section.origin.lastLine = lastLine;
      section.origin.firstStation = stations;
      section.origin.startKm = km;
      section.origin.startHeight = height;
      add(from, to);
    };
    for (std::size_t c = run.firstCandidate; c < run.firstCandidate + run.candidates; ++c) {
      if (stopsNow()) return network;
      const Candidate& candidate = candidates[c];
      // Passing over a point leaves the last cut's values as they are, so the next section spans
      // it.
      if (!networkPoint_[candidate.name]) continue;
      cut(candidate.name, candidate.height, candidate.lengthKm, candidate.stations, candidate.foresightLine);
      from = candidate.name;
      height = candidate.height;
      km = candidate.lengthKm;
      stations = candidate.stations;
      line = candidate.nextLine;
    }
    // Without a station after the last cut there is nothing left to measure, and no empty section
    // is made.
    if (run.endStations > stations) cut(run.end, run.endHeight, run.endKm, run.endStations, run.lastLine);
  }
  return network;
}

}  // namespace TopconView
