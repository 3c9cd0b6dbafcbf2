#include "view/leveling/Chains.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace TopconView {
namespace {

// One end of a waiting section: the section's index and which end (0 its start, 1 its end).
struct End {
  std::size_t section;
  int side;
  bool operator<(const End& other) const {
    return section != other.section ? section < other.section : side < other.side;
  }
  bool operator==(const End& other) const { return section == other.section && side == other.side; }
};

class Finder {
 public:
  Finder(const std::vector<WaitingRuns::Told>& told, const WaitingRuns& waiting, const KnownHeights& known)
      : known_(known) {
    sections_.reserve(told.size());
    for (const WaitingRuns::Told& section : told) sections_.push_back(waiting.ClosureOf(section, known));
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      for (int side : {0, 1}) {
        if (Open({i, side})) meets_[Point({i, side})].push_back({i, side});
      }
    }
  }

  Chains Find() {
    Chains result;
    result.of.assign(sections_.size(), 0);
    std::vector<bool> done(sections_.size(), false);
    // Paths first, from their ends, then what is left: loops through keyed points only.
    for (const bool loops : {false, true}) {
      for (const End& start : Starts(loops)) {
        if (done[start.section]) continue;
        std::vector<std::size_t> members;
        result.chains.push_back(Walk(start, members));
        for (const std::size_t member : members) {
          done[member] = true;
          result.of[member] = result.chains.size() - 1;
        }
      }
    }
    return result;
  }

 private:
  const std::string& Point(const End& end) const {
    const Closure& section = sections_[end.section];
    return end.side == 0 ? section.from.str() : section.point.str();
  }
  // An end whose height does not check: where a chain may go on.
  bool Open(const End& end) const {
    if (end.side == 0) return sections_[end.section].openStart;
    const KnownHeight* height = known_.Find(Point(end));
    return height == nullptr || !known_.Checks(*height);
  }
  // An open end where exactly two open ends meet at a keyed point: the chain goes on.
  bool Joins(const End& end) const {
    if (!Open(end) || known_.Find(Point(end)) == nullptr) return false;
    return meets_.at(Point(end)).size() == 2;
  }
  // The ends a walk starts from, in an order that depends on the data only: a chain's end
  // at a check height first, entered forwards where it can be, by name.
  std::vector<End> Starts(bool loops) const {
    std::vector<End> starts;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      for (int side : {0, 1}) {
        const End end{i, side};
        if (loops ? Joins(end) : !Joins(end)) starts.push_back(end);
      }
    }
    const auto key = [this](const End& end) {
      const Closure& section = sections_[end.section];
      return std::make_tuple(Open(end), end.side, std::string_view(Point(end)),
                             std::string_view(end.side == 0 ? section.point.str() : section.from.str()),
                             section.observed, section.lengthKm, section.stations);
    };
    std::stable_sort(starts.begin(), starts.end(), [&](const End& a, const End& b) { return key(a) < key(b); });
    return starts;
  }

  Chain Walk(const End& start, std::vector<std::size_t>& members) const {
    Chain chain;
    chain.from = Point(start);
    std::set<std::int64_t> runs;
    std::set<std::pair<std::string_view, std::int64_t>> seenRuns;
    End at = start;
    // The open end it stops at, if any: a name like any other, the empty one included.
    std::optional<std::string_view> stop;
    while (true) {
      const Closure& section = sections_[at.section];
      members.push_back(at.section);
      chain.observed += at.side == 0 ? section.observed : -section.observed;
      chain.lengthKm += section.lengthKm;
      chain.stations += section.stations;
      if (chain.unchecked.empty()) chain.unchecked = section.unchecked;
      seenRuns.insert({section.file, section.run});
      const End out{at.section, 1 - at.side};
      if (!Joins(out)) {
        chain.to = Point(out);
        if (Open(out)) stop = Point(out);
        break;
      }
      const std::vector<End>& there = meets_.at(Point(out));
      const End next = there[0] == out ? there[1] : there[0];
      if (next == start) {  // back where it began: a loop
        chain.to = Point(out);
        break;
      }
      chain.through.push_back(Point(out));
      at = next;
    }
    chain.runs = static_cast<std::int64_t>(seenRuns.size());
    if (!stop && Open(start) && !Joins(start)) stop = Point(start);
    if (!stop) {
      chain.ends = Chain::kChecked;
    } else {
      chain.stop = std::string(*stop);
      const KnownHeight* height = known_.Find(chain.stop);
      const std::size_t meeting = meets_.at(chain.stop).size();
      chain.ends = height == nullptr ? Chain::kNoHeight : meeting > 2 ? Chain::kJunction : Chain::kKeyed;
      chain.meeting = static_cast<std::int64_t>(meeting);
    }
    return chain;
  }

  const KnownHeights& known_;
  std::vector<Closure> sections_;
  std::map<std::string_view, std::vector<End>> meets_;  // open ends by point
};

}  // namespace

Chains FindChains(const std::vector<WaitingRuns::Told>& told, const WaitingRuns& waiting, const KnownHeights& known) {
  return Finder(told, waiting, known).Find();
}

}  // namespace TopconView
