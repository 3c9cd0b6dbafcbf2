#include "view/adjustment/ForwardBack.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace TopconView {
namespace {

// To 0.1 mm, as a verdict compares.
double Tenths(double mm) { return std::round(mm * 10) / 10; }

bool SameRun(const SectionOrigin& a, const SectionOrigin& b) { return a.file == b.file && a.run == b.run; }

}  // namespace

std::vector<ForwardBack> FindForwardBack(const std::vector<Section>& sections, const AdjustmentSettings& settings) {
  std::vector<ForwardBack> pairs;
  // The sections still waiting for their way back, by their (from, to).
  std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> open;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const Section& section = sections[s];
    if (section.from == section.to) continue;
    auto back = open.find({section.to, section.from});
    std::size_t match = sections.size();
    if (back != open.end()) {
      for (auto it = back->second.begin(); it != back->second.end(); ++it) {
        if (!SameRun(sections[*it].origin, section.origin)) {
          match = *it;
          back->second.erase(it);
          break;
        }
      }
    }
    if (match == sections.size()) {
      open[{section.from, section.to}].push_back(s);
      continue;
    }
    ForwardBack pair;
    pair.forward = match;
    pair.back = s;
    pair.sumMm = (sections[match].difference + section.difference) * 1000;
    pair.meanKm = (sections[match].lengthKm + section.lengthKm) / 2;
    pair.meanStations = static_cast<double>(sections[match].stations + section.stations) / 2;
    if (settings.tolerance) {
      pair.allowedMm = AllowedMm(*settings.tolerance, settings.tolerancePer, pair.meanKm, pair.meanStations);
      pair.within = std::abs(Tenths(pair.sumMm)) <= Tenths(*pair.allowedMm);
    }
    pairs.push_back(pair);
  }
  return pairs;
}

}  // namespace TopconView
