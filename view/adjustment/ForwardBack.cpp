/*
 * Pairs sections leveled in opposite directions between the same two points in different runs, and
 * works out how well each pair closes. It is one pass: a section takes the oldest waiting section
 * of the reverse direction, or else waits itself under its own direction. A section thus enters at
 * most one pair, and the pairs come in the order of their later section.
 */
#include "view/adjustment/ForwardBack.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "view/base/Shown.h"

namespace TopconView {
namespace {

bool SameRun(const SectionOrigin& a, const SectionOrigin& b) { return a.file == b.file && a.run == b.run; }

}  // namespace

std::vector<ForwardBack> FindForwardBack(const std::vector<Section>& sections, const AdjustmentSettings& settings) {
  std::vector<ForwardBack> pairs;
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  // The points numbered by name, and the sections still waiting for their way back by
  // their (from, to): a list in the order they came, linked through `next`.
  std::unordered_map<std::string_view, std::size_t> points;
  points.reserve(sections.size());
  const auto number = [&points](const std::string& name) {
    // The size is read before the insertion, so a new name gets the next number from 0 and a known
    // one keeps its own.
    return points.try_emplace(name, points.size()).first->second;
  };
  struct Waiting {
    std::size_t first = kNone, last = kNone;
  };
  std::unordered_map<std::uint64_t, Waiting> open;
  open.reserve(sections.size());
  std::vector<std::size_t> next(sections.size(), kNone);
  const auto key = [](std::size_t from, std::size_t to) {
    // Widened before the shift, and unique while the numbers stay below 2^32: (1, 2) and (2, 1)
    // give different keys.
    return static_cast<std::uint64_t>(from) << 32 | static_cast<std::uint64_t>(to);
  };
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (settings.StopsAt(s)) break;  // and the adjustment ends as stopped
    const Section& section = sections[s];
    if (section.from == section.to) continue;
    const std::size_t from = number(section.from), to = number(section.to);
    std::size_t match = kNone;
    const auto back = open.find(key(to, from));
    if (back != open.end()) {
      // With A-B in run 1, A-B in run 2, then B-A in run 1, the first is passed over but stays
      // waiting, and the second is matched.
      for (std::size_t it = back->second.first, previous = kNone; it != kNone; previous = it, it = next[it]) {
        if (SameRun(sections[it].origin, section.origin)) continue;
        match = it;
        (previous == kNone ? back->second.first : next[previous]) = next[it];
        // When the list empties, this leaves both ends at kNone, so that the next section to wait
        // starts it afresh instead of being linked behind a removed one.
        if (back->second.last == it) back->second.last = previous;
        break;
      }
    }
    if (match == kNone) {
      Waiting& waiting = open[key(from, to)];
      (waiting.last == kNone ? waiting.first : next[waiting.last]) = s;
      waiting.last = s;
      continue;
    }
    ForwardBack pair;
    pair.forward = match;
    pair.back = s;
    // The two differences have opposite signs, so their sum is the misclosure: +1.234 m and -1.232
    // m give 2 mm.
    pair.sumMm = (sections[match].difference + section.difference) * 1000;
    pair.meanKm = (sections[match].lengthKm + section.lengthKm) / 2;
    pair.meanStations = static_cast<double>(sections[match].stations + section.stations) / 2;
    if (settings.tolerance) {
      pair.allowedMm = AllowedMm(*settings.tolerance, settings.tolerancePer, pair.meanKm, pair.meanStations);
      pair.within = WithinAllowed(pair.sumMm, pair.allowedMm);
    }
    pairs.push_back(pair);
  }
  return pairs;
}

}  // namespace TopconView
